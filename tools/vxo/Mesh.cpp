/*
 * Writes a volume's surface as a mesh file in the format named by the output's extension. The
 * options, the extension and the output path are all checked before the volume is loaded, so a
 * wrong command line costs no work. The volume then goes through meshVolume, the chosen encoder
 * and the atomic write, with the mesh and the encoded bytes held in memory until the end.
 */
#include "VxoTool.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "formats/MeshFiles.h"
#include "formats/VoxFile.h"
#include "voxel/VolumeMesh.h"

using namespace irr;

namespace {

using MeshEncoder = bool (*)(const MeshArrays&, std::vector<u8>&, std::string&);

// The writer for the format OUT's extension names (in any case); null for
// any other.
MeshEncoder encoderFor(const char* out)
{
    const char* dot = std::strrchr(out, '.');
    // A slash after the last dot means the dot belongs to a directory: "out.d/model" has no
    // extension.
    if (!dot || std::strchr(dot, '/'))
        return nullptr;
    std::string extension;
    // The cast matters because tolower is undefined for negative values other than EOF, which a
    // plain char can hold.
    for (const char* c = dot + 1; *c; ++c)
        extension += char(std::tolower(static_cast<unsigned char>(*c)));
    if (extension == "obj")
        return encodeObj;
    if (extension == "ply")
        return encodePly;
    if (extension == "glb")
        return encodeGlb;
    return nullptr;
}

} // namespace

int runMesh(int argc, char** argv)
{
    // Both names are read without a look at argc, so the caller must pass at least two arguments.
    const char* in = argv[0];
    const char* out = argv[1];
    VolumeMeshSettings settings;
    bool scaleGiven = false;
    for (int a = 2; a < argc; ++a)
    {
        if (std::strcmp(argv[a], "--lit") == 0)
        {
            if (settings.lit)
                return usageError("--lit is given twice");
            settings.lit = true;
        }
        else if (std::strcmp(argv[a], "--scale") == 0)
        {
            double scale = 0;
            // A separate flag is needed because the value given may equal the default scale.
            if (scaleGiven)
                return usageError("--scale is given twice");
            if (a + 1 >= argc)
                return usageError("an option needs a value");
            // Stepping a here consumes the value, so the loop does not take it for an option next.
            if (!parseReal(argv[++a], 1e-6, 1e6, scale))
                return usageError("--scale must be a number from 0.000001 to 1000000");
            settings.scale = f32(scale);
            scaleGiven = true;
        }
        else
            return usageError("unknown option");
    }
    const MeshEncoder encode = encoderFor(out);
    if (!encode)
        return usageError("the mesh's name must end in .obj, .ply or .glb");
    if (!checkOutput(out, {in}))
        return 1;

    PlainVolume volume;
    std::string error;
    if (!loadVolume(in, volume, error))
    {
        std::fprintf(stderr, "vxo: %s: %s\n", in, error.c_str());
        return 1;
    }
    const MeshArrays mesh = meshVolume(volume, settings);
    // Stopping before the encoder leaves an existing output file untouched.
    if (mesh.indices.empty())
    {
        std::fprintf(stderr, "vxo: %s: the volume has no solid cell, so no mesh: nothing written\n", in);
        return 1;
    }
    std::vector<u8> bytes;
    if (!encode(mesh, bytes, error) || !writeBytesAtomically(out, bytes, {in}, error))
    {
        reportUnwritten(out, error);
        return 1;
    }
    const size_t quads = mesh.triangleCount() / 2;
    // The box is the whole volume's, empty margins included: 16 cells at scale 0.5 print as 8.
    std::printf("%s: %zu greedy quads (%zu triangles, %zu vertices) in a box of %g x %g x %g (x, y, z)\n", out,
                quads, mesh.triangleCount(), mesh.vertexCount(), double(volume.sizeX * settings.scale),
                double(volume.sizeY * settings.scale), double(volume.sizeZ * settings.scale));
    return 0;
}
