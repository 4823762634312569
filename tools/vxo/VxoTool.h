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
// Reads a VXO file, or a .vox scene (known by its "VOX " at the start)
// flattened into one volume as `vxo import` makes it.
bool loadVolume(const char* path, PlainVolume& volume, std::string& error);

// Writes a VXO file (or any bytes) through a temporary file beside path,
// renamed over it at the end, so that a failed run leaves no file (and no
// half of one) behind. Only a new name or an existing regular file that is
// none of inputs is written (output/OutputPath.h); false with the reason
// otherwise.
bool writeVxoAtomically(const char* path, const PlainVolume& volume,
                        const std::vector<std::string>& inputs, std::string& reason);
bool writeBytesAtomically(const char* path, const std::vector<irr::u8>& bytes,
                          const std::vector<std::string>& inputs, std::string& reason);

// Checks before the work that the output may be written; false after one
// line on standard error when it may not.
bool checkOutput(const char* path, const std::vector<std::string>& inputs);
// "vxo: PATH: cannot write the file: REASON" on standard error.
void reportUnwritten(const char* path, const std::string& reason);

// Whole numbers (decimal digits only) and finite reals (digits, a point,
// an exponent, a leading minus) that must take the whole argument and lie
// in [low, high]; false otherwise: no sign, space or other character.
bool parseWholeNumber(const char* text, long low, long high, long& value);
bool parseReal(const char* text, double low, double high, double& value);

// The commands. Each returns the program's status: 0 done, 1 failed (one
// line on standard error), 2 wrong usage.
int runInfo(const char* path);
// FILE OUT.png [YAW [PITCH [SIZE]]]; lit: shaded by voxel/LightRule.h
int runPreview(int argc, char** argv, bool lit);
int runImport(const char* in, const char* out);
int runExport(const char* in, const char* out);
int runHeightmap(int argc, char** argv); // IN.png OUT.vxo [--height H] [--colors C.png]
int runMesh(int argc, char** argv);      // IN OUT.obj|.ply|.glb [--scale S] [--lit]
int runTurntable(int argc, char** argv); // IN OUT.gif|OUT.png [--frames N] [--size S] [--light]

// The engine's null-driver device, logging nothing, for reading and writing
// images; null after one line on standard error when there is none.
irr::IrrlichtDevice* openNullDevice();

// Prints the usage to standard error and returns 2.
int usageError(const char* reason);
