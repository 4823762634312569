#include "voxel/VoxelMapObject.h"
#include "voxel/ChunkMeshAhead.h"
#include "voxel/ChunkFaces.h"
#include "voxel/DemoDimensions.h"

#include <cstring>

using namespace irr;

namespace {

// Largest chunk: 16 cells wide and deep, 32 high.
const s32 kLeafX = 16, kLeafY = 32, kLeafZ = 16;

// The cut depth recorded for a build that was not cut at the window's
// front: a cut at depth 0 reads the same cells but also shows the front of
// its first slice.
const s32 kNotCut = -1;

s32 roundDownTo16(s32 size)
{
    return size > 0 ? size - size % 16 : 0;
}

// Whether any of the count bytes from row is not 0, eight at a time: the
// rows of an empty chunk above the terrain are read whole.
bool anyNonZero(const u8* row, s32 count)
{
    u64 any = 0;
    s32 x = 0;
    for (; x + 8 <= count; x += 8)
    {
        u64 word;
        std::memcpy(&word, row + x, sizeof word);
        any |= word;
    }
    for (; x < count; ++x)
        any |= row[x];
    return any != 0;
}

// Whether a cell of the box from (x0, y0, z0) of the given spans, cut to the
// volume, is solid. Faces come only from solid cells, so a box without one
// needs no meshing: a look at its bytes is far cheaper than the mesher's
// set-up, and the front row of an empty layer is read anew at every depth.
bool hasSolidCell(const VoxelObject& volume, s32 x0, s32 y0, s32 z0, s32 spanX, s32 spanY,
                  s32 spanZ)
{
    if (!volume.cells)
        return false;
    const s32 xStart = core::max_(x0, 0);
    const s32 x1 = core::min_(x0 + spanX, volume.sizeX);
    const s32 y1 = core::min_(y0 + spanY, volume.sizeY);
    const s32 z1 = core::min_(z0 + spanZ, volume.sizeZ);
    for (s32 y = core::max_(y0, 0); y < y1; ++y)
        for (s32 z = core::max_(z0, 0); z < z1; ++z)
        {
            const u8* row = volume.cells + size_t(volume.sizeX) * (size_t(z) + size_t(volume.sizeZ) * size_t(y));
            if (anyNonZero(row + xStart, x1 - xStart))
                return true;
        }
    return false;
}

} // namespace

VoxelMapObjectNode::VoxelMapObjectNode(VoxelMapObject* owner_, s32 originX_, s32 originY_,
                                       s32 originZ_, s32 spanX_, s32 spanY_, s32 spanZ_)
    : owner(owner_),
      bounds(f32(originX_), f32(originY_), f32(originZ_), f32(originX_ + spanX_),
             f32(originY_ + spanY_), f32(originZ_ + spanZ_)),
      originX(originX_), originY(originY_), originZ(originZ_),
      spanX(spanX_), spanY(spanY_), spanZ(spanZ_),
      faceMask(0), cutAtFront(false), knownEmpty(false), emptyCutDepth(kNotCut),
      meshCutDepth(kNotCut), leftStart(0), rightStart(0), meshBelow(false), meshedAhead(false),
      aheadListed(false)
{
    // Drawn every frame it stays in view, meshed again only when carved or
    // seen from elsewhere.
    setHardwareMappingHint(scene::EHM_STATIC);
}

VoxelMapObjectNode::~VoxelMapObjectNode()
{
    for (VoxelMapObjectNode* child : children)
        delete child;
}

void VoxelMapObjectNode::subdivide(s32 leafX, s32 leafY, s32 leafZ)
{
    // A region without cells (a terrain too low or narrow to keep any) is
    // one leaf, however long its other sides: splitting it would only make
    // empty chunks. A span of one cell is never split, so limits below 1
    // still end.
    if (spanX <= 0 || spanY <= 0 || spanZ <= 0)
        return;
    const bool splitX = spanX > leafX && spanX > 1;
    const bool splitY = spanY > leafY && spanY > 1;
    const bool splitZ = spanZ > leafZ && spanZ > 1;
    if (!splitX && !splitY && !splitZ)
        return;

    // A split span goes to a lower and an upper half; an odd one gives the
    // upper half the extra cell, so the children cover every cell.
    const s32 lowerX = splitX ? spanX >> 1 : spanX;
    const s32 lowerY = splitY ? spanY >> 1 : spanY;
    const s32 lowerZ = splitZ ? spanZ >> 1 : spanZ;
    const s32 countX = splitX ? 2 : 1;
    const s32 countY = splitY ? 2 : 1;
    const s32 countZ = splitZ ? 2 : 1;
    for (s32 j = 0; j < countY; ++j)
        for (s32 i = 0; i < countX; ++i)
            for (s32 k = 0; k < countZ; ++k)
            {
                VoxelMapObjectNode* child = new VoxelMapObjectNode(
                    owner, originX + i * lowerX, originY + j * lowerY, originZ + k * lowerZ,
                    i == 0 ? lowerX : spanX - lowerX, j == 0 ? lowerY : spanY - lowerY,
                    k == 0 ? lowerZ : spanZ - lowerZ);
                child->subdivide(leafX, leafY, leafZ);
                children.push_back(child);
            }
}

