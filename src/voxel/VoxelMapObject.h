#pragma once
// The terrain: a voxel volume cut into a tree of chunks of at most 16 by 32
// by 16 cells. A leaf meshes its cells only while it touches the view box,
// and keeps that mesh until it leaves the view, needs other faces, is
// carved (invalidateBox) or is cut by a window front that moved
// (resetCutNodes). Behind the chunks a black backdrop closes the window.

#include <memory>
#include <irrlicht.h>

#include "voxel/MeshStoragePool.h"
#include "voxel/VoxelObject.h"
#include "voxel/WindowGuess.h"

class VoxelMapObject;
class VoxelMapObjectNode;
class ChunkMeshAhead;

// Told about every chunk build, for whoever wants to time or show them;
// the terrain works the same without one.
class ChunkMeshWatch
{
public:
    virtual ~ChunkMeshWatch() {}
    virtual void chunkMeshingBegins() = 0;
    virtual void chunkMeshed(const VoxelMapObjectNode& chunk) = 0;
};

// One chunk of the terrain; its CubeMeshBuffer part is its mesh, which only
// leaves ever fill. A leaf found to have no faces is not built again until
// it is asked for other faces, cut at another depth (or no longer cut), or
// carved.
class VoxelMapObjectNode : public CubeMeshBuffer
{
public:
    VoxelMapObjectNode(VoxelMapObject* owner, irr::s32 originX, irr::s32 originY, irr::s32 originZ,
                       irr::s32 spanX, irr::s32 spanY, irr::s32 spanZ);
    ~VoxelMapObjectNode();  // deletes the children first
    VoxelMapObjectNode(const VoxelMapObjectNode&) = delete;
    VoxelMapObjectNode& operator=(const VoxelMapObjectNode&) = delete;

    // Halves every span larger than its limit until the chunks fit; an odd
    // span splits into its lower and its upper half (one cell more).
    void subdivide(irr::s32 leafX, irr::s32 leafY, irr::s32 leafZ);

    // Draws the leaves that touch viewBox, meshing them when needed, and
    // drops the meshes of the leaves that do not. A subtree that misses the
    // box and holds no mesh is not walked.
    void drawVisible(irr::video::IVideoDriver* driver, irr::core::aabbox3df viewBox);

    // Empties the leaves that box touches, so they are meshed again from
    // their changed cells.
    void invalidateBox(irr::core::aabbox3df box);

    // Empties the leaves meshed from the window's front edge on.
    void resetCutNodes();

    // A leaf whose faces asked for changed from faceMask to mask: when its
    // mesh (or the finding that it has none) was made for the cells it
    // reads now, the sides no longer asked for are cut out and the new ones
    // are built alone, giving the mesh a build with mask would; otherwise
    // the mesh is dropped to be built anew.
    void changeFaces(irr::u32 mask, irr::s32 readCut, irr::s32 readZ);

    // Meshes the given faces of the leaf's cells from depth readZ on,
    // appending them to into.
    void buildFaces(irr::u32 faces, irr::s32 readZ, CubeMeshBuffer& into);
    // The same with builder, whose keepFrontSlice the caller has set, in
    // the colours of palette: for a thread with a builder of its own.
    // Reads the terrain's cells only.
    void buildFacesWith(CubeMeshBuilder& builder, const irr::video::SColor* palette, irr::u32 faces,
                        irr::s32 readZ, CubeMeshBuffer& into) const;
    // Whether the leaf's cells read from depth readZ on hold a solid one.
    bool hasSolidCellFrom(irr::s32 readZ) const;

    // What a leaf is meshed with: its faces, the depth it is read from and
    // its cut depth (-1 uncut).
    struct Build
    {
        irr::u32 mask;
        irr::s32 readZ, readCut;
    };
    // A leaf in viewBox: meshes it when needed (taking the mesh made for
    // it ahead, when ahead has one for the build) and draws it.
    void drawLeafInView(irr::video::IVideoDriver* driver, const irr::core::aabbox3df& viewBox,
                        ChunkMeshAhead* ahead = nullptr);
    // The build a leaf in viewBox gets: its faces seen from the camera
    // (from viewer, when the terrain's viewerMoved), and its cut at the
    // window's front edge (where the leaf reaches it).
    Build buildFor(const irr::core::aabbox3df& viewBox, const irr::core::vector3df& viewer) const;
    // Whether settleInView(build) would change the leaf's mesh, or find
    // anew that it has none, were the leaf holding a mesh or not as
    // holdsMesh says: a mesh made with build may then take its place, as
    // it would be the same.
    bool needsMeshingFor(const Build& build, bool holdsMesh) const;
    // A leaf in view, cut as build says, before it is drawn: settles its
    // faces and what is known of its cells; true when it must be meshed
    // with build (when it has a solid cell from build.readZ on) before it
    // is drawn.
    bool settleInView(const Build& build);
    // After a leaf was meshed with build (or found to have no solid cell
    // to mesh): records what the mesh was made for, and where its left and
    // right faces begin (the builder's faceStart[4] and [5]).
    void finishBuild(const Build& build, irr::u32 leftFacesAt, irr::u32 rightFacesAt);

