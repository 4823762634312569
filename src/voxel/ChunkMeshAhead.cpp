// A terrain chunk beyond the window's sides or back, within one chunk of
// it, will come into view uncut (only the front edge cuts), with the faces
// the camera sees from where it stands then. It is meshed ahead uncut with
// the faces it would get now, and keeps that mesh until it comes into
// view, where the usual rules settle it: faces asked for since are edited
// in or out, a leaf that comes in cut drops the mesh. Carving drops it as
// any other mesh (invalidateBox), as does a change of lighting.

#include "voxel/ChunkMeshAhead.h"

#include "voxel/ChunkFaces.h"

#include <chrono>
#include <emmintrin.h>

using namespace irr;

namespace {

// How far beyond the window's sides and back leaves are meshed ahead: one
// chunk, as a scroll step of up to 16 cells brings at most one new row
// into view.
const f32 kAheadCells = 16.0f;
// Builds ahead per draw: a row of leaves ahead (ten across, two to four
// high) needs meshing once every sixteen steps of one cell.
const size_t kAheadBuildsPerDraw = 6;
// Room for the leaves one step needs meshed: the front edge cuts up to ten
// across and two deep where it lies on a chunk border, four or five high
// in a window of 128 cells; a column whose faces change adds a few more.
const size_t kNextJobs = 100;

const s32 kUncut = -1;

// How long the caller waits for the thread to finish the chunk it is
// meshing (a chunk takes some tens of microseconds) before it goes on
// without it.
const std::chrono::microseconds kLongestWait(150);

// Whether done() came true within kLongestWait; spins, as the wait is short.
template <class Done>
bool waitBriefly(const Done& done)
{
    if (done())
        return true;
    const auto until = std::chrono::steady_clock::now() + kLongestWait;
    while (std::chrono::steady_clock::now() < until)
    {
        for (int i = 0; i < 64; ++i)
            _mm_pause();
        if (done())
            return true;
    }
    return false;
}

} // namespace

ChunkMeshAhead::ChunkMeshAhead()
    : sideWanted(kAheadBuildsPerDraw), sideJobs(kAheadBuildsPerDraw), nextJobs(kNextJobs)
{
}

void ChunkMeshAhead::list(VoxelMapObjectNode& leaf, u32 mask, MeshStoragePool& storage)
{
    leaf.aheadListed = true;
    storage.takeFrom(leaf);
    sideWanted[sideWantedCount++] = Wanted{&leaf, mask};
}

void ChunkMeshAhead::listSideWanted(MeshStoragePool& storage)
{
    for (size_t j = 0; j < sideWantedCount; ++j)
    {
        Job& job = sideJobs[sideListed++];
        job.leaf = sideWanted[j].leaf;
        job.mask = sideWanted[j].mask;
        job.readZ = job.leaf->originZ;
        job.readCut = kUncut;
        job.built = false;
        job.state.store(Waiting, std::memory_order_relaxed);
        storage.giveTo(*job.mesh);
    }
    sideWantedCount = 0;
}

void ChunkMeshAhead::startAfterDraw(VoxelMapObject& terrain, const core::aabbox3df& now,
                                    const core::aabbox3df& next, const core::vector3df& viewer)
{
    // The thread, still busy, gives up what it has not begun (the side
    // leaves go back to being listed by a later draw) and is waited for
    // through the chunk it is meshing, for a while at most: the next
    // step's leaves come first.
    withdrawWaiting();
    if (!waitBriefly([this] { return worker.finished(); }))
        return;  // held up elsewhere: the leaves wanted wait for a later draw
    finishSideIfDone(terrain.meshStorage, terrain.meshWatch);
    listSideWanted(terrain.meshStorage);
    if (nextListed > 0 && !(nextFor == next))
        dropNext(terrain.meshStorage);
    const bool nextWanted = nextListed == 0 && !(next == now);
    if (nextWanted)
    {
        nextFor = next;
        listNext(*terrain.root, now, next, viewer, terrain.meshStorage);
    }
    if (sideListed == 0 && !nextWanted)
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
    palette = terrain.meshPalette();
    worker.start(meshing);
}

void ChunkMeshAhead::listNext(VoxelMapObjectNode& node, const core::aabbox3df& now,
                              const core::aabbox3df& next, const core::vector3df& viewer, MeshStoragePool& storage)
{
    if (!next.intersectsWithBox(node.bounds))
        return;
    for (VoxelMapObjectNode* child : node.children)
        listNext(*child, now, next, viewer, storage);
    if (!node.children.empty() || nextListed == nextJobs.size() || node.aheadListed)
        return;
    // What the leaf holds once the window stands at next: a front edge
    // that moved in depth drops the meshes it cut (resetCutNodes); any
    // other mesh stays, to be settled there.
    const bool frontMoves = next.MinEdge.Z != now.MinEdge.Z;
    const bool holdsMesh = node.primitiveCount > 0 && !(frontMoves && node.cutAtFront);
    const VoxelMapObjectNode::Build build = node.buildFor(next, viewer);
    if (!node.needsMeshingFor(build, holdsMesh))
        return;
    Job& job = nextJobs[nextListed++];
    job.leaf = &node;
    job.mask = build.mask;
    job.readZ = build.readZ;
    job.readCut = build.readCut;
    job.built = false;
    job.open = true;
    job.state.store(Waiting, std::memory_order_relaxed);
    storage.giveTo(*job.mesh);
}