void VoxelMapObjectNode::drawVisible(video::IVideoDriver* driver, core::aabbox3df viewBox)
{
    if (!children.empty())
    {
        // Meshes are only made here, so a subtree out of view that held
        // none after its last walk has nothing to draw or to drop: on a
        // large terrain most of the tree is passed over that way.
        if (!meshBelow && !viewBox.intersectsWithBox(bounds))
            return;
        meshBelow = false;
        for (VoxelMapObjectNode* child : children)
        {
            child->drawVisible(driver, viewBox);
            meshBelow = meshBelow || child->holdsMesh();
        }
        return;
    }

    if (!viewBox.intersectsWithBox(bounds))
    {
        // Also the storage of a mesh dropped since the last draw (a cut
        // leaf emptied when the camera moved).
        owner->meshStorage.takeFrom(*this);
        meshedAhead = false;
        aheadListed = false;
        return;
    }

    aheadListed = false;
    drawLeafInView(driver, viewBox);
}

void VoxelMapObjectNode::drawLeafInView(video::IVideoDriver* driver, const core::aabbox3df& viewBox,
                                        ChunkMeshAhead* ahead)
{
    const Build build = buildFor(viewBox, owner->viewer);
    cutAtFront = build.readCut != kNotCut;
    const bool takenFromAhead = ahead && needsMeshingFor(build, primitiveCount > 0) &&
                                ahead->takeNextMesh(*this, build, owner->meshStorage, owner->meshWatch);
    if (!takenFromAhead && settleInView(build))
    {
        if (hasSolidCell(*owner, originX, originY, build.readZ, spanX, spanY, spanZ))
        {
            owner->meshStorage.giveTo(*this);
            if (owner->meshWatch)
                owner->meshWatch->chunkMeshingBegins();
            buildFaces(build.mask, build.readZ, *this);
            if (owner->meshWatch)
                owner->meshWatch->chunkMeshed(*this);
        }
        finishBuild(build, owner->builder.faceStart[4], owner->builder.faceStart[5]);
    }
    if (primitiveCount > 0)
        draw(driver);
}

VoxelMapObjectNode::Build VoxelMapObjectNode::buildFor(const core::aabbox3df& viewBox,
                                                       const core::vector3df& viewer) const
{
    const f32 cx = (viewBox.MinEdge.X + viewBox.MaxEdge.X) * 0.5f;
    const f32 frontEdge = viewBox.MinEdge.Z;
    const bool cut = f32(originZ) <= frontEdge;
    const s32 cutDepth = cut ? s32(frontEdge - f32(originZ)) : 0;
    const u32 mask = owner->viewerMoved ? facesSeenFrom(bounds, viewer) : restingFaces(bounds.getCenter().X, cx);
    // A cut chunk is read over its full depth from the window's front
    // edge on; the part of that beyond the terrain reads as empty.
    return Build{mask, originZ + cutDepth, cut ? cutDepth : kNotCut};
}

bool VoxelMapObjectNode::needsMeshingFor(const Build& build, bool holdsMesh) const
{
    if (holdsMesh)
        return build.mask != faceMask || (meshedAhead && meshCutDepth != build.readCut);
    return !(knownEmpty && emptyCutDepth == build.readCut && build.mask == faceMask);
}

bool VoxelMapObjectNode::settleInView(const Build& build)
{
    // A mesh made ahead, while the leaf was out of view, was made uncut:
    // of no use to a leaf that comes in cut.
    if (meshedAhead && primitiveCount > 0 && meshCutDepth != build.readCut)
        clear();
    meshedAhead = false;
    if (build.mask != faceMask)
        changeFaces(build.mask, build.readCut, build.readZ);
    // An empty build says nothing about other cells: a leaf cut at another
    // depth, or no longer cut, reads another part of the terrain.
    if (knownEmpty && emptyCutDepth != build.readCut)
        knownEmpty = false;
    return primitiveCount == 0 && !knownEmpty;
}

