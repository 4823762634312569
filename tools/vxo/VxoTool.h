#pragma once
// The vxo command-line tool: describes and previews VXO voxel files, and
// brings .vox models and heightmap images in (and models out).

#include <string>
#include <vector>
#include <irrlicht.h>

#include "volume/PlainVolume.h"

// Reads a whole file, from a pipe as well as from a disk.
bool readWholeFile(const char* path, std::vector<irr::u8>& bytes, std::string& error);

// Reads a VXO file with the program's decoder (voxel/VxoFile.h), its
// colours as stored. A file that ends before its palette or cells are
// complete is refused here, where the program reads on with zeros. On
// failure returns false with a one-line reason in error.
bool loadVxo(const char* path, PlainVolume& volume, std::string& error);
bool decodeVxo(const std::vector<irr::u8>& bytes, PlainVolume& volume, std::string& error);

// Writes a VXO file under a temporary name next to path, then renames it,
// so that a failed run leaves no file (and no half of one) behind.
bool writeVxoAtomically(const char* path, const PlainVolume& volume);
bool writeBytesAtomically(const char* path, const std::vector<irr::u8>& bytes);

// Whole numbers and finite reals that must take the whole argument and lie
// in [low, high]; false otherwise.
bool parseWholeNumber(const char* text, long low, long high, long& value);
bool parseReal(const char* text, double low, double high, double& value);

// The commands. Each returns the program's status: 0 done, 1 failed (one
// line on standard error), 2 wrong usage.
int runInfo(const char* path);
int runPreview(int argc, char** argv);   // FILE OUT.png [YAW [PITCH [SIZE]]]
int runImport(const char* in, const char* out);
int runExport(const char* in, const char* out);
int runHeightmap(int argc, char** argv); // IN.png OUT.vxo [--height H] [--colors C.png]

// The engine's null-driver device, logging nothing, for reading and writing
// images; null after one line on standard error when there is none.
irr::IrrlichtDevice* openNullDevice();

// Prints the usage to standard error and returns 2.
int usageError(const char* reason);
