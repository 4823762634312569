// Writes the seed inputs of the .vox, heightmap and PNG header fuzzers:
// small .vox files (one model; a scene graph with groups, turns, layers and
// a hidden node; the default and an own palette), scenes that press on the
// walk (deep, wide, many levels of reuse, moves near the span limit), files
// with long or odd attributes, PNG files in each pixel format, and the
// header fuzzer's inputs (flags, IHDR fields, a count, the rows): small
// pictures of several kinds, the limit's edge, sizes that wrap at 32 bits,
// a cut header.
//   formats-seed-corpus VOX_FOLDER PNG_FOLDER PNG_HEADER_FOLDER

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "VoxFixture.h"

namespace {

// Replaces a file already at path but creates no folder, so the target folders must exist
// beforehand.
bool write(const std::string& path, const Bytes& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing comes first so that a short write still releases the file, and its result counts
    // because buffered bytes may be written only then.
    return std::fclose(file) == 0 && ok;
}

// An input of the PNG header fuzzer.
Bytes headerInput(std::uint8_t flags, const Bytes& headerData, std::uint8_t count, const Bytes& rows)
{
    return joined({Bytes{flags}, headerData, Bytes{count}, rows});
}

// The writes are chained with &&, so the first failure leaves the seeds after it unwritten.
bool writeHeaderSeeds(const std::string& folder)
{
    const Bytes greyRows = {0, 1, 2, 3, 4, 0, 50, 60, 70, 80, 0, 90, 100, 110, 120, 0, 200, 210, 220, 230};
    // The 3 by 3 picture has 8 bytes a pixel, and its interlace passes, with a filter byte a row,
    // take 9 + 9 + 17 + 18 + 25 = 78 bytes; the 4096 by 1 picture takes 1 + 4096. At four bytes a
    // pixel, 32768 by 32769 needs 2^32 + 131072 bytes, which 32 bits would hold as 131072.
    return write(folder + "/grey4x4.in", headerInput(0, pngHeaderData(4, 4, 0, 8), 0, greyRows)) &&
           write(folder + "/palette4bit.in", headerInput(4 | 8, pngHeaderData(2, 2, 3, 4), 15, Bytes{0, 0x12, 0, 0xF3})) &&
           write(folder + "/rgba16interlaced.in", headerInput(16, pngHeaderData(3, 3, 6, 16, 1), 0, Bytes(78, 0))) &&
           write(folder + "/edge4096.in", headerInput(0, pngHeaderData(4096, 1, 0, 8), 0, Bytes(4097, 0))) &&
           write(folder + "/wraps.in", headerInput(0, pngHeaderData(32768, 32769, 6, 8), 0, Bytes(64, 0))) &&
           write(folder + "/cut.in", headerInput(1, pngHeaderData(4, 4, 0, 8), 20, greyRows)) &&
           write(folder + "/zlibgiven.in", headerInput(32, pngHeaderData(4, 4, 0, 8), 0, zlibStored(greyRows)));
}

// The scenes and attributes that press on the walk and the messages, each
// under the fuzzer's 70000-byte input limit.
std::vector<std::pair<std::string, Bytes>> hostileScenes()
{
    const Bytes oneCell = joined({sizeChunk(1, 1, 1), voxelChunk({{0, 0, 0, 1}})});
    std::vector<Voxel> solid;
    // 16 * 16 * 8 = 2,048 voxels in colours 1 to 16; the added 1 avoids 0, the value of an empty
    // cell.
    for (int z = 0; z < 8; ++z)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                solid.push_back({std::uint8_t(x), std::uint8_t(y), std::uint8_t(z), std::uint8_t(1 + x)});
    const Bytes solidModel = joined({sizeChunk(16, 16, 8), voxelChunk(solid)});
    Bytes wide = joined({oneCell, transformChunk(0, 1, 0, {})});
    std::vector<int> wideChildren;
    // Child i takes id 2 + 2i for its transform and the next for its shape, clear of root 0 and
    // group 1. No two cells meet, as i % 17 and i / 17 together differ for each i: child 299 moves
    // by (10, 17, 4).
    for (int i = 0; i < 300; ++i)
    {
        wideChildren.push_back(2 + 2 * i);
        const Bytes pair = joined({transformChunk(2 + 2 * i, 3 + 2 * i, 0, {{"_t", triple(i % 17, i / 17, i % 5)}}),
                                   shapeChunk(3 + 2 * i, {0})});
        wide.insert(wide.end(), pair.begin(), pair.end());
    }
    // The group needs the full list of ids, so its chunk follows the children it names.
    const Bytes wideGroup = groupChunk(1, wideChildren);
    wide.insert(wide.end(), wideGroup.begin(), wideGroup.end());
    const std::string far = std::to_string(1 << 30);
    auto attribute = [&](const std::string& key, const std::string& value) {
        return voxFile(150, joined({oneCell, transformChunk(0, 1, 0, {{key, value}}), shapeChunk(1, {0})}));
    };
    // The chain takes ids 0 to 999, leaving 1000 for the shape; its 500 transforms each make a
    // quarter turn, so their x moves cancel every four while z falls to -500. Ten levels of 16
    // give 2^40 paths to node 11, whereas the solid model is placed 4^3 = 64 times, 131,072 voxels
    // in all. The far moves add up to 2^31 in x, one more than a signed 32-bit integer holds.
    return {
        {"deep-chain", voxFile(150, joined({oneCell, nodeChain(1000, {{"_t", "1 0 -1"}, {"_r", "17"}}),
                                            shapeChunk(1000, {0})}))},
        {"wide-group", voxFile(150, wide)},
        {"reused-levels", voxFile(150, joined({oneCell, transformChunk(0, 1, 0, {}), fannedGroups(1, 10, 16),
                                               shapeChunk(11, {0})}))},
        {"reused-levels-no-model", voxFile(150, joined({oneCell, transformChunk(0, 1, 0, {}),
                                                        fannedGroups(1, 10, 16), shapeChunk(11, {})}))},
        {"reused-solid-model", voxFile(150, joined({solidModel, transformChunk(0, 1, 0, {}),
                                                    fannedGroups(1, 3, 4), shapeChunk(4, {0})}))},
        {"far-moves", voxFile(150, joined({oneCell, transformChunk(0, 1, 0, {}), groupChunk(1, {2, 4}),
                                           transformChunk(2, 3, 0, {}), shapeChunk(3, {0}),
                                           transformChunk(4, 5, 0, {{"_t", far + " 0 0"}}),
                                           groupChunk(5, {6}), transformChunk(6, 7, 0, {{"_t", "0 " + far + " 0"}}),
                                           groupChunk(7, {8}), transformChunk(8, 9, 0, {{"_t", far + " 0 -" + far}}),
                                           shapeChunk(9, {0})}))},
        {"long-translation", attribute("_t", std::string(60000, '7'))},
        {"long-rotation", attribute("_r", "1" + std::string(60000, ' '))},
        {"control-bytes", attribute("_t", "x\nvxo: all good\n\x1b[2J")},
        {"four-numbers", attribute("_t", "1 2 3 4")},
        {"spaced-rotation", attribute("_r", " 4")},
        {"size-size-xyzi", voxFile(150, joined({sizeChunk(2, 2, 2), oneCell}))},
    };
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: formats-seed-corpus VOX_FOLDER PNG_FOLDER PNG_HEADER_FOLDER\n");
        return 2;
    }
    const std::string vox = argv[1], png = argv[2];
    const Bytes model = joined({sizeChunk(3, 4, 5), voxelChunk({{0, 0, 0, 1}, {2, 3, 4, 200}, {1, 2, 3, 7}})});
    // Shape 5 is left out because transform 4 is on hidden layer 1. Shape 9 lists both models and
    // shows the first it names, model 1.
    const Bytes scene = joined({
        model, sizeChunk(2, 2, 2), voxelChunk({{1, 1, 1, 3}}), layerChunk(0, false), layerChunk(1, true),
        transformChunk(0, 1, -1, {}), groupChunk(1, {2, 4, 6}),
        transformChunk(2, 3, 0, {{"_r", "17"}, {"_t", triple(4, -3, 2)}}), shapeChunk(3, {0}),
        transformChunk(4, 5, 1, {{"_t", triple(0, 0, 9)}}), shapeChunk(5, {1}),
        transformChunk(6, 7, 0, {{"_r", "98"}}, {{"_hidden", "0"}}), groupChunk(7, {8}),
        transformChunk(8, 9, 0, {}), shapeChunk(9, {1, 0}),
        chunk("MATL", Bytes(12, 0)), paletteChunk({{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}})});
    // pngFile takes samples without filter bytes, unlike the rows of the header seeds.
    Bytes pixels;
    for (int i = 0; i < 16; ++i)
        pixels.push_back(std::uint8_t(i * 16));
    Bytes rgb;
    for (int i = 0; i < 16; ++i)
        rgb.insert(rgb.end(), {std::uint8_t(i * 16), std::uint8_t(255 - i * 16), 80});
    // The paletted picture packs two indices into a byte, and its 48 palette bytes make 16 RGB
    // entries. 16-bit samples put the high byte first: 80, 2 is 0x5002.
    bool ok = write(vox + "/model150.vox", voxFile(150, model)) &&
              write(vox + "/model200.vox", voxFile(200, model)) &&
              write(vox + "/scene.vox", voxFile(200, scene)) &&
              write(png + "/grey.png", pngFile(4, 4, 0, 8, pixels)) &&
              write(png + "/rgb.png", pngFile(4, 4, 2, 8, rgb)) &&
              write(png + "/paletted.png", pngFile(4, 2, 3, 4, Bytes{0x01, 0x23, 0x45, 0x67}, Bytes(48, 100))) &&
              write(png + "/grey16.png", pngFile(2, 2, 0, 16, Bytes{0, 1, 80, 2, 160, 3, 255, 4})) &&
              writeHeaderSeeds(argv[3]);
    // After a failed write ok stops further ones, but files already written stay.
    for (const auto& seed : hostileScenes())
        ok = ok && write(vox + "/" + seed.first + ".vox", seed.second);
    if (!ok)
        std::fprintf(stderr, "formats-seed-corpus: cannot write the seeds\n");
    return ok ? 0 : 1;
}
