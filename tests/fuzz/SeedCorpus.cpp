// Writes the fuzzer's starting inputs into a folder: the generated data
// files (the models and the glyph sheet whole, the heightmaps cut down to
// corners small enough to mesh), and hand-made files that each press on one
// edge of the reader, the mesher, the chunk tree or the palette merge.
//
//   vxo-seed-corpus DATA_FOLDER OUTPUT_FOLDER

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "VxoWriter.h"
#include "voxel/VxoFile.h"

namespace fs = std::filesystem;
using Bytes = std::vector<irr::u8>;

namespace {

bool writeBytes(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

Bytes readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void putField(Bytes& file, size_t at, irr::s32 value)
{
    for (int i = 0; i < 4; ++i)
        file[at + size_t(i)] = irr::u8(irr::u32(value) >> (8 * i));
}

// A whole file as stored, read with the program's decoder; false when it
// is not a VXO file or ends early.
bool decode(const Bytes& file, PlainVolume& volume)
{
    const VxoDecoded decoded = decodeVxo(file.data(), file.size());
    if (!decoded.check || decoded.missingBytes() > 0)
        return false;
    volume = decoded.volume();
    return true;
}

// The box of nx by ny by nz cells at the volume's first corner.
PlainVolume corner(PlainVolume& whole, irr::s32 nx, irr::s32 ny, irr::s32 nz)
{
    PlainVolume part;
    part.sizeX = std::min(nx, whole.sizeX);
    part.sizeY = std::min(ny, whole.sizeY);
    part.sizeZ = std::min(nz, whole.sizeZ);
    part.palette = whole.palette;
    for (irr::s32 y = 0; y < part.sizeY; ++y)
        for (irr::s32 z = 0; z < part.sizeZ; ++z)
            for (irr::s32 x = 0; x < part.sizeX; ++x)
                part.cells.push_back(whole.at(x, y, z));
    return part;
}

// A volume of the given size whose cell (x, y, z) is value(x, y, z).
template <class Value>
PlainVolume made(irr::s32 sx, irr::s32 sy, irr::s32 sz, irr::s32 colours, Value value)
{
    PlainVolume v;
    v.sizeX = sx;
    v.sizeY = sy;
    v.sizeZ = sz;
    for (irr::s32 i = 0; i < colours; ++i)
        v.palette.push_back(irr::video::SColor(255, irr::u8(37 * i), irr::u8(101 * i + 7), irr::u8(13 * i + 50)));
    v.cells.resize(size_t(sx) * size_t(sy) * size_t(sz));
    for (irr::s32 y = 0; y < sy; ++y)
        for (irr::s32 z = 0; z < sz; ++z)
            for (irr::s32 x = 0; x < sx; ++x)
                v.at(x, y, z) = irr::u8(value(x, y, z));
    return v;
}

// Only the 20 header bytes, with the given fields.
Bytes headerOnly(irr::s32 sx, irr::s32 sz, irr::s32 sy, irr::s32 colours)
{
    Bytes h = {'V', 'X', 'O', 0};
    h.resize(kVxoHeaderBytes);
    putField(h, 4, sx);
    putField(h, 8, sz);
    putField(h, 12, sy);
    putField(h, 16, colours);
    return h;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: vxo-seed-corpus DATA_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    const fs::path data = argv[1];
    const fs::path out = argv[2];
    std::error_code error;
    fs::create_directories(out, error);
    if (error)
    {
        std::fprintf(stderr, "cannot create %s: %s\n", out.c_str(), error.message().c_str());
        return 1;
    }
    int written = 0;
    bool ok = true;
    auto put = [&](const std::string& name, const Bytes& bytes) {
        ok = writeBytes(out / (name + ".vxo"), bytes) && ok;
        ++written;
    };

    // The generated files.
    const char* const models[] = {"cavity", "artilery", "soldier1", "tank1", "tank2",
                                  "tank3", "artilery2", "balista", "font"};
    for (const char* name : models)
    {
        const Bytes file = readBytes(data / (std::string(name) + ".vxo"));
        PlainVolume volume;
        if (!decode(file, volume))
        {
            std::fprintf(stderr, "%s/%s.vxo is missing or not a whole VXO file\n", data.c_str(), name);
            return 1;
        }
        put(std::string("data-") + name, file);
        // Cut inside the cells and inside the palette.
        put(std::string("data-") + name + "-cells-cut", Bytes(file.begin(), file.begin() + file.size() / 2));
        put(std::string("data-") + name + "-palette-cut", Bytes(file.begin(), file.begin() + kVxoHeaderBytes + 6));
    }
    // Whole heightmaps are far beyond what one run may mesh: their corners,
    // full height (the tree splits them in y), some not whole chunks wide.
    const irr::s32 corners[][3] = {{32, 64, 32}, {40, 64, 24}, {16, 64, 16}, {64, 33, 17}};
    for (int i = 1; i <= 4; ++i)
    {
        const std::string name = "hm" + std::to_string(i);
        PlainVolume volume;
        if (!decode(readBytes(data / (name + ".vxo")), volume))
        {
            std::fprintf(stderr, "%s/%s.vxo is missing or not a whole VXO file\n", data.c_str(), name.c_str());
            return 1;
        }
        const irr::s32* c = corners[i - 1];
        put("data-" + name + "-corner", encodeVxo(corner(volume, c[0], c[1], c[2])));
    }

    // Made by hand.
    auto one = [](irr::s32, irr::s32, irr::s32) { return 1; };
    auto checker = [](irr::s32 x, irr::s32 y, irr::s32 z) { return 1 + (x + y + z) % 2; };
    auto stripes = [](irr::s32 x, irr::s32, irr::s32) { return x % 3 == 2 ? 0 : 5; };
    put("full-64x16x64", encodeVxo(made(64, 16, 64, 3, one)));
    put("full-8x64x8", encodeVxo(made(8, 64, 8, 3, one)));
    put("checkerboard-64x64x1", encodeVxo(made(64, 64, 1, 2, checker)));
    put("runs-longer-than-31", encodeVxo(made(64, 2, 40, 6, stripes)));
    put("column-1x64x1", encodeVxo(made(1, 64, 1, 1, one)));
    put("just-too-wide-65", encodeVxo(made(65, 2, 2, 1, one)));
    put("values-above-the-palette", encodeVxo(made(8, 8, 8, 3, [](irr::s32 x, irr::s32 y, irr::s32 z) {
        return (x * 31 + y * 7 + z) % 256;
    })));
    put("values-above-31", encodeVxo(made(16, 16, 16, 255, [](irr::s32 x, irr::s32 y, irr::s32) {
        return 200 + (x + y) % 56;
    })));
    put("many-colours", encodeVxo(made(32, 8, 32, 1000, [](irr::s32 x, irr::s32, irr::s32 z) {
        return 1 + (x * 32 + z) % 255;
    })));
    put("no-palette-with-cells", encodeVxo(made(4, 4, 4, 0, one)));
    put("zero-sizes", headerOnly(0, 0, 0, 1));
    put("zero-width-tall", headerOnly(0, 1000, 1000, 0));
    put("largest-accepted", headerOnly(1 << 14, 1 << 14, 1, 0));
    put("2-to-30-cells", headerOnly(1024, 1024, 1024, 4));
    put("negative-size", headerOnly(-16, 16, 16, 1));
    put("palette-too-large", headerOnly(1, 1, 1, 65537));
    put("palette-size-negative", headerOnly(1, 1, 1, -1));
    put("largest-palette", headerOnly(1, 1, 1, 65536));
    put("header-one-short", [] { Bytes b = headerOnly(1, 1, 1, 0); b.pop_back(); return b; }());
    put("magic-only", Bytes{'V', 'X', 'O'});
    put("wrong-magic", [] { Bytes b = encodeVxo(made(2, 2, 2, 1, [](irr::s32, irr::s32, irr::s32) { return 1; }));
                            b[2] = 'Q'; return b; }());
    put("empty", Bytes{});
    put("trailing-bytes", [&] { Bytes b = encodeVxo(made(3, 3, 3, 2, checker)); b.insert(b.end(), 64, 0xAB); return b; }());
    if (!ok)
    {
        std::fprintf(stderr, "cannot write the seeds into %s\n", out.c_str());
        return 1;
    }
    std::printf("%d seeds in %s\n", written, out.c_str());
    return 0;
}
