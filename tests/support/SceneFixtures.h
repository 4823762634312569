#pragma once
// Fixtures for the scene and terrain tests: a private working directory
// with its own data/ folder, VXO files written into it, and volumes filled
// in memory.

#include <string>
#include <irrlicht.h>

#include "VolumeBuilder.h"
#include "voxel/VoxelObject.h"
#include "VxoWriter.h"

// Makes a fresh temporary folder the working directory; the previous one
// comes back and the folder is removed when the object goes.
class ScopedWorkingDirectory
{
public:
    ScopedWorkingDirectory();
    ~ScopedWorkingDirectory();
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

    // Writes volume as data/<name>, creating data/ when needed.
    void writeDataFile(const std::string& name, const PlainVolume& volume);
    // Writes raw bytes as data/<name>.
    void writeDataBytes(const std::string& name, const std::string& bytes);
    void removeDataFile(const std::string& name);

    std::string folder;
    std::string previous;
};

// A solid box of value 1 with a single palette entry.
PlainVolume makeBlockVolume(irr::s32 sizeX, irr::s32 sizeY, irr::s32 sizeZ);

// A terrain filled with value 1 up to (not including) layer height.
PlainVolume makeFlatTerrainVolume(irr::s32 sizeX, irr::s32 sizeY, irr::s32 sizeZ, irr::s32 height);

// Replaces the object's volume by a terrain solid up to layer height, with
// one palette entry.
void fillFlatTerrain(VoxelObject& object, irr::s32 sizeX, irr::s32 sizeY, irr::s32 sizeZ,
                     irr::s32 height);

// Which face directions the mesh holds, as CubeFace bits read from its
// normals (FACE_UNDERSIDE for faces looking down).
irr::u32 facesInMesh(const CubeMeshBuffer& mesh);

// The same vertices and indices, byte for byte.
bool sameMesh(const CubeMeshBuffer& a, const CubeMeshBuffer& b);
