// Arbitrary bytes as a VXO file, above all headers that announce huge
// volumes. Whatever the reader accepts goes where the demo would send a
// volume it read: into the ray caster's grid (palette merge, stamp) and the
// row of models whatever its size; and, up to 64 cells a side, to the
// model mesher (plain and with every builder setting), the terrain's chunk
// tree drawn through the engine's null driver, and the voxel text. The
// sanitizers catch bad memory accesses and undefined behaviour; the checks
// catch broken results that stay inside the arrays. Each accepted input
// allocates its volume once; a refused one allocates nothing large.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <irrlicht.h>

#include "FuzzSupport.h"
#include "ModelRow.h"
#include "voxel/PaletteMerge.h"
#include "voxel/VolumeStamp.h"
#include "voxel/DemoDimensions.h"
#include "voxel/VoxelMapObject.h"
#include "voxel/VoxelObject.h"
#include "voxel/VoxelTextObject.h"
#include "voxel/VxoFile.h"

using namespace irr;

namespace {

// Volumes up to this many cells a side are meshed; larger ones (up to the
// reader's own limit) are read, stamped and placed in the row.
const s32 kLargestMeshed = 64;

// A rejected file must leave the object exactly as it was.
void checkRejectionKeepsTheVolume(const uint8_t* data, size_t size)
{
    VoxelObject object;
    object.allocateVolume(2, 1, 3, 2);
    for (int i = 0; i < 6; ++i)
        object.cells[i] = u8(i);
    object.palette[1] = video::SColor(0xFF102030);
    u8* const cells = object.cells;
    video::SColor* const palette = object.palette;
    if (loadBytes(object, data, size))
        return;
    if (object.cells != cells || object.palette != palette || object.sizeX != 2 ||
        object.sizeY != 1 || object.sizeZ != 3 || object.paletteSize != 2)
        broken("a rejected file changed the volume");
    for (int i = 0; i < 6; ++i)
        if (object.cells[i] != u8(i))
            broken("a rejected file changed the cells");
    if (object.palette[0] != video::SColor(0xFFFFFFFF) || object.palette[1] != video::SColor(0xFF102030))
        broken("a rejected file changed the palette");
}

// The loaded cells are the file's as far as it holds them, then empty.
void checkCellsAsDecoded(const VoxelObject& model, const VxoDecoded& decoded)
{
    if (decoded.cellBytes != size_t(model.sizeX) * size_t(model.sizeY) * size_t(model.sizeZ) ||
        decoded.cellBytesHeld > decoded.cellBytes)
        broken("the decoder's cell count differs from the loaded volume's");
    if (decoded.cellBytesHeld > 0 && std::memcmp(model.cells, decoded.cells, decoded.cellBytesHeld) != 0)
        broken("a loaded cell differs from the file's");
    for (size_t i = decoded.cellBytesHeld; i < decoded.cellBytes; ++i)
        if (model.cells[i] != 0)
            broken("a cell the file does not hold is not empty");
}

// The model path: the whole volume meshed with each builder setting, and a
// region that reaches past the volume on every side.
void meshAsModel(VoxelObject& model)
{
    const core::vector3di size(model.sizeX, model.sizeY, model.sizeZ);
    const core::vector3df zero(0, 0, 0);
    for (int settings = 0; settings < 2; ++settings)
    {
        CubeMeshBuffer mesh;
        CubeMeshBuilder builder;
        builder.centred = builder.heightShading = builder.keepFrontSlice = settings == 1;
        builder.addVolume(zero, zero, size, size, model.cells, model.palette, mesh, kAllFaces,
                          model.paletteSize);
        checkMesh(mesh);
        if (builder.keepFrontSlice)
            broken("keepFrontSlice outlived its call");
    }
    {
        CubeMeshBuffer mesh;
        CubeMeshBuilder builder;
        builder.keepFrontSlice = true;
        builder.addVolume(core::vector3df(-3, -2, -1), zero, size + core::vector3di(6, 4, 2), size,
                          model.cells, model.palette, mesh, kAllFaces, model.paletteSize);
        checkMesh(mesh);
    }
    // As the scene draws a model: centred, turned, inside the window.
    model.builder.centred = true;
    model.drawAt(gDriver, core::vector3df(20, 10, 30), core::vector3df(0, 33, 0), windowAt(0, 0));
    checkMesh(model);
}

// The terrain path: crop to whole chunks, draw at a few window positions
// (one whose front edge cuts chunks), move the front, carve, draw again.
void drawAsTerrain(VoxelMapObject& terrain, const VoxelObject& shape)
{
    terrain.builder.heightShading = true;
    terrain.buildTree();
    checkWholeTree(terrain);
    const f32 positions[][2] = {{0, 0}, {5, 21}, {-64, -64}, {40, 8}};
    for (const auto& at : positions)
    {
        terrain.render(gDriver, windowAt(at[0], at[1]));
        checkWholeTree(terrain);
    }
    terrain.root->resetCutNodes();
    stampVolume(&terrain, 3, 2, 1, shape.sizeX, shape.sizeY, shape.sizeZ, shape.cells,
                shape.sizeX, shape.sizeY, shape.sizeZ, true);
    stampVolume(&terrain, -4, -3, -5, shape.sizeX, shape.sizeY, shape.sizeZ, shape.cells,
                shape.sizeX, shape.sizeY, shape.sizeZ, true);
    terrain.root->invalidateBox(core::aabbox3df(-4, -3, -5, f32(3 + shape.sizeX),
                                                f32(2 + shape.sizeY), f32(1 + shape.sizeZ)));
    terrain.render(gDriver, windowAt(5, 22));
    checkWholeTree(terrain);
    checkMesh(terrain);
}

// The ray caster's grid, as start-up and every frame fill it. A fresh grid
// for every input, so that no run depends on the one before.
void stampIntoGrid(VoxelObject& terrain)
{
    VoxelObject grid;
    grid.allocateVolume(kGridSizeX, kGridSizeY, kGridSizeZ, 1);
    mergePalettes(&grid, &terrain);
    if (grid.paletteSize != terrain.paletteSize || grid.paletteSize < 1 ||
        grid.paletteSize > kMergedPaletteMax)
        broken("the merged palettes differ in size or overflow the cell values");
    if (std::memcmp(grid.palette, terrain.palette, sizeof(video::SColor) * size_t(grid.paletteSize)) != 0)
        broken("the merged palettes differ");
    if (grid.palette[0] != video::SColor(0xFFFFFFFF))
        broken("the grid's first colour moved in the merge");
    const s32 scrolls[][2] = {{0, 0}, {-5, -21}, {70, 3}};
    for (const auto& at : scrolls)
    {
        std::memset(grid.cells, 0, size_t(kGridSizeX) * kGridSizeY * kGridSizeZ);
        stampVolume(&grid, at[0], 0, at[1], terrain.sizeX, terrain.sizeY, terrain.sizeZ,
                    terrain.cells, terrain.sizeX, terrain.sizeY, terrain.sizeZ, false);
    }
}

// The glyph path: the volume as the text object's sheet.
void writeAsText(const uint8_t* data, size_t size)
{
    VoxelTextObject text;
    if (!loadBytes(text, data, size))
        broken("the same bytes read once and refused the next time");
    text.setText(kSceneText, video::SColor(kSceneTextColor));
    checkMesh(text);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    startNullDevice();
    startModelRow();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const VxoDecoded decoded = decodeVxo(data, size);
    if (!decoded.check)
    {
        checkRejectionKeepsTheVolume(data, size);
        return 0;
    }

    VoxelObject model;
    if (!loadBytes(model, data, size))
        broken("a header read once and refused the next time");
    if (model.sizeX < 0 || model.sizeY < 0 || model.sizeZ < 0 || model.paletteSize < 0 ||
        s64(model.sizeX) * model.sizeY * model.sizeZ > kVxoMaxCells || !model.cells || !model.palette)
        broken("an accepted volume with impossible sizes");
    checkCellsAsDecoded(model, decoded);
    stampIntoGrid(model);
    const s32 widths[8] = {model.sizeX, model.sizeX, model.sizeZ, model.sizeY,
                           model.sizeX, model.sizeZ, model.sizeX, model.sizeX};
    drawModelRow(widths, 0.0f);
    if (model.sizeX > kLargestMeshed || model.sizeY > kLargestMeshed || model.sizeZ > kLargestMeshed)
        return 0;

    meshAsModel(model);

    VoxelMapObject terrain;
    if (!loadBytes(terrain, data, size))
        broken("the same bytes read once and refused the next time");
    gDriver->beginScene(true, true, video::SColor(0xFF000000));
    drawAsTerrain(terrain, model);
    gDriver->endScene();
    writeAsText(data, size);
    return 0;
}
