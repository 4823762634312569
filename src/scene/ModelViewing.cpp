// The viewer's scene: one model, turning on a plain ground plate a little
// larger than its footprint. The plate is the terrain, so the grid, the
// chunk view and the ray caster work on it as on a map.

#include "scene/VoxSceneNode.h"

#include <cmath>
#include <cstring>

#include "scene/ModelClipping.h"
#include "scene/ModelRow.h"
#include "voxel/PaletteMerge.h"
#include "voxel/VxoFile.h"
#include "voxel/VolumeStamp.h"

using namespace irr;

namespace {

// The terrain is cropped to whole chunks of this many cells on every side.
const s32 kChunkCells = 16;
// Cells the plate is wider and deeper than the model, at least.
const s32 kPlateMargin = 8;
// The plate's one colour: a plain grey, darker than most models.
const video::SColor kPlateColour(255, 92, 96, 104);
// The layer the plate fills; the model stands on the one above.
const s32 kPlateLayers = 1;

s32 roundUpToChunk(s32 cells)
{
    return (cells + kChunkCells - 1) / kChunkCells * kChunkCells;
}

// The grid value nearest colour among the grid's count colours (value i + 1
// is colour i).
u8 nearestGridValue(const video::SColor* table, s32 count, video::SColor colour)
{
    u8 best = 1;
    s32 bestDistance = -1;
    for (s32 i = 0; i < count; ++i)
    {
        const s32 r = s32(table[i].getRed()) - s32(colour.getRed());
        const s32 g = s32(table[i].getGreen()) - s32(colour.getGreen());
        const s32 b = s32(table[i].getBlue()) - s32(colour.getBlue());
        const s32 distance = r * r + g * g + b * b;
        if (bestDistance < 0 || distance < bestDistance)
        {
            best = u8(i + 1);
            bestDistance = distance;
        }
    }
    return best;
}

// The cell (x, z) of a model sx by sz that lands on (i, k) of the model
// turned by quarters quarter turns about the vertical axis, the way the
// engine turns a mesh by +90 degrees about y: (x, z) goes to (z, -x).
void sourceCell(s32 i, s32 k, s32 quarters, s32 sx, s32 sz, s32& x, s32& z)
{
    x = i, z = k;
    if (quarters == 1)
        x = sx - 1 - k, z = i;
    else if (quarters == 2)
        x = sx - 1 - i, z = sz - 1 - k;
    else if (quarters == 3)
        x = k, z = sz - 1 - i;
}

// The model turned so; its cells become the grid's values through valueOf.
PlainVolume quarterTurned(const VoxelObject& model, s32 quarters, const std::vector<u8>& valueOf)
{
    const s32 sx = model.sizeX, sy = model.sizeY, sz = model.sizeZ;
    PlainVolume turned;
    const bool across = quarters % 2 == 1;
    turned.sizeX = across ? sz : sx;
    turned.sizeY = sy;
    turned.sizeZ = across ? sx : sz;
    turned.cells.resize(size_t(sx) * size_t(sy) * size_t(sz));
    for (s32 y = 0; y < sy; ++y)
        for (s32 k = 0; k < turned.sizeZ; ++k)
            for (s32 i = 0; i < turned.sizeX; ++i)
            {
                s32 x = 0, z = 0;
                sourceCell(i, k, quarters, sx, sz, x, z);
                const size_t from = size_t(x) + size_t(sx) * (size_t(z) + size_t(sz) * size_t(y));
                turned.at(i, y, k) = valueOf[model.cells[from]];
            }
    return turned;
}

// Where the centre of the turned model's first cell lies, relative to the
// mesh's origin, on the ground: the centred mesh puts the centre of cell
// (x, z) at (x - sx / 2, z - sz / 2), and the turn is about that origin.
void firstCellCentre(const VoxelObject& model, s32 quarters, f32& centreX, f32& centreZ)
{
    s32 x = 0, z = 0;
    sourceCell(0, 0, quarters, model.sizeX, model.sizeZ, x, z);
    const f32 atX = f32(x) - 0.5f * f32(model.sizeX);
    const f32 atZ = f32(z) - 0.5f * f32(model.sizeZ);
    const s32 cosine[4] = {1, 0, -1, 0};
    const s32 sine[4] = {0, 1, 0, -1};
    centreX = atX * f32(cosine[quarters]) + atZ * f32(sine[quarters]);
    centreZ = -atX * f32(sine[quarters]) + atZ * f32(cosine[quarters]);
}

// Where the centred mesh of a model on the plate is drawn: over the
// plate's middle, its lowest cells on the layer above the plate.
core::vector3df viewedPosition(const VoxelObject& model, const VoxelObject& plate)
{
    return core::vector3df(f32(plate.sizeX / 2), f32(kPlateLayers + model.sizeY / 2),
                           f32(plate.sizeZ / 2));
}

// The view box: the plate and all the turning model sweeps, so that
// nothing of the model is clipped.
core::aabbox3df viewedBox(const VoxelObject& model, const VoxelObject& plate, s32 height)
{
    core::aabbox3df viewBox(0, 0, 0, f32(plate.sizeX), f32(height), f32(plate.sizeZ));
    viewBox.addInternalBox(turningModelBox(model, viewedPosition(model, plate)));
    return viewBox;
}

} // namespace

VoxSceneNode::VoxSceneNode(scene::ISceneNode* parent, scene::ISceneManager* mgr,
                           const PlainVolume& model)
    : scene::ISceneNode(parent, mgr, 100, core::vector3df(0, 0, 0), core::vector3df(0, 0, 0),
                        core::vector3df(1, 1, 1)),
      box(-1, -1, -1, 1, 1, 1),
      scrollPosition(0, 0, 0),
      viewing(true)
{
    showModel(model);
}