void VoxelMapObjectNode::finishBuild(const Build& build, u32 leftFacesAt, u32 rightFacesAt)
{
    if (primitiveCount > 0)
    {
        leftStart = leftFacesAt;
        rightStart = rightFacesAt;
        meshCutDepth = build.readCut;
        return;
    }
    // Storage for faces the leaf does not have goes to one that will.
    owner->meshStorage.takeFrom(*this);
    knownEmpty = true;
    emptyCutDepth = build.readCut;
}

void VoxelMapObjectNode::changeFaces(u32 mask, s32 readCut, s32 readZ)
{
    const u32 dropped = faceMask & ~mask, added = mask & ~faceMask;
    faceMask = mask;
    const bool sidesOnly = ((dropped | added) & ~u32(FACE_LEFT | FACE_RIGHT)) == 0;
    const bool madeForThisRead =
        primitiveCount > 0 ? meshCutDepth == readCut : knownEmpty && emptyCutDepth == readCut;
    // Shared vertices tie the sides' vertices to their indices otherwise
    // than the quad edits below take them: such a mesh is built anew.
    const bool quadsEditable = !(owner->builder.lit && owner->builder.shareVertices);
    if (!sidesOnly || !madeForThisRead || !quadsEditable)
    {
        clear();
        knownEmpty = false;  // found without the faces now asked for
        return;
    }
    if (primitiveCount == 0)
        leftStart = rightStart = 0;
    // A build finds nothing to mesh in a chunk without solid cells (and
    // tells nobody); neither does this.
    if (!hasSolidCell(*owner, originX, originY, readZ, spanX, spanY, spanZ))
        return;

    // Each direction's quads depend on nothing but the cells and the
    // settings, and a build lays the sides out last, left then right: their
    // sections are cut out or built alone in their place.
    if (owner->meshWatch)
        owner->meshWatch->chunkMeshingBegins();
    if (dropped & FACE_LEFT)
    {
        eraseQuads(leftStart, rightStart);
        rightStart = leftStart;
    }
    if (dropped & FACE_RIGHT)
        eraseQuads(rightStart, vertexCount);
    if (added & FACE_RIGHT)
    {
        owner->meshStorage.giveTo(*this);
        rightStart = vertexCount;
        buildFaces(FACE_RIGHT, readZ, *this);
    }
    if (added & FACE_LEFT)
    {
        CubeMeshBuffer& left = owner->sideScratch;
        left.clear();
        buildFaces(FACE_LEFT, readZ, left);
        insertQuads(rightStart, left);
        rightStart += left.vertexCount;
        left.clear();
    }
    if (owner->meshWatch)
        owner->meshWatch->chunkMeshed(*this);
    // What a build with the new faces would have found.
    knownEmpty = primitiveCount == 0;
    if (knownEmpty)
        owner->meshStorage.takeFrom(*this);
    emptyCutDepth = readCut;
    meshCutDepth = readCut;
}

void VoxelMapObjectNode::buildFaces(u32 faces, s32 readZ, CubeMeshBuffer& into)
{
    owner->builder.keepFrontSlice = cutAtFront;
    buildFacesWith(owner->builder, owner->meshPalette(), faces, readZ, into);
}

void VoxelMapObjectNode::buildFacesWith(CubeMeshBuilder& builder, const video::SColor* palette, u32 faces,
                                        s32 readZ, CubeMeshBuffer& into) const
{
    const core::vector3df origin{f32(originX), f32(originY), f32(readZ)};
    builder.addVolume(origin, origin, core::vector3di(spanX, spanY, spanZ),
                      core::vector3di(owner->sizeX, owner->sizeY, owner->sizeZ), owner->cells, palette,
                      into, faces, owner->paletteSize);
}

bool VoxelMapObjectNode::hasSolidCellFrom(s32 readZ) const
{
    return hasSolidCell(*owner, originX, originY, readZ, spanX, spanY, spanZ);
}

void VoxelMapObjectNode::invalidateBox(core::aabbox3df box)
{
    // A chunk being meshed ahead gets its mesh first, to be dropped here.
    owner->finishMeshingAhead();
    // A child lies inside its parent, so a subtree the box misses has
    // nothing to drop.
    if (!box.intersectsWithBox(bounds))
        return;
    for (VoxelMapObjectNode* child : children)
        child->invalidateBox(box);
    knownEmpty = false;
    clear();
}

void VoxelMapObjectNode::resetCutNodes()
{
    // Only a mesh is dropped here: a subtree that holds none is passed over.
    if (!holdsMesh())
        return;
    for (VoxelMapObjectNode* child : children)
        child->resetCutNodes();
    if (cutAtFront)
        clear();
}

