#pragma once
// The vxo command-line tool: describes and previews VXO voxel files, and
// brings .vox models and heightmap images in (and models out).

#include <string>
#include <vector>
#include <irrlicht.h>

// A VXO file read as stored, with what the reading found wrong with it.
struct LoadedVxo
{
    irr::s32 sizeX = 0, sizeY = 0, sizeZ = 0, paletteSize = 0;
    std::vector<irr::u8> paletteRGBA;    // as stored, 4 bytes per entry
    std::vector<irr::video::SColor> palette;  // as the program uses it
    std::vector<irr::u8> cells;          // x fastest, then z, then y

    irr::u8 at(int x, int y, int z) const { return cells[size_t(x + sizeX * (z + sizeZ * y))]; }
};

// Reads a whole file, from a pipe as well as from a disk.
bool readWholeFile(const char* path, std::vector<irr::u8>& bytes, std::string& error);

// Reads and checks a VXO file. The header goes through the program's own
// check (voxel/VxoFile.h) and the palette through its colour conversion;
// the rest is checked here, more strictly than the program's reader, which
// takes the bytes missing from a short file as 0: a file that ends inside
// its palette or cells is refused. On failure returns false with a one-line
// reason in error.
bool loadVxo(const char* path, LoadedVxo& volume, std::string& error);
bool decodeVxo(const std::vector<irr::u8>& bytes, LoadedVxo& volume, std::string& error);

// Writes a VXO file (or any bytes) through a temporary file beside path,
// renamed over it at the end, so that a failed run leaves no file (and no
// half of one) behind. Only a new name or an existing regular file that is
// none of inputs is written (output/OutputPath.h); false with the reason
// otherwise.
bool writeVxoAtomically(const char* path, irr::s32 sizeX, irr::s32 sizeY, irr::s32 sizeZ,
                        const std::vector<irr::u8>& paletteRGBA, const std::vector<irr::u8>& cells,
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
int runPreview(int argc, char** argv);   // FILE OUT.png [YAW [PITCH [SIZE]]]
int runImport(const char* in, const char* out);
int runExport(const char* in, const char* out);
int runHeightmap(int argc, char** argv); // IN.png OUT.vxo [--height H] [--colors C.png]

// The engine's null-driver device, logging nothing, for reading and writing
// images; null after one line on standard error when there is none.
irr::IrrlichtDevice* openNullDevice();

// Prints the usage to standard error and returns 2.
int usageError(const char* reason);
