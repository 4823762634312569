#include "scene/VoxSceneNode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "scene/FineText.h"
#include "scene/ModelClipping.h"
#include "scene/ModelRow.h"
#include "scene/TextPlacement.h"

using namespace irr;

namespace {

// The polygon drawing's world puts a cell's centre at its coordinates; the
// renderer's world puts its near corner there.
const core::vector3df kHalfCell(0.5f, 0.5f, 0.5f);

core::aabbox3df toFineWorld(core::aabbox3df box)
{
    box.MinEdge += kHalfCell;
    box.MaxEdge += kHalfCell;
    return box;
}

// The part two intersecting boxes share.
core::aabbox3df overlapOf(const core::aabbox3df& a, const core::aabbox3df& b)
{
    return core::aabbox3df(std::max(a.MinEdge.X, b.MinEdge.X), std::max(a.MinEdge.Y, b.MinEdge.Y),
                           std::max(a.MinEdge.Z, b.MinEdge.Z), std::min(a.MaxEdge.X, b.MaxEdge.X),
                           std::min(a.MaxEdge.Y, b.MaxEdge.Y), std::min(a.MaxEdge.Z, b.MaxEdge.Z));
}

FinePalette paletteOf(const VoxelObject& volume)
{
    // A lit mesh takes the stored colours, and so does a lit picture.
    FinePalette palette;
    palette.colours = volume.meshPalette() ? volume.meshPalette() : volume.palette;
    palette.size = palette.colours ? volume.paletteSize : 0;
    return palette;
}

bool hasCells(const VoxelObject& volume)
{
    return volume.cells && volume.sizeX > 0 && volume.sizeY > 0 && volume.sizeZ > 0;
}

// From the renderer's world into the cells of a volume whose mesh stands at
// place, turned by degrees: the mesh's vertex of a cell's centre is
// centreOfFirst plus the cell's coordinates.
core::matrix4 worldToVolumeCells(const core::vector3df& place, const core::vector3df& degrees,
                                 const core::vector3df& centreOfFirst)
{
    core::matrix4 intoMesh, turnBack, intoCells;
    intoMesh.setTranslation(-(place + kHalfCell));
    core::matrix4 turn;
    turn.setRotationRadians(degrees * core::DEGTORAD);
    turn.getInverse(turnBack);
    intoCells.setTranslation(kHalfCell - centreOfFirst);
    return intoCells * turnBack * intoMesh;
}

// The world box of a volume of size cells placed by cellsToWorld.
core::aabbox3df worldBoxOf(const core::matrix4& cellsToWorld, s32 sizeX, s32 sizeY, s32 sizeZ)
{
    core::aabbox3df box;
    for (s32 corner = 0; corner < 8; ++corner)
    {
        core::vector3df point(corner & 1 ? f32(sizeX) : 0.0f, corner & 2 ? f32(sizeY) : 0.0f,
                              corner & 4 ? f32(sizeZ) : 0.0f);
        cellsToWorld.transformVect(point);
        if (corner == 0)
            box.reset(point);
        else
            box.addInternalPoint(point);
    }
    return box;
}

// Copies the terrain's cells low .. high (inclusive) that the window copy
// holds into it; the copy's cells outside the terrain stay empty.
void copyWindowCells(FineSceneParts& parts, const VoxelMapObject& terrain, const s32 low[3],
                     const s32 high[3])
{
    const s32* origin = parts.windowOrigin;
    const s32* size = parts.windowSize;
    s32 from[3], to[3];
    const s32 terrainSize[3] = {terrain.sizeX, terrain.sizeY, terrain.sizeZ};
    for (s32 a = 0; a < 3; ++a)
    {
        from[a] = std::max({low[a], origin[a], 0});
        to[a] = std::min({high[a], origin[a] + size[a] - 1, terrainSize[a] - 1});
        if (from[a] > to[a])
            return;
    }
    for (s32 y = from[1]; y <= to[1]; ++y)
        for (s32 z = from[2]; z <= to[2]; ++z)
        {
            const u8* source = terrain.cells + size_t(from[0]) +
                               size_t(terrain.sizeX) * (size_t(z) + size_t(terrain.sizeZ) * size_t(y));
            u8* target = parts.windowCells.data() + size_t(from[0] - origin[0]) +
                         size_t(size[0]) * (size_t(z - origin[2]) + size_t(size[2]) * size_t(y - origin[1]));
            std::copy(source, source + (to[0] - from[0] + 1), target);
        }
}

// The window copy's level: the terrain level's blocks over the copy, which
// starts on whole blocks and is whole blocks wide and deep.
void copyWindowLevel(FineSceneParts& parts)
{
    const OccupancyLevel& whole = parts.terrainLevel;
    OccupancyLevel& level = parts.windowLevel;
    level.sizeX = parts.windowSize[0];
    level.sizeY = parts.windowSize[1];
    level.sizeZ = parts.windowSize[2];
    level.blocksX = (level.sizeX + kBlockSide - 1) >> kBlockShift;
    level.blocksY = (level.sizeY + kBlockSide - 1) >> kBlockShift;
    level.blocksZ = (level.sizeZ + kBlockSide - 1) >> kBlockShift;
    level.blocks.assign(size_t(level.blocksX) * level.blocksY * level.blocksZ, 0);
    const s32 firstX = parts.windowOrigin[0] >> kBlockShift;
    const s32 firstZ = parts.windowOrigin[2] >> kBlockShift;
    for (s32 by = 0; by < level.blocksY && by < whole.blocksY; ++by)
        for (s32 bz = 0; bz < level.blocksZ; ++bz)
        {
            const s32 wz = firstZ + bz;
            if (wz < 0 || wz >= whole.blocksZ)
                continue;
            for (s32 bx = 0; bx < level.blocksX; ++bx)
            {
                const s32 wx = firstX + bx;
                if (wx >= 0 && wx < whole.blocksX && whole.solid(wx, by, wz))
                    level.blocks[size_t(bx) + size_t(level.blocksX) * (size_t(bz) + size_t(level.blocksZ) * by)] = 1;
            }
        }
}

// The terrain's level follows its loads whole and its carving box by box;
// the window copy follows the window and the carving.
void keepTerrainCopy(FineSceneParts& parts, const VoxelMapObject& terrain, u32 terrainLoads,
                     CarveLog& carved, s32 left, s32 front)
{
    const GridView grid = GridView::of(terrain);
    const OccupancyLevel& level = parts.terrainLevel;
    const bool stale = !parts.terrainLevelBuilt || parts.terrainLoadsSeen != terrainLoads ||
                       carved.overflowed || level.sizeX != grid.sizeX ||
                       level.sizeY != grid.sizeY || level.sizeZ != grid.sizeZ;
    if (stale)
    {
        parts.terrainLevel.rebuild(grid);
        parts.terrainLoadsSeen = terrainLoads;
        parts.terrainLevelBuilt = true;
    }
    else
        for (s32 i = 0; i < carved.count; ++i)
        {
            const CarveLog::Box& box = carved.boxes[i];
            parts.terrainLevel.update(grid, box.low[0], box.low[1], box.low[2], box.high[0],
                                      box.high[1], box.high[2]);
        }

    // A margin of a block on the far sides: the copy starts up to three
    // cells before the window.
    const s32 origin[3] = {left & ~(kBlockSide - 1), 0, front & ~(kBlockSide - 1)};
    const s32 size[3] = {kWindowSide + kBlockSide, std::max(terrain.sizeY, 0),
                         kWindowSide + kBlockSide};
    const bool moved = stale || !parts.windowCopied ||
                       !std::equal(origin, origin + 3, parts.windowOrigin) ||
                       !std::equal(size, size + 3, parts.windowSize);
    if (moved)
    {
        std::copy(origin, origin + 3, parts.windowOrigin);
        std::copy(size, size + 3, parts.windowSize);
        parts.windowCells.assign(size_t(size[0]) * size[1] * size[2], 0);
        const s32 high[3] = {origin[0] + size[0] - 1, origin[1] + size[1] - 1,
                             origin[2] + size[2] - 1};
        if (terrain.cells)
            copyWindowCells(parts, terrain, origin, high);
        parts.windowCopied = true;
    }
    else if (terrain.cells)
        for (s32 i = 0; i < carved.count; ++i)
            copyWindowCells(parts, terrain, carved.boxes[i].low, carved.boxes[i].high);
    if (moved || carved.count > 0)
        copyWindowLevel(parts);
    carved.clear();
}

// A model's level is built once for the cells it was loaded with.
void keepModelLevel(FineSceneParts& parts, s32 slot, const VoxelObject& model)
{
    s32* sizes = parts.modelSizesSeen[slot];
    if (parts.modelCellsSeen[slot] == model.cells && sizes[0] == model.sizeX &&
        sizes[1] == model.sizeY && sizes[2] == model.sizeZ)
        return;
    parts.modelLevels[slot].rebuild(GridView::of(model));
    parts.modelCellsSeen[slot] = model.cells;
    sizes[0] = model.sizeX;
    sizes[1] = model.sizeY;
    sizes[2] = model.sizeZ;
}

// The text volume is laid out again when the text object was loaded or
// written anew.
void keepTextVolume(FineSceneParts& parts, const VoxelTextObject& text)
{
    if (parts.textBuilt && parts.textCellsSeen == text.cells &&
        parts.textVerticesSeen == text.vertexCount)
        return;
    layOutText(text, kSceneText, parts.text);
    parts.textLevel.rebuild(parts.text.view());
    parts.textCellsSeen = text.cells;
    parts.textVerticesSeen = text.vertexCount;
    parts.textBuilt = true;
}

// The top cell layer of the highest block of level holding a solid cell
// among the blocks of window's columns, or -1.
s32 highestSolidLayer(const OccupancyLevel& level, const CellBox& window)
{
    const s32 firstX = std::max(window.low[0], 0) >> kBlockShift;
    const s32 firstZ = std::max(window.low[2], 0) >> kBlockShift;
    const s32 lastX = std::min(window.high[0] - 1, level.sizeX - 1) >> kBlockShift;
    const s32 lastZ = std::min(window.high[2] - 1, level.sizeZ - 1) >> kBlockShift;
    if (window.high[0] <= 0 || window.high[2] <= 0 || firstX > lastX || firstZ > lastZ)
        return -1;
    for (s32 by = level.blocksY - 1; by >= 0; --by)
        for (s32 bz = firstZ; bz <= lastZ; ++bz)
            for (s32 bx = firstX; bx <= lastX; ++bx)
                if (level.solid(bx, by, bz))
                    return std::min((by << kBlockShift) + kBlockSide, level.sizeY) - 1;
    return -1;
}

void placeTerrain(FineScene& scene, const FineSceneParts& parts, const VoxelMapObject& terrain,
                  s32 left, s32 front, s32 windowHeight)
{
    FineTerrain& t = scene.terrain;
    t.grid = GridView{parts.windowCells.data(), parts.windowSize[0], parts.windowSize[1],
                      parts.windowSize[2]};
    t.level = &parts.windowLevel;
    std::copy(parts.windowOrigin, parts.windowOrigin + 3, t.gridOrigin);
    // The cells the ray caster's grid is stamped with at this scroll, in
    // the copy's cells.
    const s32 x = left - parts.windowOrigin[0], z = front - parts.windowOrigin[2];
    t.window = CellBox{{x, 0, z}, {x + kWindowSide, windowHeight, z + kWindowSide}};
    // Above the highest solid block of the window there is nothing to
    // meet: a ray from above starts where it comes down to that block's
    // top, in the same cell it would reach through the empty ones, through
    // the same face.
    t.window.high[1] = std::min(windowHeight, highestSolidLayer(parts.windowLevel, t.window) + 1);
    t.palette = paletteOf(terrain);
    t.shadingHeight = terrain.builder.shadingHeight;
}

void placeText(FineScene& scene, const FineSceneParts& parts, const VoxelTextObject& textObject,
               const core::vector3df& place, const core::aabbox3df& window)
{
    // As the drawing: only a built text whose place is inside the window.
    scene.textShown = textObject.primitiveCount > 0 && window.isPointInside(place) &&
                      !parts.text.cells.empty();
    if (!scene.textShown)
        return;
    const core::vector3df lean(kTextLean, 0, 0);
    const core::vector3df first(f32(parts.text.firstX), f32(parts.text.firstY), 0.0f);
    FineVolume& text = scene.text;
    text.grid = parts.text.view();
    text.level = &parts.textLevel;
    text.palette = paletteOf(textObject);
    text.worldToCells = worldToVolumeCells(place, lean, first);
    core::matrix4 cellsToWorld;
    text.worldToCells.getInverse(cellsToWorld);
    text.shownBox = worldBoxOf(cellsToWorld, text.grid.sizeX, text.grid.sizeY, text.grid.sizeZ);
}

void gatherParticles(FineScene& scene, FineSceneParts& parts, const ParticleSystem& system,
                     const core::aabbox3df& window)
{
    parts.particles.clear();
    for (const ParticleEmitter* emitter : system.emitters)
        for (const particle& p : emitter->particles)
            if (p.life > 0 && window.isPointInside(p.pos))
                parts.particles.push_back(FineParticle{p.pos + kHalfCell, p.size, p.color.color});
    scene.particles = parts.particles.data();
    scene.particleCount = s32(parts.particles.size());
}

// The black backdrop of the terrain: the left, right and back faces of a
// cube as wide as the window, its middle 2 cells in front of the window's,
// stacked from the floor when the window is higher than the cube.
void placeWalls(FineScene& scene, const core::aabbox3df& window)
{
    const f32 side = f32(kWindowSide);
    const core::vector3df centre = window.getCenter();
    const f32 height = window.MaxEdge.Y - window.MinEdge.Y;
    FineWalls& walls = scene.walls;
    walls.present = true;
    walls.leftX = centre.X - side * 0.5f + 0.5f;
    walls.rightX = centre.X + side * 0.5f + 0.5f;
    walls.frontZ = centre.Z - 2.0f - side * 0.5f + 0.5f;
    walls.backZ = centre.Z - 2.0f + side * 0.5f + 0.5f;
    if (height <= side)
    {
        walls.bottomY = centre.Y - side * 0.5f + 0.5f;
        walls.topY = centre.Y + side * 0.5f + 0.5f;
    }
    else
    {
        f32 top = window.MinEdge.Y;
        while (top < window.MaxEdge.Y)
            top += side;
        walls.bottomY = window.MinEdge.Y + 0.5f;
        walls.topY = top + 0.5f;
    }
}

} // namespace

