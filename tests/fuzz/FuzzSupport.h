#pragma once
// What the fuzz targets share: the engine's null device, bytes as a stream,
// and the checks of a mesh and of the terrain's chunk tree. A check that
// fails prints what broke and aborts, which libFuzzer reports as a crash.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <irrlicht.h>

#include "voxel/CubeMesh.h"
#include "voxel/VoxelMapObject.h"
#include "voxel/VoxelObject.h"

extern irr::IrrlichtDevice* gDevice;
extern irr::video::IVideoDriver* gDriver;

const irr::u32 kAllFaces =
    FACE_TOP | FACE_FRONT | FACE_BACK | FACE_LEFT | FACE_RIGHT | FACE_BOTTOM;

[[noreturn]] void broken(const char* what);

// Creates gDevice and gDriver (the null driver, no log).
void startNullDevice();

// The bytes as a stream to read from.
FILE* openBytes(const uint8_t* data, size_t size);

// Reads the bytes into object as a VXO file.
bool loadBytes(VoxelObject& object, const uint8_t* data, size_t size);

// The counts agree with the engine buffers, every face is two triangles
// over four vertices, every index names one of them, every vertex is finite.
void checkMesh(CubeMeshBuffer& mesh);

// The leaves lie inside the (cropped) terrain, no inner node holds a mesh,
// and the leaves add up to the whole terrain where every halving of the
// spans is exact (an odd span halved loses a cell today).
void checkWholeTree(VoxelMapObject& terrain);

// The window of 128 by 64 by 128 cells at (x, 0, z).
irr::core::aabbox3df windowAt(irr::f32 x, irr::f32 z);
