#pragma once
// Tiny voxel volumes built in memory, and the quads of a mesh read back as
// plain records, for the tests of the volume, the cube buffers and the
// mesher.

#include <cstdio>
#include <string>
#include <vector>
#include <irrlicht.h>

#include "VxoWriter.h"
#include "volume/PlainVolume.h"
#include "voxel/CubeMesh.h"
#include "voxel/VoxelMapObject.h"
#include "voxel/VoxelObject.h"

// A plain volume built cell by cell, in the program's cell order (x
// fastest, then z, then y), all cells empty until set; palette entry i is a
// colour of its own, so a face's colour tells which value it was drawn from.
struct TinyVolume : PlainVolume
{
    TinyVolume(irr::s32 sizeX, irr::s32 sizeY, irr::s32 sizeZ, irr::s32 paletteSize = 255);

    TinyVolume& set(irr::s32 x, irr::s32 y, irr::s32 z, irr::u8 value);
    // Sets the box [x0, x1) by [y0, y1) by [z0, z1).
    TinyVolume& fill(irr::s32 x0, irr::s32 y0, irr::s32 z0, irr::s32 x1, irr::s32 y1, irr::s32 z1,
                     irr::u8 value);
    // The value, or 0 outside the volume.
    irr::u8 atOrEmpty(irr::s32 x, irr::s32 y, irr::s32 z) const;
    irr::core::vector3di size() const { return irr::core::vector3di(sizeX, sizeY, sizeZ); }

    // Copies the volume into the object (allocateVolume, then the arrays).
    void copyInto(VoxelObject& object) const;
};

// Sets every cell of the box [x0, x1) by [y0, y1) by [z0, z1) to value, in
// cells held in the program's order for a volume sizeX wide and sizeZ deep.
void fillBox(irr::u8* cells, irr::s32 sizeX, irr::s32 sizeZ, irr::s32 x0, irr::s32 y0, irr::s32 z0,
             irr::s32 x1, irr::s32 y1, irr::s32 z1, irr::u8 value);
// The same on the object's cells.
void fillBox(VoxelObject& object, irr::s32 x0, irr::s32 y0, irr::s32 z0, irr::s32 x1, irr::s32 y1,
             irr::s32 z1, irr::u8 value);

// The leaves of the terrain's chunk tree, in tree order; none without a tree.
std::vector<VoxelMapObjectNode*> terrainLeaves(const VoxelMapObject& terrain);
// Every node of the tree, the root first, each before its children.
std::vector<VoxelMapObjectNode*> chunkNodes(const VoxelMapObject& terrain);

// The colour TinyVolume gives to palette entry i: opaque, distinct for
// every i below 4096.
irr::video::SColor distinctColour(irr::s32 i);

// A volume of random values from 0 to maxValue, each cell solid with the
// given probability, from a fixed seed.
TinyVolume randomVolume(irr::u32 seed, irr::s32 sizeX, irr::s32 sizeY, irr::s32 sizeZ,
                        irr::u32 maxValue, double solidShare);

// One quad of a mesh: its four vertices and its six indices less the index
// of its first vertex.
struct MeshQuad
{
    irr::video::S3DVertex corner[4];
    irr::u32 index[6];
};

// The mesh's quads in the order they were appended. The mesh must hold
// whole quads: 4 vertices and 6 indices each, or 6 indices each whose
// quads share vertices (a lit terrain's); a quad of shared vertices whose
// indices are in neither of the mesher's orders is left out.
std::vector<MeshQuad> quadsOf(const CubeMeshBuffer& mesh);

// Which face direction a quad's normal says: a CubeFace bit, 0 if none.
irr::u32 faceOfNormal(const irr::core::vector3df& normal);

// A readable description of a vertex, for failure messages.
std::string describe(const irr::video::S3DVertex& vertex);

// Writes bytes into a temporary stream, rewound for reading; null if the
// system gives no temporary file.
FILE* streamOf(const std::vector<irr::u8>& bytes);