void VoxSceneNode::placeFineModels(FineScene& scene, const core::aabbox3df& window)
{
    // The same models at the same places as render: see PolygonDrawing.cpp,
    // and for the viewer's one model ModelViewing.cpp, whose view box holds
    // all the model sweeps.
    scene.modelCount = 0;
    if (viewing)
    {
        if (hasCells(models[0]))
            placeFineModel(scene, 0, viewedModelCentre() + core::vector3df(0, 0.5f, 0), box);
        return;
    }
    bool sameRow = fineParts.rowKnown;
    for (s32 slot = 0; slot < kFineModelSlots; ++slot)
        sameRow = sameRow && fineParts.rowFootprintsSeen[slot][0] == models[slot].sizeX &&
                  fineParts.rowFootprintsSeen[slot][1] == models[slot].sizeZ;
    if (!sameRow)
    {
        fineParts.rowX = modelRowX(rowFootprints());
        for (s32 slot = 0; slot < kFineModelSlots; ++slot)
        {
            fineParts.rowFootprintsSeen[slot][0] = models[slot].sizeX;
            fineParts.rowFootprintsSeen[slot][1] = models[slot].sizeZ;
        }
        fineParts.rowKnown = true;
    }
    const std::vector<s64>& rowX = fineParts.rowX;
    const s64 farthestX = s64(std::min(f64(window.MaxEdge.X), f64(INT32_MAX)));
    for (size_t slot = 0; slot < rowX.size() && slot < size_t(kFineModelSlots); ++slot)
    {
        const s64 x = rowX[slot];
        if (x > farthestX)
            break;
        const VoxelObject& model = models[slot];
        if (!hasCells(model))
            continue;
        const s32 ground = getGroundHeight(mapObject, s32(x), kRowZ);
        const core::vector3df position(f32(x), f32(ground + model.sizeY / 2), f32(kRowZ));
        const core::aabbox3df modelBox = turningModelBox(model, position);
        const bool spotInWindow = position.X >= window.MinEdge.X && position.X <= window.MaxEdge.X &&
                                  position.Z >= window.MinEdge.Z && position.Z <= window.MaxEdge.Z;
        if (!spotInWindow || standsBeyondTerrain(x) || !window.intersectsWithBox(modelBox))
            continue;
        placeFineModel(scene, s32(slot), position, window);
    }
}