VoxelMapObject::VoxelMapObject()
    : root(nullptr), meshWatch(nullptr), meshAhead(false), viewerMoved(false)
{
    // A lit terrain is drawn with fewer vertices: the corners its quads
    // share are one vertex each.
    builder.shareVertices = true;
}

VoxelMapObject::~VoxelMapObject()
{
    // The thread ends first; what it made is of no use now.
    ahead.reset();
    delete root;
}

void VoxelMapObject::buildTree()
{
    finishMeshingAhead();
    delete root;
    root = nullptr;

    // Crop to whole chunks: every kept cell stays at its coordinates, so the
    // rows are repacked to the shorter stride. Sizes only shrink, so each
    // row moves toward the front of the array and is copied before anything
    // overwrites it.
    const s32 newX = roundDownTo16(sizeX);
    const s32 newY = roundDownTo16(sizeY);
    const s32 newZ = roundDownTo16(sizeZ);
    if (cells && (newX != sizeX || newZ != sizeZ))
    {
        for (s32 y = 0; y < newY; ++y)
            for (s32 z = 0; z < newZ; ++z)
                std::memmove(cells + size_t(newX) * (size_t(z) + size_t(newZ) * size_t(y)),
                             cells + size_t(sizeX) * (size_t(z) + size_t(sizeZ) * size_t(y)),
                             size_t(newX));
    }
    sizeX = newX;
    sizeY = newY;
    sizeZ = newZ;

    root = new VoxelMapObjectNode(this, 0, 0, 0, sizeX, sizeY, sizeZ);
    root->subdivide(kLeafX, kLeafY, kLeafZ);
}

void VoxelMapObject::render(video::IVideoDriver* driver, core::aabbox3df viewBox)
{
    if (!root)
        buildTree();
    driver->setMaterial(material);
    if (meshAhead)
        drawMeshingAhead(driver, viewBox);
    else
    {
        finishMeshingAhead();
        root->drawVisible(driver, viewBox);
    }

    // Backdrop: black walls left, right and behind the window, the faces
    // of a cube as wide as the window, hide the parts of the chunks that
    // reach beyond it.
    const core::vector3df centre = viewBox.getCenter();
    clear();
    CubeMeshBuilder walls;
    walls.cubeSize = f32(kWindowSide);
    // One cube reaches half its size above and below the window's middle,
    // which covers a window up to a cube high; a higher window gets a stack
    // of cubes from its floor up.
    const f32 windowHeight = viewBox.MaxEdge.Y - viewBox.MinEdge.Y;
    if (windowHeight <= walls.cubeSize)
        walls.addCube(centre.X, centre.Y, centre.Z - 2.0f, video::SColor(0xFF000000), *this,
                      FACE_LEFT | FACE_RIGHT | FACE_BACK);
    else
        for (f32 floor = viewBox.MinEdge.Y; floor < viewBox.MaxEdge.Y; floor += walls.cubeSize)
            walls.addCube(centre.X, floor + walls.cubeSize * 0.5f, centre.Z - 2.0f,
                          video::SColor(0xFF000000), *this, FACE_LEFT | FACE_RIGHT | FACE_BACK);
    // Drawn from inside only: the walls are faces of a box around the
    // window, and a camera turned round to look in from outside sees
    // through the near ones, as it sees through the open front.
    video::SMaterial plain;
    plain.Lighting = false;
    plain.BackfaceCulling = false;
    plain.FrontfaceCulling = true;
    driver->setMaterial(plain);
    draw(driver);
}

namespace {

void setTreeDrawingHint(VoxelMapObjectNode& node, scene::E_HARDWARE_MAPPING hint)
{
    node.setHardwareMappingHint(hint);
    for (VoxelMapObjectNode* child : node.children)
        setTreeDrawingHint(*child, hint);
}

} // namespace

void VoxelMapObject::setDrawingHint(scene::E_HARDWARE_MAPPING hint)
{
    setHardwareMappingHint(hint);
    if (root)
        setTreeDrawingHint(*root, hint);
}

VoxelMapObjectNode* VoxelMapObject::releaseTree()
{
    finishMeshingAhead();
    VoxelMapObjectNode* tree = root;
    root = nullptr;
    if (tree)
        tree->invalidateBox(tree->bounds);
    return tree;
}

void VoxelMapObject::adoptTree(VoxelMapObjectNode* tree)
{
    if (tree == root)
        return;
    finishMeshingAhead();
    delete root;
    root = tree;
}
