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
    FinePalette palette;
    palette.colours = volume.palette;
    palette.size = volume.palette ? volume.paletteSize : 0;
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

// The terrain's level follows its loads whole and its carving box by box.
void keepTerrainLevel(FineSceneParts& parts, const VoxelMapObject& terrain, u32 terrainLoads,
                      CarveLog& carved)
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

void placeTerrain(FineScene& scene, const FineSceneParts& parts, const VoxelMapObject& terrain,
                  const core::vector3df& scroll, s32 windowHeight)
{
    FineTerrain& t = scene.terrain;
    t.grid = GridView::of(terrain);
    t.level = &parts.terrainLevel;
    // The cells the ray caster's grid is stamped with at this scroll.
    const s32 left = s32(scroll.X), front = s32(scroll.Z);
    t.window = CellBox{{left, 0, front}, {left + kWindowSide, windowHeight, front + kWindowSide}};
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
    // The same models at the same places as render: see PolygonDrawing.cpp.
    scene.modelCount = 0;
    const std::vector<s64> rowX = modelRowX(rowFootprints());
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
        keepModelLevel(fineParts, s32(slot), model);

        FineVolume& volume = scene.models[scene.modelCount++];
        volume.grid = GridView::of(model);
        volume.level = &fineParts.modelLevels[slot];
        volume.palette = paletteOf(model);
        // A centred mesh puts its first cell's centre at minus half its size.
        const core::vector3df first(-0.5f * f32(model.sizeX), -0.5f * f32(model.sizeY),
                                    -0.5f * f32(model.sizeZ));
        volume.worldToCells = worldToVolumeCells(position, core::vector3df(0, modelAngle, 0), first);
        // The model is cut to the window as the drawing's clip planes cut it.
        volume.shownBox = toFineWorld(overlapOf(modelBox, window));
    }
}

const FineScene& VoxSceneNode::prepareFineScene()
{
    FineScene& scene = fineParts.scene;
    core::aabbox3df window(scrollPosition);
    window.addInternalPoint(scrollPosition.X + kWindowSide, f32(windowHeight),
                            scrollPosition.Z + kWindowSide);

    keepTerrainLevel(fineParts, mapObject, terrainLoads, explodeAffector.carved);
    placeTerrain(scene, fineParts, mapObject, scrollPosition, windowHeight);
    placeFineModels(scene, window);
    keepTextVolume(fineParts, textObject);
    placeText(scene, fineParts, textObject, textPlace(scrollPosition, cameraLift()), window);
    gatherParticles(scene, fineParts, particleSystem, window);
    placeWalls(scene, window);
    scene.background = 0xFF000000;
    return scene;
}
