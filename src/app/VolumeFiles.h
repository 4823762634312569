#pragma once
// A voxel file the user names, read into a plain volume: a VXO file, a
// .vox scene (flattened as `vxo import` flattens it) or a PNG heightmap
// (made into a terrain as `vxo heightmap` makes it). What a file is comes
// from its first bytes, not its name. The demo's --model and --map, the
// vxo tool's preview and the viewer read files through here.

#include <cstddef>
#include <string>
#include <vector>
#include <irrlicht.h>

#include "volume/PlainVolume.h"

enum class VolumeFileKind
{
    Vxo,      // "VXO"
    Vox,      // "VOX "
    Png,      // the PNG signature
    Unknown,  // none of these (or too short to tell)
};

// What the bytes begin with.
VolumeFileKind volumeFileKindOf(const irr::u8* bytes, size_t size);

// The terrain's height in cells when none is named for a heightmap.
const irr::s32 kDefaultImageHeight = 64;

// The most bytes a volume file may hold: more than the largest VXO file
// and any .vox scene that flattens within the limits.
const size_t kVolumeFileMaxBytes = size_t(1) << 30;

// Decodes a whole file held in memory into volume, its colours as stored;
// imageHeight (1 to 256) is the height of a heightmap's terrain. name names
// the engine's memory file for a PNG. False with a one-line reason (without
// the name) for anything that is no whole volume: a VXO file that ends
// early is refused here, where the demo's own data files read on with zeros.
bool decodeVolumeFile(const irr::u8* bytes, size_t size, const char* name, irr::s32 imageHeight,
                      PlainVolume& volume, std::string& error);

// The same on the regular file at path (a folder, a pipe or a device is
// refused without blocking).
bool readVolumeFile(const std::string& path, irr::s32 imageHeight, PlainVolume& volume,
                    std::string& error);

// Checks the file as readVolumeFile reads it and gives its sizes in sizes
// (its cells and colours where it had to decode them): a VXO file by its
// header and its length alone, so that a large map is not held twice at
// start-up. False with a one-line reason as readVolumeFile.
bool checkVolumeFile(const std::string& path, irr::s32 imageHeight, PlainVolume& sizes,
                     std::string& error);

// Reads at most kVolumeFileMaxBytes of the regular file at path; false with
// a one-line reason otherwise.
bool readRegularFileBytes(const std::string& path, std::vector<irr::u8>& bytes, std::string& error);

// The sizes a model and a map may have, in cells: a model 1 to 256 on every
// side; a map 16 to 4096 across (x and z, one chunk of the terrain at
// least) and 1 to 256 high, its cells within the VXO file's limit.
const irr::s32 kModelMaxSide = 256;
const irr::s32 kMapMinSide = 16;
const irr::s32 kMapMaxSide = 4096;
const irr::s32 kMapMaxHeight = 256;

// Empty when the volume's sizes suit a model (a map); else why not, as one
// line without the file's name.
std::string modelSizeRefusal(const PlainVolume& volume);
std::string mapSizeRefusal(const PlainVolume& volume);
