#pragma once
// Checks of the image files the engine is handed (the HUD font, the target
// texture) before it sees them: its loaders trust the sizes a file states,
// so a hostile file could make them write or read past their buffers.

#include <cstddef>
#include <string>
#include <irrlicht.h>

// Largest width and height of a font sheet taken; the shipped one is 113 by 78.
const irr::s32 kLargestBmpSide = 8192;

// True when bytes are a BMP the engine reads safely: the "BM" magic, an
// info header of at least 40 bytes, one plane, 24 or 32 bits a pixel, no
// compression, a width and a height from 1 to kLargestBmpSide, and a data
// offset and a stated data size that put every pixel row inside the bytes.
// Otherwise false, with why saying what is wrong.
bool isReadableBmp(const irr::u8* bytes, size_t size, std::string& why);

// True when path names a regular file holding a readable BMP; otherwise
// one line on standard error names the path and the reason.
bool checkFontFile(const char* path);

// True when path names a regular file (the engine's PNG reader checks the
// contents itself); otherwise one line on standard error says why.
bool checkTextureFile(const char* path);
