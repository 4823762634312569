/*
 * Gives scene tests a temporary working directory with its own data/ folder, and supplies them
 * with volumes and mesh checks. The constructor enters the folder and the destructor returns to
 * the previous one, so nested objects must end in reverse order. Volumes are filled through
 * fillBox, as a PlainVolume ready to be written to disk or straight into a VoxelObject.
 */
#include "SceneFixtures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "TestFolder.h"

namespace fs = std::filesystem;
using namespace irr;

ScopedWorkingDirectory::ScopedWorkingDirectory()
{
    previous = fs::current_path().string();
    std::string pattern = testFile("scene-XXXXXX");
    // mkdtemp replaces the X's in the string itself, so it needs a writable buffer. A failure
    // throws before the working directory changes, leaving nothing to undo.
    if (!mkdtemp(&pattern[0]))
        throw std::runtime_error("cannot make a temporary folder");
    folder = pattern;
    fs::current_path(folder);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory()
{
    std::error_code ignored;
    // Leaves the folder before deleting it. The error_code overloads report failure without
    // throwing, which a destructor must not do.
    fs::current_path(previous, ignored);
    fs::remove_all(folder, ignored);
}

void ScopedWorkingDirectory::writeDataFile(const std::string& name, const PlainVolume& volume)
{
    fs::create_directories(fs::path(folder) / "data");
    const std::string path = (fs::path(folder) / "data" / name).string();
    if (!writeVxoFile(path.c_str(), volume))
        throw std::runtime_error("cannot write " + path);
}

void ScopedWorkingDirectory::writeDataBytes(const std::string& name, const std::string& bytes)
{
    fs::create_directories(fs::path(folder) / "data");
    const std::string path = (fs::path(folder) / "data" / name).string();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write " + path);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

void ScopedWorkingDirectory::removeDataFile(const std::string& name)
{
    // A name that doesn't exist is no error: fs::remove then just returns false.
    fs::remove(fs::path(folder) / "data" / name);
}

PlainVolume makeBlockVolume(s32 sizeX, s32 sizeY, s32 sizeZ)
{
    return makeFlatTerrainVolume(sizeX, sizeY, sizeZ, sizeY);
}

PlainVolume makeFlatTerrainVolume(s32 sizeX, s32 sizeY, s32 sizeZ, s32 height)
{
    PlainVolume volume;
    volume.sizeX = sizeX;
    volume.sizeY = sizeY;
    volume.sizeZ = sizeZ;
    volume.palette = paletteOfRGBA({120, 160, 80, 255});
    volume.cells.assign(size_t(sizeX) * size_t(sizeY) * size_t(sizeZ), 0);
    // fillBox checks no bounds, so the height is cut to sizeY here. A 4 by 8 by 4 volume with
    // height 3 gets 4 * 3 * 4 = 48 solid cells of 128; height 10 fills all 8 layers.
    fillBox(volume.cells.data(), sizeX, sizeZ, 0, 0, 0, sizeX, std::min(height, sizeY), sizeZ, 1);
    return volume;
}

// The height goes to fillBox uncut, so it must not exceed sizeY.
void fillFlatTerrain(VoxelObject& object, s32 sizeX, s32 sizeY, s32 sizeZ, s32 height)
{
    object.allocateVolume(sizeX, sizeY, sizeZ, 1);
    object.palette[0] = video::SColor(0xFF80C050);
    fillBox(object, 0, 0, 0, sizeX, height, sizeZ, 1);
}

irr::u32 facesInMesh(const CubeMeshBuffer& mesh)
{
    irr::u32 faces = 0;
    const irr::video::S3DVertex* v = static_cast<const irr::video::S3DVertex*>(mesh.vertexBuffer->pointer());
    for (irr::u32 i = 0; i < mesh.vertexCount; ++i)
    {
        const irr::core::vector3df& n = v[i].Normal;
        // Half a unit leaves room for rounding in axis-aligned normals. A normal such as (0.7,
        // 0.7, 0) would set two bits.
        if (n.Y > 0.5f) faces |= FACE_TOP;
        if (n.Y < -0.5f) faces |= FACE_UNDERSIDE;
        if (n.Z < -0.5f) faces |= FACE_FRONT;
        if (n.Z > 0.5f) faces |= FACE_BACK;
        if (n.X < -0.5f) faces |= FACE_LEFT;
        if (n.X > 0.5f) faces |= FACE_RIGHT;
    }
    return faces;
}

bool sameMesh(const CubeMeshBuffer& a, const CubeMeshBuffer& b)
{
    // The counts are compared first, so both memcmp lengths hold for either mesh. Equal quads in
    // another order count as different.
    return a.vertexCount == b.vertexCount && a.primitiveCount == b.primitiveCount &&
           std::memcmp(static_cast<const void*>(a.vertexBuffer->pointer()),
                       static_cast<const void*>(b.vertexBuffer->pointer()),
                       size_t(a.vertexCount) * sizeof(irr::video::S3DVertex)) == 0 &&
           std::memcmp(a.indexBuffer->pointer(), b.indexBuffer->pointer(),
                       size_t(a.primitiveCount) * 3 * sizeof(irr::u32)) == 0;
}
