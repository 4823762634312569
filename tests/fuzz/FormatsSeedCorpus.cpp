// Writes the seed inputs of the .vox, heightmap and PNG header fuzzers:
// small .vox files (one model; a scene graph with groups, turns, layers and
// a hidden node; the default and an own palette), PNG files in each pixel
// format, and the header fuzzer's inputs (flags, IHDR fields, a count, the
// rows): small pictures of several kinds, the limit's edge, sizes that wrap
// at 32 bits, a cut header.
//   formats-seed-corpus VOX_FOLDER PNG_FOLDER PNG_HEADER_FOLDER

#include <cstdio>
#include <string>

#include "VoxFixture.h"

namespace {

bool write(const std::string& path, const Bytes& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

// An input of the PNG header fuzzer.
Bytes headerInput(std::uint8_t flags, const Bytes& headerData, std::uint8_t count, const Bytes& rows)
{
    return joined({Bytes{flags}, headerData, Bytes{count}, rows});
}

bool writeHeaderSeeds(const std::string& folder)
{
    const Bytes greyRows = {0, 1, 2, 3, 4, 0, 50, 60, 70, 80, 0, 90, 100, 110, 120, 0, 200, 210, 220, 230};
    return write(folder + "/grey4x4.in", headerInput(0, pngHeaderData(4, 4, 0, 8), 0, greyRows)) &&
           write(folder + "/palette4bit.in", headerInput(4 | 8, pngHeaderData(2, 2, 3, 4), 15, Bytes{0, 0x12, 0, 0xF3})) &&
           write(folder + "/rgba16interlaced.in", headerInput(16, pngHeaderData(3, 3, 6, 16, 1), 0, Bytes(78, 0))) &&
           write(folder + "/edge4096.in", headerInput(0, pngHeaderData(4096, 1, 0, 8), 0, Bytes(4097, 0))) &&
           write(folder + "/wraps.in", headerInput(0, pngHeaderData(32768, 32769, 6, 8), 0, Bytes(64, 0))) &&
           write(folder + "/cut.in", headerInput(1, pngHeaderData(4, 4, 0, 8), 20, greyRows)) &&
           write(folder + "/zlibgiven.in", headerInput(32, pngHeaderData(4, 4, 0, 8), 0, zlibStored(greyRows)));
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
    const Bytes scene = joined({
        model, sizeChunk(2, 2, 2), voxelChunk({{1, 1, 1, 3}}), layerChunk(0, false), layerChunk(1, true),
        transformChunk(0, 1, -1, {}), groupChunk(1, {2, 4, 6}),
        transformChunk(2, 3, 0, {{"_r", "17"}, {"_t", triple(4, -3, 2)}}), shapeChunk(3, {0}),
        transformChunk(4, 5, 1, {{"_t", triple(0, 0, 9)}}), shapeChunk(5, {1}),
        transformChunk(6, 7, 0, {{"_r", "98"}}, {{"_hidden", "0"}}), groupChunk(7, {8}),
        transformChunk(8, 9, 0, {}), shapeChunk(9, {1, 0}),
        chunk("MATL", Bytes(12, 0)), paletteChunk({{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}})});
    Bytes pixels;
    for (int i = 0; i < 16; ++i)
        pixels.push_back(std::uint8_t(i * 16));
    Bytes rgb;
    for (int i = 0; i < 16; ++i)
        rgb.insert(rgb.end(), {std::uint8_t(i * 16), std::uint8_t(255 - i * 16), 80});
    bool ok = write(vox + "/model150.vox", voxFile(150, model)) &&
              write(vox + "/model200.vox", voxFile(200, model)) &&
              write(vox + "/scene.vox", voxFile(200, scene)) &&
              write(png + "/grey.png", pngFile(4, 4, 0, 8, pixels)) &&
              write(png + "/rgb.png", pngFile(4, 4, 2, 8, rgb)) &&
              write(png + "/paletted.png", pngFile(4, 2, 3, 4, Bytes{0x01, 0x23, 0x45, 0x67}, Bytes(48, 100))) &&
              write(png + "/grey16.png", pngFile(2, 2, 0, 16, Bytes{0, 1, 80, 2, 160, 3, 255, 4})) &&
              writeHeaderSeeds(argv[3]);
    if (!ok)
        std::fprintf(stderr, "formats-seed-corpus: cannot write the seeds\n");
    return ok ? 0 : 1;
}
