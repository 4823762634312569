// Small and odd-shaped volumes, thousands a second. The input is not a file
// but a description the target turns into files and volumes:
//
//   bytes 0-2   the model's sizes x, y, z (0 to 15 each)
//   byte 3      its palette size (0 to 255)
//   bytes 4-6   the terrain's size in 16-cell steps: x and z 0 to 20, y 0 to 4
//   byte 7      cells added past the steps: x by the low four bits, z by the
//               next three, when the top bit is set
//   bytes 8-39  eight row widths, little-endian, the top bit cleared
//   byte 40     the row slot that holds the model instead of a width alone
//               (low three bits), the builder settings (top three bits)
//   bytes 41-42 the window's x, a little-endian signed 16-bit number
//   the rest    the model's palette and cells as a VXO file would hold them
//               (short ones are left zero by the reader); the same bytes,
//               read in a ring, give the heights of the terrain's columns
//
// The model goes through the VXO reader (from bytes encoded here), the
// mesher with every builder setting, and the row of models drawn by the
// scene node; the terrain through the crop, the chunk tree and, when small
// (at most 2^12 cells), the drawing of a window.

#include <cstdint>
#include <cstring>
#include <vector>

#include <irrlicht.h>

#include "FuzzSupport.h"
#include "ModelRow.h"
#include "voxel/VoxelMapObject.h"
#include "voxel/VoxelObject.h"
#include "voxel/VxoFile.h"

using namespace irr;

namespace {

const size_t kDescriptionBytes = 43;
// Terrains up to this many cells are drawn; larger ones only get a tree.
const s64 kLargestDrawnTerrain = s64(1) << 12;

u32 read32(const uint8_t* p)
{
    return u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24);
}

std::vector<u8> modelFile(const uint8_t* d, const uint8_t* rest, size_t restSize)
{
    std::vector<u8> file = {'V', 'X', 'O', 0};
    const s32 fields[4] = {d[0] & 15, d[2] & 15, d[1] & 15, d[3]};  // x, z, y, palette
    for (s32 value : fields)
        for (int shift = 0; shift < 32; shift += 8)
            file.push_back(u8(u32(value) >> shift));
    file.insert(file.end(), rest, rest + restSize);
    return file;
}

// Meshed once with the builder settings the description gives, then drawn
// as the scene draws a model (centred, turned).
void meshModel(VoxelObject& model, u8 settings)
{
    const core::vector3di size(model.sizeX, model.sizeY, model.sizeZ);
    const core::vector3df zero(0, 0, 0);
    CubeMeshBuffer mesh;
    CubeMeshBuilder builder;
    builder.centred = settings & 1;
    builder.heightShading = settings & 2;
    builder.keepFrontSlice = settings & 4;
    builder.addVolume(zero, zero, size, size, model.cells, model.palette, mesh, kAllFaces,
                      model.paletteSize);
    checkMesh(mesh);
    if (builder.keepFrontSlice)
        broken("keepFrontSlice outlived its call");
    model.builder.centred = true;
    model.drawAt(gDriver, core::vector3df(20, 10, 30), core::vector3df(0, 33, 0), windowAt(0, 0));
    checkMesh(model);
}

void buildTerrain(const uint8_t* d, const uint8_t* rest, size_t restSize)
{
    const bool extra = d[7] & 0x80;
    const s32 sizeX = 16 * (d[4] % 21) + (extra ? d[7] & 15 : 0);
    const s32 sizeZ = 16 * (d[5] % 21) + (extra ? (d[7] >> 4) & 7 : 0);
    const s32 sizeY = 16 * (d[6] % 5);
    // A terrain too large to draw here gets its sizes alone: the tree is
    // cut from the sizes, and no cells means no crop to copy.
    VoxelMapObject terrain;
    const bool drawn = s64(sizeX) * sizeY * sizeZ <= kLargestDrawnTerrain;
    if (drawn)
        terrain.allocateVolume(sizeX, sizeY, sizeZ, 4);
    else
    {
        terrain.sizeX = sizeX;
        terrain.sizeY = sizeY;
        terrain.sizeZ = sizeZ;
    }
    if (drawn && restSize > 0 && sizeY > 0)
        for (s32 z = 0; z < sizeZ; ++z)
            for (s32 x = 0; x < sizeX; ++x)
            {
                const s32 height = rest[size_t(x + sizeX * z) % restSize] % (sizeY + 1);
                for (s32 y = 0; y < height; ++y)
                    terrain.cells[x + sizeX * (z + sizeZ * y)] = u8(1 + (x + y) % 4);
            }
    terrain.builder.heightShading = true;
    terrain.buildTree();
    checkWholeTree(terrain);
    if (!drawn)
        return;
    gDriver->beginScene(true, true, video::SColor(0xFF000000));
    terrain.render(gDriver, windowAt(f32(sizeX) - 100 - d[41] % 64, f32(d[42] % 7)));
    gDriver->endScene();
    checkWholeTree(terrain);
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
    if (size < kDescriptionBytes)
        return 0;
    const uint8_t* rest = data + kDescriptionBytes;
    const size_t restSize = size - kDescriptionBytes;

    const std::vector<u8> file = modelFile(data, rest, restSize);
    VoxelObject model;
    if (!loadBytes(model, file.data(), file.size()))
        broken("a small model's file was refused");
    meshModel(model, data[40] >> 5);

    s32 widths[8];
    for (int i = 0; i < 8; ++i)
        widths[i] = s32(read32(data + 8 + 4 * i) & 0x7FFFFFFFu);
    const s16 scrollX = s16(u16(data[41]) | (u16(data[42]) << 8));
    drawModelRow(widths, f32(scrollX), &model, 1u << (data[40] & 7));

    buildTerrain(data, rest, restSize);
    return 0;
}
