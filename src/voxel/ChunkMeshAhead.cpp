// A terrain chunk beyond the window's sides or back, within one chunk of
// it, will come into view uncut (only the front edge cuts), with the faces
// the camera sees from where it stands then. It is meshed ahead uncut with
// the faces it would get now, and keeps that mesh until it comes into
// view, where the usual rules settle it: faces asked for since are edited
// in or out, a leaf that comes in cut drops the mesh. Carving drops it as
// any other mesh (invalidateBox), as does a change of lighting.

#include "voxel/ChunkMeshAhead.h"

#include "voxel/ChunkFaces.h"

using namespace irr;

namespace {

// How far beyond the window's sides and back leaves are meshed ahead: one
// chunk, as a scroll step of up to 16 cells brings at most one new row
// into view.
const f32 kAheadCells = 16.0f;
// Builds ahead per draw: a row of leaves ahead (ten across, two to four
// high) needs meshing once every sixteen steps of one cell.
const size_t kAheadBuildsPerDraw = 6;

const s32 kUncut = -1;

} // namespace

ChunkMeshAhead::ChunkMeshAhead() : jobs(kAheadBuildsPerDraw) {}

void ChunkMeshAhead::list(VoxelMapObjectNode& leaf, u32 mask, MeshStoragePool& storage)
{
    Job& job = jobs[listed++];
    leaf.aheadListed = true;
    job.leaf = &leaf;
    job.mask = mask;
    job.built = false;
    storage.takeFrom(leaf);
    storage.giveTo(*job.mesh);
}

void ChunkMeshAhead::start(const VoxelMapObject& terrain)
{
    if (listed == 0 || worker.started())
        return;
    // The settings of the terrain's builder; the scratch stays the thread's.
    const CubeMeshBuilder& settings = terrain.builder;
    builder.cubeSize = settings.cubeSize;
    builder.centred = settings.centred;
    builder.heightShading = settings.heightShading;
    builder.shadingHeight = settings.shadingHeight;
    builder.lit = settings.lit;
    builder.shareVertices = settings.shareVertices;
    builder.scratch.tableLimit = settings.scratch.tableLimit;
    builder.keepFrontSlice = false;
    palette = terrain.meshPalette();
    worker.start(meshing);
}

void ChunkMeshAhead::meshListed()
{
    for (size_t j = 0; j < listed; ++j)
    {
        Job& job = jobs[j];
        const VoxelMapObjectNode& leaf = *job.leaf;
        job.built = leaf.hasSolidCellFrom(leaf.originZ);
        if (!job.built)
            continue;
        leaf.buildFacesWith(builder, palette, job.mask, leaf.originZ, *job.mesh);
        job.leftStart = builder.faceStart[4];
        job.rightStart = builder.faceStart[5];
    }
}

void ChunkMeshAhead::finish(MeshStoragePool& storage, ChunkMeshWatch* watch)
{
    worker.wait();
    for (size_t j = 0; j < listed; ++j)
    {
        Job& job = jobs[j];
        VoxelMapObjectNode& leaf = *job.leaf;
        if (!leaf.aheadListed)
        {
            storage.takeFrom(*job.mesh);
            continue;
        }
        leaf.aheadListed = false;
        leaf.swapBuffers(*job.mesh);
        leaf.faceMask = job.mask;
        leaf.meshedAhead = true;
        leaf.finishBuild(VoxelMapObjectNode::Build{job.mask, leaf.originZ, kUncut}, job.leftStart,
                         job.rightStart);
        if (watch && job.built)
        {
            watch->chunkMeshingBegins();
            watch->chunkMeshed(leaf);
        }
    }
    listed = 0;
}

bool ChunkMeshAhead::finishIfDone(MeshStoragePool& storage, ChunkMeshWatch* watch)
{
    if (!worker.finished())
        return false;
    finish(storage, watch);
    return true;
}

bool VoxelMapObjectNode::drawVisibleAndAhead(video::IVideoDriver* driver, const core::aabbox3df& viewBox,
                                             const core::aabbox3df& aheadBox, ChunkMeshAhead& ahead)
{
    if (!children.empty())
    {
        // The ahead box holds the view box: a subtree that misses it and
        // held no mesh after its last walk has nothing to draw, mesh or drop.
        if (!meshBelow && !aheadBox.intersectsWithBox(bounds))
            return false;
        meshBelow = false;
        for (VoxelMapObjectNode* child : children)
            meshBelow = child->drawVisibleAndAhead(driver, viewBox, aheadBox, ahead) || meshBelow;
        return meshBelow;
    }

    if (viewBox.intersectsWithBox(bounds))
    {
        // In view before its mesh made ahead came: meshed here instead.
        aheadListed = false;
        drawLeafInView(driver, viewBox);
        return primitiveCount > 0;
    }
    // Still being meshed: its mesh comes with the next draw.
    if (aheadListed && aheadBox.intersectsWithBox(bounds))
        return true;
    aheadListed = false;

    const bool comesInUncut = f32(originZ) > viewBox.MinEdge.Z;
    const bool meshIsUncut = primitiveCount == 0 || meshCutDepth == kUncut;
    if (!comesInUncut || !meshIsUncut || !aheadBox.intersectsWithBox(bounds))
    {
        owner->meshStorage.takeFrom(*this);
        meshedAhead = false;
        return false;
    }
    cutAtFront = false;
    // Kept, whatever its faces: they are settled when it comes into view.
    if (primitiveCount > 0)
    {
        meshedAhead = true;
        return true;
    }
    const f32 cx = (viewBox.MinEdge.X + viewBox.MaxEdge.X) * 0.5f;
    const u32 mask = owner->viewerMoved ? facesSeenFrom(bounds, owner->viewer)
                                        : restingFaces(bounds.getCenter().X, cx);
    if ((knownEmpty && emptyCutDepth == kUncut && faceMask == mask) || !ahead.hasRoom())
        return false;
    // Made from scratch: what the leaf knew of other faces or cuts goes.
    knownEmpty = false;
    ahead.list(*this, mask, owner->meshStorage);
    return true;
}

void VoxelMapObject::drawMeshingAhead(video::IVideoDriver* driver, const core::aabbox3df& viewBox)
{
    if (!ahead)
        ahead.reset(new ChunkMeshAhead);
    core::aabbox3df aheadBox = viewBox;
    aheadBox.MinEdge.X -= kAheadCells;
    aheadBox.MaxEdge.X += kAheadCells;
    aheadBox.MaxEdge.Z += kAheadCells;
    // The meshes made since the last draw, when the thread is through;
    // otherwise the draw goes on without them.
    ahead->finishIfDone(meshStorage, meshWatch);
    root->drawVisibleAndAhead(driver, viewBox, aheadBox, *ahead);
    ahead->start(*this);
}

void VoxelMapObject::finishMeshingAhead()
{
    if (ahead)
        ahead->finish(meshStorage, meshWatch);
}
