#pragma once
// Checks of the image files the engine is handed (the HUD font, the target
// texture) before it sees them: its loaders trust the sizes a file states,
// so a hostile file could make them write or read past their buffers. Each
// file is read once; the engine is then given the checked bytes.

#include <cstddef>
#include <string>
#include <vector>
#include <irrlicht.h>

// Largest width and height of a font sheet taken; the shipped one is 113 by 78.
const irr::s32 kLargestBmpSide = 8192;

// True when bytes are a BMP the engine reads safely: the "BM" magic, an
// info header of at least 40 bytes, one plane, 24 or 32 bits a pixel, no
// compression, a width and a height from 1 to kLargestBmpSide, and a data
// offset and a stated data size that put every pixel row inside the bytes.
// Otherwise false, with why saying what is wrong.
bool isReadableBmp(const irr::u8* bytes, size_t size, std::string& why);

// Largest width and height of a target texture taken: 4096 by 4096
// pixels of 32 bits are 64 MB once decoded, and far more than the 256 by
// 256 the ray caster writes. The file's header is checked before the
// engine decodes anything, so that a small file cannot make it decode
// gigabytes.
const irr::u32 kLargestTextureSide = 4096;

// True when path names a regular file holding a readable BMP, whose bytes
// are then in bytes; otherwise bytes are empty and one line on standard
// error names the path and the reason.
bool checkFontFile(const char* path, std::vector<irr::u8>& bytes);

// True when path names a regular file holding a PNG whose header is sound
// and states at most kLargestTextureSide pixels on a side, whose bytes are
// then in bytes; otherwise bytes are empty and one line on standard error
// names the path and the reason.
bool checkTextureFile(const char* path, std::vector<irr::u8>& bytes);