    // drawVisible with meshing ahead (ChunkMeshAhead.cpp): the leaves in
    // viewBox are drawn as drawVisible draws them; a leaf out of it that
    // will come into view uncut (inside aheadBox, behind viewBox's front
    // edge) keeps its uncut mesh, or is listed with ahead to be meshed
    // while ahead has room; every other mesh is dropped. True when this
    // node may hold a mesh once the listed builds are done.
    bool drawVisibleAndAhead(irr::video::IVideoDriver* driver, const irr::core::aabbox3df& viewBox,
                             const irr::core::aabbox3df& aheadBox, ChunkMeshAhead& ahead);

    // Whether this leaf, or a leaf below this inner node, may hold a mesh.
    bool holdsMesh() const { return children.empty() ? primitiveCount > 0 : meshBelow; }

    VoxelMapObject* owner;          // the terrain read from; not owned
    irr::core::aabbox3df bounds;    // origin to origin + span, in cells
    irr::s32 originX, originY, originZ;  // first cell of the chunk
    irr::s32 spanX, spanY, spanZ;        // extent in cells
    irr::u32 faceMask;              // CubeFace bits the mesh was built with
    bool cutAtFront;                // the last draw began the mesh at the window's front edge
    bool knownEmpty;                // the last build gave no faces: do not build again
                                    // while the leaf reads the same cells with the same faces
    irr::s32 emptyCutDepth;         // with knownEmpty: the cut depth of that build, -1 if uncut
    irr::s32 meshCutDepth;          // with a mesh: the cut depth it was built for, -1 if uncut
    irr::u32 leftStart, rightStart; // with a mesh: the first vertices of its left and of
                                    // its right faces (the top and front ones come first)
    bool meshBelow;                 // an inner node: some leaf below held a mesh after the last draw
    bool meshedAhead;               // out of view: holds a mesh made uncut, before the leaf is
                                    // seen, or the finding that such a build has no faces
    bool aheadListed;               // being meshed ahead: the mesh made is the leaf's when
                                    // this is still set as it comes
    irr::core::list<VoxelMapObjectNode*> children;  // owned; none for a leaf
};

class VoxelMapObject : public VoxelObject
{
public:
    VoxelMapObject();
    virtual ~VoxelMapObject();

    // Crops the volume to multiples of 16 cells on every axis and replaces
    // the chunk tree by a new one over it.
    void buildTree();

    // Draws the chunks inside viewBox, then the black backdrop. The object's
    // own mesh holds only the backdrop.
    virtual void render(irr::video::IVideoDriver* driver, irr::core::aabbox3df viewBox) override;

    // How the backdrop and every chunk of the tree are drawn (CubeMeshBuffer
    // hints); chunks made by a later buildTree start as EHM_STATIC again.
    void setDrawingHint(irr::scene::E_HARDWARE_MAPPING hint);

    // Hands the chunk tree to the caller with its meshes dropped (null when
    // there is none); the object is left without one. For a keeper of a
    // terrain that gives it back by adoptTree with the same cells' sizes.
    VoxelMapObjectNode* releaseTree();
    // Takes tree, made by buildTree over cells of the sizes held now, in
    // place of the tree held, which is deleted.
    void adoptTree(VoxelMapObjectNode* tree);

    VoxelMapObjectNode* root;  // owned; null until the first buildTree
    ChunkMeshWatch* meshWatch; // not owned; null: nobody watches the builds
    // Set: after each draw a few of the chunks about to come into view
    // (within a chunk beyond the window's sides and back), and while a
    // scroll goes on the chunks the front edge will cut at the next step,
    // are meshed on a thread of the terrain's own while the caller goes
    // on with its frame, so that a scroll step seldom meshes a row. What is
    // drawn is the same as without: a mesh made ahead is the one the chunk
    // would get when it comes into view, and what changes the chunk drops
    // it. Off (the default): every chunk is meshed when it comes into view.
    bool meshAhead;
    // Withdraws the chunks the thread has not begun to mesh ahead, waits
    // for the one it is meshing, and hands the chunks beside the window
    // the meshes made for them. Whoever writes the cells, the palette or
    // the builder's settings calls it first (the thread reads them); the
    // terrain's own methods that change the tree or its meshes call it
    // themselves.
    void finishMeshingAhead();
    MeshStoragePool meshStorage;  // buffers of the chunks that left the view
    CubeMeshBuffer sideScratch;   // left faces built alone, before they join a chunk's mesh
    // Set while the camera stands elsewhere than its fixed place: the
    // chunks then build the faces seen from viewer (its position, in
    // cells) instead of the fixed camera's.
    bool viewerMoved;
    irr::core::vector3df viewer;

private:
    // The draw with meshAhead (ChunkMeshAhead.cpp).
    void drawMeshingAhead(irr::video::IVideoDriver* driver, const irr::core::aabbox3df& viewBox);
    std::unique_ptr<ChunkMeshAhead> ahead;  // made at the first draw with meshAhead
    WindowGuess windowGuess;  // where the next draw's window will stand
};
