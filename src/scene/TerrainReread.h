#pragma once
// A kept terrain's cells read again from its VXO file, as the scene held
// them after its first read: cropped to whole chunks and renumbered into
// the shared palette. The file stands in for a second copy of the cells:
// keeping one would fault in a second block of fresh memory as large as
// the terrain on its first visit, while the file's pages are most likely
// still in the system's cache.

#include <string>
#include <irrlicht.h>

class WorkerPool;

// Whether this system reads files at given places (rereadVxoCells works):
// elsewhere a keeper holds a copy of the cells instead.
extern const bool kVxoCellsRereadable;

// The first sizeX by sizeY by sizeZ cells of the VXO file at path (its
// cells at those coordinates, as buildTree's crop keeps them), renumbered
// by renumber, written into cells; cells the file lacks are 0, as a read
// gives them. The layers are read by the threads of pool, when given.
// False, with cells untouched, when the file cannot be opened or is no
// longer a VXO file whose crop to whole chunks has those sizes and whose
// palette has paletteSize entries.
bool rereadVxoCells(const std::string& path, irr::s32 sizeX, irr::s32 sizeY, irr::s32 sizeZ,
                    irr::s32 paletteSize, const irr::u8 (&renumber)[256], irr::u8* cells,
                    WorkerPool* pool);
