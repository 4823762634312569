/*
 * Prints a description of a voxel file on standard output, choosing the format by the file's first
 * bytes. A VXO file is decoded and its palette, cell values and drawing cost are tallied; a .vox
 * file is parsed and flattened, and its models, scene nodes and colours are tallied. Both paths
 * finish decoding before the first line is printed, so a file that cannot be read gives one line
 * on standard error and no half description.
 */
#include "VxoTool.h"

#include <cstdio>
#include <cstring>

#include "formats/VoxFile.h"
#include "voxel/CubeMesh.h"
#include "voxel/VolumeMesh.h"
#include "voxel/VxoFile.h"

using namespace irr;

namespace {

// The faces a model shows (VoxelObject draws every direction but the
// bottom): those of solid cells whose neighbour is empty or outside.
u64 countVisibleFaces(const PlainVolume& v)
{
    // The bounds are tested before the lookup, because the neighbours asked for below can lie at
    // -1 or at the size itself.
    auto empty = [&v](int x, int y, int z) {
        return x < 0 || y < 0 || z < 0 || x >= v.sizeX || y >= v.sizeY || z >= v.sizeZ ||
               v.at(x, y, z) == 0;
    };
    // Each comparison adds 0 or 1. A lone cell counts 5; two cells side by side along x hide one
    // face each and count 4 + 4 = 8.
    u64 faces = 0;
    for (int y = 0; y < v.sizeY; ++y)
        for (int z = 0; z < v.sizeZ; ++z)
            for (int x = 0; x < v.sizeX; ++x)
                if (v.at(x, y, z) != 0)
                    faces += empty(x, y + 1, z) + empty(x - 1, y, z) + empty(x + 1, y, z) +
                             empty(x, y, z - 1) + empty(x, y, z + 1);
    return faces;
}

// The quads the greedy mesher makes of the volume drawn as a model.
u64 countGreedyQuads(const PlainVolume& v)
{
    // Returning 0 here is also what lets describeVxo leave out the ratio for a volume without
    // cells.
    if (v.cells.empty())
        return 0;
    std::vector<video::SColor> shown;
    for (const video::SColor& stored : v.palette)
        shown.push_back(vxoShownColor(stored));
    CubeMeshBuilder builder;
    builder.centred = true;
    CubeMeshBuffer mesh;
    const core::vector3di size(v.sizeX, v.sizeY, v.sizeZ);
    // The bottom is left out of the mask to match countVisibleFaces; with different sets of faces
    // the two totals could not be compared.
    builder.addVolume(core::vector3df(0, 0, 0), core::vector3df(0, 0, 0), size, size, v.cells.data(),
                      shown.data(), mesh, FACE_TOP | FACE_FRONT | FACE_BACK | FACE_LEFT | FACE_RIGHT,
                      s32(shown.size()));
    // Primitives are triangles here, two to a quad.
    return mesh.primitiveCount / 2;
}

int describeVxo(const char* path, const std::vector<u8>& bytes)
{
    PlainVolume v;
    std::string error;
    if (!decodeVxo(bytes, v, error))
    {
        std::fprintf(stderr, "vxo: %s: %s\n", path, error.c_str());
        return 1;
    }

    std::printf("file: %s\n", path);
    std::printf("size: %d x %d x %d (x, y, z), %zu cells\n", v.sizeX, v.sizeY, v.sizeZ, v.cells.size());
    const s32 paletteSize = s32(v.palette.size());
    std::printf("palette: %d entries\n", paletteSize);
    if (paletteSize > 0)
        std::printf("  value  stored r   g   b   a   lightened ARGB\n");
    for (s32 i = 0; i < paletteSize; ++i)
    {
        const video::SColor stored = v.palette[size_t(i)];
        // Row i is labelled i + 1 because cell value 0 means empty and has no palette entry: value
        // 1 uses entry 0.
        std::printf("  %5d  %10u %3u %3u %3u   0x%08X\n", i + 1, stored.getRed(), stored.getGreen(),
                    stored.getBlue(), stored.getAlpha(), vxoShownColor(stored).color);
    }

    // Cells are bytes, so 256 counters cover every index a cell can give, with or without a
    // palette entry.
    size_t counts[256] = {};
    for (u8 c : v.cells)
        ++counts[c];
    std::printf("cells per value:\n");
    // With a palette of 3 entries, value 3 is the last with a colour and value 4 is marked as
    // having none. Value 0 can never get that mark.
    for (int value = 0; value < 256; ++value)
        if (counts[value] > 0)
            std::printf("  %5d  %zu%s%s\n", value, counts[value], value == 0 ? " (empty)" : "",
                        value > paletteSize ? " (no palette entry)" : "");

    const u64 faces = countVisibleFaces(v);
    const u64 quads = countGreedyQuads(v);
    std::printf("drawn as a model: %llu visible faces, %llu greedy quads", (unsigned long long)faces,
                (unsigned long long)quads);
    // Guards the division, as a volume of empty cells has no quads. 8 faces in 5 quads would print
    // 1.60.
    if (quads > 0)
        std::printf(", %.2f faces per quad", double(faces) / double(quads));
    std::printf("\n");
    // What vxo mesh writes: the bottoms too, so the surface is closed.
    const size_t closedQuads = meshVolume(v, VolumeMeshSettings()).triangleCount() / 2;
    std::printf("as a closed mesh (vxo mesh): %zu greedy quads\n", closedQuads);
    return 0;
}

int describeVox(const char* path, const std::vector<u8>& bytes)
{
    VoxFile file;
    std::string error;
    VoxGrid grid;
    // Flattening is done up front although its result is printed last, so a scene that cannot be
    // flattened is reported before any output.
    if (!parseVox(bytes.data(), bytes.size(), file, error) || !flattenVox(file, grid, error))
    {
        std::fprintf(stderr, "vxo: %s: %s\n", path, error.c_str());
        return 1;
    }
    std::printf("file: %s\n", path);
    std::printf("version: %d\n", file.version);
    std::printf("models: %zu\n", file.models.size());
    bool used[256] = {};
    for (size_t m = 0; m < file.models.size(); ++m)
    {
        const VoxModel& model = file.models[m];
        std::printf("  %5zu  %d x %d x %d (x, y, z up), %zu voxels\n", m, model.sizeX, model.sizeY,
                    model.sizeZ, model.voxels.size() / 4);
        // A voxel takes four bytes and its colour value is the last, hence the start at 3 and the
        // step of 4. The marks come from the stored models, not from the flattened grid, and a
        // value shared by several models counts once.
        for (size_t i = 3; i < model.voxels.size(); i += 4)
            used[model.voxels[i]] = true;
    }
    size_t kinds[3] = {0, 0, 0};
    // The node kind is used directly as an index, so a kind added to VoxNodeKind needs a larger
    // array here.
    for (const auto& node : file.nodes)
        ++kinds[int(node.second.kind)];
    std::printf("scene nodes: %zu (%zu transforms, %zu groups, %zu shapes), %zu layers\n",
                file.nodes.size(), kinds[int(VoxNodeKind::Transform)], kinds[int(VoxNodeKind::Group)],
                kinds[int(VoxNodeKind::Shape)], file.layerHidden.size());
    int colours = 0;
    for (bool u : used)
        colours += u;
    std::printf("colours used: %d, from %s\n", colours,
                file.hasPalette ? "the file's palette" : "the default palette");
    std::printf("flattened: %d x %d x %d (x, y, z up), %zu voxels\n", grid.sizeX, grid.sizeY,
                grid.sizeZ, grid.voxels);
    return 0;
}

} // namespace

int runInfo(const char* path)
{
    std::vector<u8> bytes;
    std::string error;
    if (!readWholeFile(path, bytes, error))
    {
        std::fprintf(stderr, "vxo: %s: %s\n", path, error.c_str());
        return 1;
    }
    // The size is tested first so that memcmp never reads past a short file. Anything without the
    // mark, even an empty file, goes to the VXO decoder, which supplies the error.
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "VOX ", 4) == 0)
        return describeVox(path, bytes);
    return describeVxo(path, bytes);
}
