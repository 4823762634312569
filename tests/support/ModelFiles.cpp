/*
 * Assembles small model files in memory and writes byte lists to disk. Both .vox scenes go through
 * nestedScene(), so they share one node graph and palette and differ only in the two models placed
 * in it.
 */
#include "ModelFiles.h"

#include <fstream>

PlainVolume solidBox(int sizeX, int sizeY, int sizeZ, irr::video::SColor stored)
{
    PlainVolume volume;
    volume.sizeX = sizeX;
    volume.sizeY = sizeY;
    volume.sizeZ = sizeZ;
    // Each factor is widened first, so the product is not computed in int.
    volume.cells.assign(size_t(sizeX) * size_t(sizeY) * size_t(sizeZ), 1);
    volume.palette = {stored};
    return volume;
}

bool writeBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

namespace {

Bytes model(int x, int y, int z, const std::vector<Voxel>& voxels)
{
    return joined({sizeChunk(x, y, z), voxelChunk(voxels)});
}

Bytes palette()
{
    std::vector<std::array<std::uint8_t, 4>> entries(256, {{0, 0, 0, 255}});
    // Colour indices count from 1: index 1 reads entries[0] and index 2 reads entries[1].
    entries[0] = {{std::uint8_t(kTurnedSceneRed.getRed()), 0, 0, 255}};
    entries[1] = {{0, 0, std::uint8_t(kTurnedSceneBlue.getBlue()), 255}};
    return paletteChunk(entries);
}

Bytes nestedScene(const Bytes& model0, const Bytes& model1)
{
    // Shapes name models by their order in the file, so model0 must precede model1. Node 0 leads
    // to group 1, which splits into 2 (shape 3, model 0) and 4, whose turn and move reach shape 9
    // through groups 5 and 7.
    return voxFile(200, joined({model0, model1, transformChunk(0, 1, 0, {}), groupChunk(1, {2, 4}),
                                transformChunk(2, 3, 0, {}), shapeChunk(3, {0}),
                                transformChunk(4, 5, 0, {{"_r", "84"}, {"_t", triple(10, 20, 30)}}),
                                groupChunk(5, {6}), transformChunk(6, 7, 0, {}), groupChunk(7, {8}),
                                transformChunk(8, 9, 0, {}), shapeChunk(9, {1}), palette()}));
}

// Coordinates are stored as single bytes, so no side may exceed 256.
std::vector<Voxel> block(int sx, int sy, int sz, std::uint8_t index)
{
    std::vector<Voxel> voxels;
    for (int z = 0; z < sz; ++z)
        for (int y = 0; y < sy; ++y)
            for (int x = 0; x < sx; ++x)
                voxels.push_back({{std::uint8_t(x), std::uint8_t(y), std::uint8_t(z), index}});
    return voxels;
}

} // namespace

Bytes turnedSceneVox()
{
    return nestedScene(model(1, 1, 1, {{{0, 0, 0, 1}}}), model(3, 4, 5, {{{2, 1, 0, 2}}}));
}

Bytes solidSceneVox(int side)
{
    // Integer halving: side 9 gives a second block of 9 by 4 by 9.
    return nestedScene(model(side, side, side, block(side, side, side, 1)),
                       model(side, side / 2, side, block(side, side / 2, side, 2)));
}