void ChunkMeshAhead::meshListed()
{
    // The side leaves first: there are few, and a later draw may withdraw
    // them, where the caller can take over the next step's ones one by one.
    for (size_t j = 0; j < sideListed; ++j)
        meshJob(sideJobs[j], false);
    for (size_t j = nextListed; j-- > 0;)
        meshJob(nextJobs[j], nextJobs[j].readCut != kUncut);
}

void ChunkMeshAhead::meshJob(Job& job, bool keepFrontSlice)
{
    int waiting = Waiting;
    if (!job.state.compare_exchange_strong(waiting, Meshing, std::memory_order_acquire))
        return;  // withdrawn, or made in an earlier start
    const VoxelMapObjectNode& leaf = *job.leaf;
    job.built = leaf.hasSolidCellFrom(job.readZ);
    if (job.built)
    {
        builder.keepFrontSlice = keepFrontSlice;
        leaf.buildFacesWith(builder, palette, job.mask, job.readZ, *job.mesh);
        job.leftStart = builder.faceStart[4];
        job.rightStart = builder.faceStart[5];
    }
    job.state.store(Made, std::memory_order_release);
}

bool ChunkMeshAhead::takeNextMesh(VoxelMapObjectNode& leaf, const VoxelMapObjectNode::Build& build,
                               MeshStoragePool& storage, ChunkMeshWatch* watch)
{
    for (size_t j = 0; j < nextListed; ++j)
    {
        Job& job = nextJobs[j];
        if (job.leaf != &leaf || !job.open)
            continue;
        job.open = false;
        if (job.mask != build.mask || job.readZ != build.readZ || job.readCut != build.readCut)
            return false;
        int state = Waiting;
        if (job.state.compare_exchange_strong(state, Withdrawn, std::memory_order_acquire))
            return false;  // not begun, now never: meshed on the spot
        // Being made: the thread is through with it within one chunk's
        // meshing, unless it is held up; then it is meshed here after all.
        if (!waitBriefly([&job] { return job.state.load(std::memory_order_acquire) == Made; }))
            return false;
        // What a build on the spot would leave: the mesh made anew, with
        // nothing kept of what the leaf knew before.
        storage.takeFrom(leaf);
        leaf.swapBuffers(*job.mesh);
        leaf.faceMask = job.mask;
        leaf.knownEmpty = false;
        leaf.finishBuild(build, job.leftStart, job.rightStart);
        if (watch && job.built)
        {
            leaf.meshedAhead = true;  // so the watch can tell it from a build on the spot
            watch->chunkMeshingBegins();
            watch->chunkMeshed(leaf);
        }
        leaf.meshedAhead = false;
        return true;
    }
    return false;
}

void ChunkMeshAhead::withdrawWaiting()
{
    for (std::vector<Job>* jobs : {&nextJobs, &sideJobs})
        for (Job& job : *jobs)
        {
            int waiting = Waiting;
            job.state.compare_exchange_strong(waiting, Withdrawn, std::memory_order_relaxed);
        }
}

void ChunkMeshAhead::dropNext(MeshStoragePool& storage)
{
    for (size_t j = 0; j < nextListed; ++j)
    {
        nextJobs[j].open = false;
        storage.takeFrom(*nextJobs[j].mesh);
    }
    nextListed = 0;
}

void ChunkMeshAhead::finish(MeshStoragePool& storage, ChunkMeshWatch* watch)
{
    withdrawWaiting();
    worker.wait();
    finishSideIfDone(storage, watch);
    for (size_t j = 0; j < sideWantedCount; ++j)
        sideWanted[j].leaf->aheadListed = false;
    sideWantedCount = 0;
    dropNext(storage);
}

bool ChunkMeshAhead::finishSideIfDone(MeshStoragePool& storage, ChunkMeshWatch* watch)
{
    if (!worker.finished())
        return false;
    worker.wait();
    for (size_t j = 0; j < sideListed; ++j)
    {
        Job& job = sideJobs[j];
        VoxelMapObjectNode& leaf = *job.leaf;
        const bool made = job.state.load(std::memory_order_relaxed) == Made;
        if (!leaf.aheadListed || !made)
        {
            leaf.aheadListed = false;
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
    sideListed = 0;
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
        drawLeafInView(driver, viewBox, &ahead);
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
    ahead->finishSideIfDone(meshStorage, meshWatch);
    root->drawVisibleAndAhead(driver, viewBox, aheadBox, *ahead);
    // The leaves the next step will mesh, when a scroll goes on.
    const core::aabbox3df nextBox = windowGuess.next(viewBox);
    ahead->startAfterDraw(*this, viewBox, nextBox, windowGuess.nextViewer(viewer));
}

void VoxelMapObject::finishMeshingAhead()
{
    if (ahead)
        ahead->finish(meshStorage, meshWatch);
}
