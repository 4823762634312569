#pragma once
// The terrain's chunks meshed ahead: the leaves a draw lists, meshed on a
// thread of their own, started once, while the caller goes on with its
// frame, and handed their meshes when the terrain is next used.
//
// The thread reads the terrain's cells and palette (and the leaves' fixed
// places) and writes only meshes of its own; a leaf gets its mesh, and the
// facts that go with it, on the caller's thread in finish(). So the tree
// is never changed by the thread, the caller need not wait for it to draw
// (a listed leaf that comes into view first is meshed there and then, and
// the mesh made for it is dropped), and only a writer of the cells, the
// palette or the builder's settings must wait for it
// (VoxelMapObject::finishMeshingAhead).

#include <memory>
#include <vector>

#include "threads/BackgroundWorker.h"
#include "voxel/VoxelMapObject.h"

class ChunkMeshAhead
{
public:
    ChunkMeshAhead();

    // Whether another leaf can be listed in this draw: none while the
    // leaves listed before are still being meshed.
    bool hasRoom() const { return !worker.started() && listed < jobs.size(); }

    // Lists leaf (out of view, empty) to be meshed uncut with faces mask
    // (its aheadListed is set): its storage goes to storage, and a mesh of
    // the thread's own takes storage from there.
    void list(VoxelMapObjectNode& leaf, irr::u32 mask, MeshStoragePool& storage);

    // Starts meshing the leaves listed, with the settings of terrain's
    // builder and in its colours.
    void start(const VoxelMapObject& terrain);

    // Waits for the thread, then gives each leaf meshed its mesh, as a
    // build in view would have left it; watch, when given, hears of each.
    // A leaf no longer listed (the caller meshed it, or it went out of
    // reach) keeps what it has: the mesh made for it goes to storage.
    void finish(MeshStoragePool& storage, ChunkMeshWatch* watch);
    // The same when the thread is through; false, with nothing done,
    // while it is still meshing.
    bool finishIfDone(MeshStoragePool& storage, ChunkMeshWatch* watch);

private:
    struct Job
    {
        VoxelMapObjectNode* leaf = nullptr;
        irr::u32 mask = 0;
        bool built = false;  // the leaf had a solid cell to mesh
        irr::u32 leftStart = 0, rightStart = 0;
        std::unique_ptr<CubeMeshBuffer> mesh{new CubeMeshBuffer};
    };
    // Meshes the listed leaves, on the thread.
    void meshListed();
    // The thread's job, alive as long as the thread may run it.
    struct Meshing
    {
        ChunkMeshAhead* ahead;
        void operator()() const { ahead->meshListed(); }
    };
    const Meshing meshing{this};

    std::vector<Job> jobs;  // room for a draw's builds, made once
    size_t listed = 0;      // jobs in use
    CubeMeshBuilder builder;  // the thread's, its scratch its own
    const irr::video::SColor* palette = nullptr;  // the terrain's mesh colours at start()
    BackgroundWorker worker;  // last: ends first, before the jobs go
};
