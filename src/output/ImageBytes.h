#pragma once
// An image encoded by the engine's own writers into memory instead of a
// file, so that it can be written as an output file (OutputFile.h).

#include <vector>

#include <irrlicht.h>

// Encodes image in the format the engine writes for a file named fileName
// (by its extension: ".png", ".bmp", ...). False when the engine has no
// writer for it or the writer fails.
bool encodeImage(irr::video::IVideoDriver* driver, irr::video::IImage* image, const char* fileName,
                 std::vector<irr::u8>& bytes);