void VoxSceneNode::showModel(const PlainVolume& model)
{
    mapObject.finishMeshingAhead();  // the plate replaces the terrain's cells
    // At most 255 colours can be named by a cell; the plate takes the next.
    const s32 colours = s32(std::min<size_t>(model.palette.size(), kMergedPaletteMax - 1));

    VoxelObject& shown = models[0];
    shown.builder.centred = true;
    shown.allocateVolume(model.sizeX, model.sizeY, model.sizeZ, s32(model.palette.size()));
    if (!model.cells.empty())
        std::memcpy(shown.cells, model.cells.data(), model.cells.size());
    // The model's colours as stored light it; as the demo shows its models
    // (lightened) they draw it flat.
    for (size_t i = 0; i < model.palette.size(); ++i)
    {
        shown.storedPalette[i] = model.palette[i];
        shown.palette[i] = vxoShownColor(model.palette[i]);
    }
    shown.buildMesh();
    modelAngle = 0.0f;

    // The plate holds the model's colours too, so that the grid, which
    // takes the terrain's colours, can show the model's cells.
    mapObject.builder.heightShading = false;
    mapObject.allocateVolume(roundUpToChunk(model.sizeX + kPlateMargin),
                             roundUpToChunk(model.sizeY + kPlateLayers),
                             roundUpToChunk(model.sizeZ + kPlateMargin), colours + 1);
    for (s32 i = 0; i < colours; ++i)
    {
        mapObject.storedPalette[i] = model.palette[size_t(i)];
        mapObject.palette[i] = vxoShownColor(model.palette[size_t(i)]);
    }
    mapObject.palette[colours] = mapObject.storedPalette[colours] = kPlateColour;
    std::memset(mapObject.cells, colours + 1, size_t(mapObject.sizeX) * size_t(mapObject.sizeZ) *
                                                  size_t(kPlateLayers));
    heightmapFile.clear();
    mapObject.buildTree();
    fitWindowToTerrain();

    // A grid of the same height keeps its colours: they are started anew,
    // so that stepping through many files does not fill the table.
    VoxelObject& grid = *raycaster.grid;
    grid.allocateVolume(grid.sizeX, grid.sizeY, grid.sizeZ, 1);
    mergePalettes(&grid, &mapObject);
    gridValueOf.assign(256, 0);
    for (s32 v = 1; v < 256; ++v)
    {
        const video::SColor colour =
            size_t(v) <= model.palette.size() ? vxoShownColor(model.palette[size_t(v - 1)])
                                             : video::SColor(0xFFFFFFFF);
        gridValueOf[size_t(v)] = nearestGridValue(grid.palette, grid.paletteSize, colour);
    }
    gridTurn = -1;

    // The scene manager culls the node by this box: it must hold the new
    // scene before the first draw.
    box = viewedBox(shown, mapObject, windowHeight);

    // The grid's window is centred on the model.
    const core::vector3df centre = viewedModelCentre();
    scrollPosition.set(std::floor(centre.X) - kWindowSide / 2, 0.0f,
                       std::floor(centre.Z) - kWindowSide / 2);
}

core::vector3df VoxSceneNode::viewedModelCentre() const
{
    // A centred mesh reaches half a cell further down than up.
    return viewedPosition(models[0], mapObject) - core::vector3df(0.0f, 0.5f, 0.0f);
}

core::vector3df VoxSceneNode::viewedModelHalfSize() const
{
    const VoxelObject& model = models[0];
    const f32 radius = f32(footprintRadius(ModelFootprint{model.sizeX, model.sizeZ}));
    return core::vector3df(radius, 0.5f * f32(model.sizeY), radius);
}

void VoxSceneNode::renderViewed()
{
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
    driver->setMaterial(material);

    if (turning)
        modelAngle += 0.5f;

    VoxelObject& model = models[0];
    model.material.Wireframe = mapObject.material.Wireframe;
    const core::vector3df position = viewedPosition(model, mapObject);
    const core::aabbox3df modelBox = turningModelBox(model, position);
    box = viewedBox(model, mapObject, windowHeight);
    drawModelInBox(driver, model, position, core::vector3df(0, modelAngle, 0), box, modelBox);

    // The chunks alone: the backdrop closes a terrain window, and the plate
    // is seen whole from every side.
    if (mapObject.root)
    {
        driver->setMaterial(mapObject.material);
        mapObject.root->drawVisible(driver, box);
    }

    if (DebugDataVisible & scene::EDS_BBOX)
        driver->draw3DBox(box, video::SColor(255, 255, 255, 255));
}

void VoxSceneNode::stampViewedModel()
{
    const VoxelObject& model = models[0];
    if (!model.cells)
        return;
    if (turning)
        modelAngle += 0.5f;
    const s32 quarters = ((s32(std::floor(modelAngle / 90.0f + 0.5f)) % 4) + 4) % 4;
    if (quarters != gridTurn)
    {
        gridModel = quarterTurned(model, quarters, gridValueOf);
        gridTurn = quarters;
    }
    // The turned model's first cell, in grid cells: the cell its centre
    // lies in (a whole or half cell off the plate's cells).
    const core::vector3df position = viewedPosition(model, mapObject);
    f32 centreX = 0, centreZ = 0;
    firstCellCentre(model, quarters, centreX, centreZ);
    const s32 firstX = s32(std::floor(position.X + centreX));
    const s32 firstZ = s32(std::floor(position.Z + centreZ));
    stampVolume(raycaster.grid, firstX - s32(scrollPosition.X), kPlateLayers,
                firstZ - s32(scrollPosition.Z), gridModel.sizeX, gridModel.sizeY,
                gridModel.sizeZ, gridModel.cells.data(), gridModel.sizeX, gridModel.sizeY,
                gridModel.sizeZ, false);
}
