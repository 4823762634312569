#pragma once
// The terrain's chunks meshed ahead, on a thread of their own, started
// once, while the caller goes on with its frame. Two kinds of leaves are
// meshed there:
// - leaves just beyond the window's sides and back (listed as a draw
//   passes them), which come into view uncut and get their meshes when
//   the thread is through;
// - while a scroll goes on, the leaves the next step will mesh, listed
//   after a draw for the window one step on: those the front edge will
//   cut (a cut changes with every step in depth), those whose faces will
//   change as the window's middle passes them, those that come in cut. Such
//   a mesh is taken in the draw that needs it, if it was made for the
//   build that draw asks for: the same mesh a build there would make.
//
// The thread reads the terrain's cells and palette (and the leaves' fixed
// places) and writes only meshes of its own; a leaf gets its mesh, and the
// facts that go with it, on the caller's thread. So the tree is never
// changed by the thread, and the caller waits for a busy thread only
// through the chunk it is meshing, and for a short while at most: a leaf
// needed before its mesh is made is meshed there and then (a mesh the
// thread has not begun is then not made at all, one it is making is
// dropped). A writer of the cells, the palette or the builder's settings
// (VoxelMapObject::finishMeshingAhead) first withdraws what the thread has
// not begun and waits for the chunk it is meshing.

#include <atomic>
#include <memory>
#include <vector>

#include "threads/BackgroundWorker.h"
#include "voxel/VoxelMapObject.h"

class ChunkMeshAhead
{
public:
    ChunkMeshAhead();

    // Whether another side leaf can be listed in this draw.
    bool hasRoom() const { return sideWantedCount < sideWanted.size(); }

    // Lists leaf (out of view, empty) to be meshed uncut with faces mask,
    // from the end of this draw on (its aheadListed is set): its storage
    // goes to storage, and a mesh of the thread's own takes storage from
    // there.
    void list(VoxelMapObjectNode& leaf, irr::u32 mask, MeshStoragePool& storage);

    // After a draw of terrain with the window at now: when the thread is
    // through (or soon), the side leaves listed in the draw become its
    // jobs, the next step's meshes kept for another window than next are
    // dropped, and the leaves a draw with the window at next will mesh
    // are listed, their faces as seen from viewer (when
    // terrain.viewerMoved). Then starts meshing whatever was listed, with
    // the settings of terrain's builder and in its colours.
    void startAfterDraw(VoxelMapObject& terrain, const irr::core::aabbox3df& now,
                        const irr::core::aabbox3df& next, const irr::core::vector3df& viewer);

    // A leaf in view that needs meshing with build: true when a mesh made
    // ahead for it with that build is ready (or is within a short wait),
    // which the leaf now holds, its build finished and watch (when given)
    // told. False when the leaf must be meshed on the spot; the thread
    // then leaves its mesh unmade, or it is dropped.
    bool takeNextMesh(VoxelMapObjectNode& leaf, const VoxelMapObjectNode::Build& build,
                      MeshStoragePool& storage, ChunkMeshWatch* watch);

    // Withdraws what the thread has not begun and waits for the chunk it
    // is meshing, then gives each side leaf meshed its mesh, as a build in
    // view would have left it; watch, when given, hears of each. A side
    // leaf no longer listed (the caller meshed it, or it went out of reach)
    // keeps what it has: the mesh made for it goes to storage, as do all
    // the next step's meshes.
    void finish(MeshStoragePool& storage, ChunkMeshWatch* watch);
    // Gives the side leaves their meshes when the thread is through; false,
    // with nothing done, while it is still meshing. The next step's meshes
    // are kept.
    bool finishSideIfDone(MeshStoragePool& storage, ChunkMeshWatch* watch);

private:
    // A job's course: listed, begun by the thread, made; or withdrawn by
    // the caller before the thread began it.
    enum State : int { Waiting, Meshing, Made, Withdrawn };
    struct Job
    {
        VoxelMapObjectNode* leaf = nullptr;
        irr::u32 mask = 0;
        irr::s32 readZ = 0, readCut = -1;  // as in VoxelMapObjectNode::Build
        bool built = false;  // the leaf had a solid cell to mesh
        irr::u32 leftStart = 0, rightStart = 0;
        std::unique_ptr<CubeMeshBuffer> mesh{new CubeMeshBuffer};
        std::atomic<int> state{Waiting};
        bool open = false;  // the caller's own: a next step's job not yet asked for
    };
    // Meshes the listed jobs the caller has not withdrawn, on the thread:
    // the side ones, then the next step's from the last listed (the caller
    // asks for them in the order listed).
    void meshListed();
    void meshJob(Job& job, bool keepFrontSlice);
    // The thread's job, alive as long as the thread may run it.
    struct MeshingRun
    {
        ChunkMeshAhead* ahead;
        void operator()() const { ahead->meshListed(); }
    };
    const MeshingRun meshing{this};

    // Lists the leaves below node that a draw with the window at next
    // will mesh (or edit the faces of), after a draw at now.
    void listNext(VoxelMapObjectNode& node, const irr::core::aabbox3df& now, const irr::core::aabbox3df& next,
                  const irr::core::vector3df& viewer, MeshStoragePool& storage);
    void dropNext(MeshStoragePool& storage);
    void withdrawWaiting();

    // Moves the side leaves listed in this draw to the thread's jobs.
    void listSideWanted(MeshStoragePool& storage);

    struct Wanted
    {
        VoxelMapObjectNode* leaf;
        irr::u32 mask;
    };
    std::vector<Wanted> sideWanted;  // listed in this draw, made once
    size_t sideWantedCount = 0;
    std::vector<Job> sideJobs;  // room for a draw's builds, made once
    size_t sideListed = 0;      // side jobs in use
    std::vector<Job> nextJobs; // room for the leaves a step meshes, made once
    size_t nextListed = 0;     // next step's jobs in use, for the window nextFor
    irr::core::aabbox3df nextFor;
    CubeMeshBuilder builder;  // the thread's, its scratch its own
    const irr::video::SColor* palette = nullptr;  // the terrain's mesh colours at the start
    BackgroundWorker worker;  // last: ends first, before the jobs go
};