void VoxSceneNode::placeFineModel(FineScene& scene, s32 slot, const core::vector3df& position,
                                  const core::aabbox3df& clip)
{
    const VoxelObject& model = models[slot];
    keepModelLevel(fineParts, slot, model);

    FineVolume& volume = scene.models[scene.modelCount++];
    volume.grid = GridView::of(model);
    volume.level = &fineParts.modelLevels[slot];
    volume.palette = paletteOf(model);
    // A centred mesh puts its first cell's centre at minus half its size.
    const core::vector3df first(-0.5f * f32(model.sizeX), -0.5f * f32(model.sizeY),
                                -0.5f * f32(model.sizeZ));
    volume.worldToCells = worldToVolumeCells(position, core::vector3df(0, modelAngle, 0), first);
    // The model is cut to the clip box as the drawing's clip planes cut it.
    volume.shownBox = toFineWorld(overlapOf(turningModelBox(model, position), clip));
}

const FineScene& VoxSceneNode::prepareFineScene()
{
    FineScene& scene = fineParts.scene;
    // A frame drawn this way turns the models as a drawn polygon frame does
    // (render is not called while the node is hidden); the viewer's model
    // stands still while its turn is stopped.
    if (!viewing || turning)
        modelAngle += 0.5f;
    core::aabbox3df window(scrollPosition);
    window.addInternalPoint(scrollPosition.X + kWindowSide, f32(windowHeight),
                            scrollPosition.Z + kWindowSide);

    // The cells the ray caster's grid is stamped with at this scroll.
    const s32 left = s32(scrollPosition.X), front = s32(scrollPosition.Z);
    keepTerrainCopy(fineParts, mapObject, terrainLoads, explodeAffector.carved, left, front);
    placeTerrain(scene, fineParts, mapObject, left, front, windowHeight);
    placeFineModels(scene, window);
    keepTextVolume(fineParts, textObject);
    placeText(scene, fineParts, textObject, textPlace(scrollPosition, cameraLift()), window);
    gatherParticles(scene, fineParts, particleSystem, window);
    placeWalls(scene, window);
    scene.background = 0xFF000000;
    scene.light = light;
    return scene;
}
