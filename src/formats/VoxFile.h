#pragma once
// MagicaVoxel .vox files: the reader (from bytes in memory), the scene
// flattening into one grid, and the writer of a single-model file.
//
// A file is "VOX ", a 32-bit version, then chunks: a 4-byte id, the size of
// its content, the size of its children, the content, the children. MAIN
// holds the rest. Integers are little-endian. Coordinates here are the
// file's own: z is up.

#include <cstddef>
#include <map>
#include <string>
#include <vector>
#include <irrlicht.h>

#include "volume/PlainVolume.h"

// Largest model side a file may give, and the largest flattened grid.
const irr::s32 kVoxMaxModelSide = 256;
const irr::s64 kVoxMaxFlatCells = irr::s64(1) << 28;

// What walking one scene graph may cost: node visits (a node reused by
// several parents is visited once through each), models placed, and their
// voxels summed over the placements. A real scene stays far below each; a
// small file whose groups name each other many times would not.
const irr::u64 kVoxMaxNodeVisits = irr::u64(1) << 22;
const irr::u64 kVoxMaxPlacements = irr::u64(1) << 20;
const irr::u64 kVoxMaxPlacedVoxels = irr::u64(1) << 26;

// One SIZE + XYZI pair.
struct VoxModel
{
    irr::s32 sizeX = 0, sizeY = 0, sizeZ = 0;
    std::vector<irr::u8> voxels;  // 4 bytes per voxel: x, y, z, colour index (1 to 255)
};

enum class VoxNodeKind { Transform, Group, Shape };

// A node of the scene graph, as far as the flattening needs it.
struct VoxNode
{
    VoxNodeKind kind = VoxNodeKind::Group;
    bool hidden = false;            // "_hidden" "1" in the node's attributes
    irr::s32 layer = -1;            // transform: its layer id
    irr::u8 rotation = 4;           // transform, frame 0: packed "_r" (4 is no turn)
    irr::s32 translation[3] = {0, 0, 0};  // transform, frame 0: "_t"
    std::vector<irr::s32> children; // transform: one; group: its list
    irr::s32 model = -1;            // shape: its first model
};

struct VoxFile
{
    irr::s32 version = 0;
    std::vector<VoxModel> models;
    bool hasPalette = false;        // an RGBA chunk was present
    irr::u32 palette[256];          // colour of index i as 0xAABBGGRR; [0] unused
    std::map<irr::s32, VoxNode> nodes;   // by node id; 0 is the root
    std::map<irr::s32, bool> layerHidden;  // by layer id
    size_t chunks = 0;                   // chunks read, MAIN included
};

// The format's palette for files without an RGBA chunk, as 0xAABBGGRR.
extern const irr::u32 kVoxDefaultPalette[256];

// Parses a whole file. False with a one-line reason when anything is out of
// place; out is then unspecified.
bool parseVox(const irr::u8* bytes, size_t size, VoxFile& out, std::string& error);

// The scene's visible cells in one grid, in file axes (z up).
struct VoxGrid
{
    irr::s32 sizeX = 0, sizeY = 0, sizeZ = 0;
    std::vector<irr::u8> cells;     // colour index or 0; x fastest, then y, then z
    size_t voxels = 0;              // cells that are not 0
};

// Places every visible model of frame 0, shifted so that the smallest
// placed cell is at 0 and sized to the placed cells' extent. A file with
// no scene graph gives its first model as it is, in the box its SIZE
// states. False with a reason for a graph with a loop, a missing node or
// model, a walk past the limits above, or a grid over kVoxMaxFlatCells
// (in all or along one axis).
bool flattenVox(const VoxFile& file, VoxGrid& grid, std::string& error);

// The rotation byte as a matrix: row r has its one entry, +1 or -1, in
// column columns[r] with sign signs[r]. False for a byte that names a
// column twice or one above 2.
bool decodeVoxRotation(irr::u8 packed, int columns[3], int signs[3]);

// A version-150 file holding one model (SIZE, XYZI) and the palette.
// voxels as in VoxModel; palette as 0xAABBGGRR words, [0] unused.
std::vector<irr::u8> encodeVox(irr::s32 sizeX, irr::s32 sizeY, irr::s32 sizeZ,
                               const std::vector<irr::u8>& voxels, const irr::u32 palette[256]);

// The grid as the demo's volume: the file's (x, y, z up) become the demo's
// (x, z, y up); the colour indices in use become values 1, 2, ... in index
// order, their palette entries the file's colours, bytes unchanged. The
// grid's cells are taken over.
PlainVolume voxGridToVolume(const VoxFile& file, VoxGrid& grid);
