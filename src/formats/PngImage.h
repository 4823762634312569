#pragma once
// PNG bytes held in memory decoded by the engine's PNG loader, once their
// header has passed checkPngHeader.

#include <cstddef>
#include <string>
#include <irrlicht.h>

// The picture of the PNG bytes, as the engine's image (the caller drops
// it); name (the file's path) names the engine's memory file. Null with a
// reason for bytes whose header checkPngHeader refuses with maxSide, or
// that do not decode to the size their header states.
irr::video::IImage* decodePngImage(irr::video::IVideoDriver* driver, irr::io::IFileSystem* files,
                                   const irr::u8* bytes, size_t size, const char* name,
                                   irr::u32 maxSide, std::string& error);
