/*
 * Builds voxel models in memory from formulas and a fixed seed, two as the bytes of a .vox file
 * and one as a PlainVolume. The .vox makers append finished chunks to one buffer, and voxFileOf
 * wraps it last because the main chunk's header holds the buffer's length. Chunk order matters:
 * shape nodes refer to a model by its position among the SIZE and XYZI pairs.
 */
#include "ModelMaking.h"

#include <cmath>
#include <random>
#include <string>

using namespace irr;

namespace {

void putU32(std::vector<u8>& out, u32 v)
{
    // Lowest byte first, whatever the machine's own byte order: 150 becomes 150, 0, 0, 0.
    for (int s = 0; s < 32; s += 8)
        out.push_back(u8(v >> s));
}

void putText(std::vector<u8>& out, const std::string& s)
{
    putU32(out, u32(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

// Reads exactly four characters from id. The second length, that of the children, is fixed at 0,
// so a chunk with children needs its header written by hand, as voxFileOf does.
void putChunk(std::vector<u8>& out, const char* id, const std::vector<u8>& content)
{
    out.insert(out.end(), id, id + 4);
    putU32(out, u32(content.size()));
    putU32(out, 0);
    out.insert(out.end(), content.begin(), content.end());
}

// A .vox file (version 150) whose main chunk holds children.
std::vector<u8> voxFileOf(const std::vector<u8>& children)
{
    std::vector<u8> file = {'V', 'O', 'X', ' '};
    putU32(file, 150);
    file.insert(file.end(), {'M', 'A', 'I', 'N'});
    putU32(file, 0);
    putU32(file, u32(children.size()));
    file.insert(file.end(), children.begin(), children.end());
    return file;
}

} // namespace

std::vector<u8> makeVoxScene()
{
    std::mt19937 random(15);
    const int models = 300;
    std::vector<u8> children;
    for (int m = 0; m < models; ++m)
    {
        // Gives 24 to 40. All draws share one generator, so an added or removed draw changes every
        // later model and placement too.
        const int side = 24 + int(random() % 17);
        std::vector<u8> size, voxels;
        putU32(size, u32(side));
        putU32(size, u32(side));
        putU32(size, u32(side));
        const double r = side * 0.5;
        std::vector<u8> cells;
        u32 count = 0;
        for (int z = 0; z < side; ++z)
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                {
                    const double dx = x + 0.5 - r, dy = y + 0.5 - r, dz = z + 0.5 - r;
                    // The distance test comes first, so cells outside the ball use up no draw;
                    // about 9 in 20 of those inside are kept.
                    if (dx * dx + dy * dy + dz * dz < r * r * 0.95 && random() % 20 < 9)
                    {
                        cells.insert(cells.end(), {u8(x), u8(y), u8(z), u8(1 + random() % 200)});
                        ++count;
                    }
                }
        // The count precedes the cells but is known only after the loop, hence the separate cells
        // buffer.
        putU32(voxels, count);
        voxels.insert(voxels.end(), cells.begin(), cells.end());
        putChunk(children, "SIZE", size);
        putChunk(children, "XYZI", voxels);
    }
    // Node 0 transform -> node 1 group -> per model a transform and a shape.
    std::vector<u8> node;
    // Leaves its bytes in the shared node buffer, so whoever fills node next must clear it first.
    auto transform = [&](s32 id, s32 child, int rotation, int tx, int ty, int tz) {
        node.clear();
        putU32(node, u32(id));
        putU32(node, 0);
        putU32(node, u32(child));
        putU32(node, u32(-1));
        putU32(node, 0);
        putU32(node, 1);
        // The number of key and value pairs that follow; it must change if a pair is added.
        putU32(node, 2);
        putText(node, "_r");
        putText(node, std::to_string(rotation));
        putText(node, "_t");
        putText(node, std::to_string(tx) + " " + std::to_string(ty) + " " + std::to_string(tz));
        putChunk(children, "nTRN", node);
    };
    transform(0, 1, 4, 0, 0, 0);
    node.clear();
    putU32(node, 1);
    putU32(node, 0);
    putU32(node, u32(models));
    // Transforms take even ids and shapes the odd id after: model 299 has 600 and 601. The loop
    // below must use the same formulas.
    for (int m = 0; m < models; ++m)
        putU32(node, u32(2 + 2 * m));
    putChunk(children, "nGRP", node);
    const int rotations[4] = {4, 17, 40, 98};  // identity and three turns
    for (int m = 0; m < models; ++m)
    {
        // Offsets run from -108 to 107; half the largest side, 20, on top of that stays within 128
        // of the origin.
        transform(2 + 2 * m, 3 + 2 * m, rotations[m % 4], int(random() % 216) - 108,
                  int(random() % 216) - 108, int(random() % 216) - 108);
        node.clear();
        putU32(node, u32(3 + 2 * m));
        putU32(node, 0);
        putU32(node, 1);
        putU32(node, u32(m));
        putU32(node, 0);
        putChunk(children, "nSHP", node);
    }
    return voxFileOf(children);
}

std::vector<u8> makeVoxBlob()
{
    // Semi-axes of 100 by 100 cells across and 48 up: about two million
    // cells inside. File axes: z is up.
    const int sideX = 200, sideY = 200, sideZ = 96;
    std::vector<u8> size, voxels, cells;
    putU32(size, u32(sideX));
    putU32(size, u32(sideY));
    putU32(size, u32(sideZ));
    u32 count = 0;
    for (int z = 0; z < sideZ; ++z)
        for (int y = 0; y < sideY; ++y)
            for (int x = 0; x < sideX; ++x)
            {
                const double dx = (x + 0.5 - 100) / 100, dy = (y + 0.5 - 100) / 100,
                             dz = (z + 0.5 - 48) / 48;
                if (dx * dx + dy * dy + dz * dz >= 1.0)
                    continue;
                // The band steps every 4 layers and each 16-cell tile shifts it by 0 to 2. At x =
                // y = 100, z = 50 it is 12 + (6 + 6) % 3 = 12, stored as 13, since 0 is kept for
                // empty.
                const int band = (z / 4 + ((x / 16 + y / 16) % 3)) % 40;
                cells.insert(cells.end(), {u8(x), u8(y), u8(z), u8(1 + band)});
                ++count;
            }
    putU32(voxels, count);
    voxels.insert(voxels.end(), cells.begin(), cells.end());
    std::vector<u8> children;
    putChunk(children, "SIZE", size);
    putChunk(children, "XYZI", voxels);
    return voxFileOf(children);
}

PlainVolume makeShapedModel(s32 sizeX, s32 sizeY, s32 sizeZ)
{
    PlainVolume volume;
    volume.sizeX = sizeX;
    volume.sizeY = sizeY;
    volume.sizeZ = sizeZ;
    // Widened before multiplying, as 2048 cubed would overflow 32 bits.
    volume.cells.assign(size_t(sizeX) * size_t(sizeY) * size_t(sizeZ), 0);
    for (int c = 0; c < 16; ++c)
        volume.palette.push_back(video::SColor(255, u32(40 + 13 * c), u32(200 - 9 * c), u32(90 + 7 * c)));
    // An egg with ridges round it and bands of colour up it.
    for (s32 y = 0; y < sizeY; ++y)
        for (s32 z = 0; z < sizeZ; ++z)
            for (s32 x = 0; x < sizeX; ++x)
            {
                const double dx = (x + 0.5) / sizeX - 0.5, dy = (y + 0.5) / sizeY - 0.5,
                             dz = (z + 0.5) / sizeZ - 0.5;
                // Forty ridges round the y axis, moving the squared radius between 0.22 and 0.28;
                // where it passes 0.25 the box can cut the ridge off.
                const double ridge = 0.03 * std::sin(40.0 * std::atan2(dz, dx));
                if (dx * dx + dy * dy + dz * dz < 0.25 + ridge)
                    volume.at(x, y, z) = u8(1 + (y / 6 + (x / 9) % 2) % 16);
            }
    return volume;
}
