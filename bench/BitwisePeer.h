#pragma once
// A reference mesher for the benchmarks: the bitwise greedy way of meshing
// a volume, written plainly, to measure the face mesher against.
//
// The solid cells become rows of bits (one set along x, one along z), a
// slice's visible faces are one row AND-NOT its neighbour's, and the
// greedy merge walks the set bits: a face grows along its row while the
// next bit is set and the cell holds the same value, then across the rows
// while the whole span is set and equal, clearing the bits it takes. Quads
// come out packed into one 64-bit word each; toVertices turns them into
// engine vertices and 32-bit indices, as the face mesher writes them.
//
// It meshes the five faces a model shows (top, front, back, left, right),
// cells outside the volume counting as empty. Edges up to 512 cells.

#include <irrlicht.h>

#include <cstdint>
#include <vector>

class BitwisePeer
{
public:
    // The directions, in the packed quad's face field.
    enum Face : irr::u32 { Top, Front, Back, Left, Right };

    // A packed quad: bits 0-8 x, 9-17 y, 18-26 z of its first cell, 27-35
    // width - 1 (along the slice's columns: x, or z for left and right),
    // 36-44 height - 1 (along its rows: z for tops, y for the others),
    // 45-47 the face, 48-55 the value.
    struct Quad
    {
        irr::u32 x, y, z, width, height, face, value;
    };
    static Quad unpack(std::uint64_t packed);

    // Meshes the volume (cell (x, y, z) at x + sizeX * (z + sizeZ * y))
    // into quads(), replacing what it held.
    void mesh(const irr::u8* cells, irr::s32 sizeX, irr::s32 sizeY, irr::s32 sizeZ);
    const std::vector<std::uint64_t>& quads() const { return packedQuads; }

    // The quads as four vertices and six indices each, centred on the
    // origin as the face mesher centres a model: palette entry v - 1 for
    // value v, white beyond the palette, the sides darkened toward black.
    void toVertices(const irr::video::SColor* palette, irr::s32 paletteSize,
                    std::vector<irr::video::S3DVertex>& vertices, std::vector<irr::u32>& indices) const;

private:
    void fillSolidRows(const irr::u8* cells);
    template <Face F> void meshDirection(const irr::u8* cells);
    void mergeSlice(const irr::u8* sliceCells, size_t columnStep, size_t rowStep, irr::s32 width,
                    irr::s32 height, size_t words, std::uint64_t slicePart);

    irr::s32 size[3] = {0, 0, 0};
    size_t wordsX = 0, wordsZ = 0;
    std::vector<std::uint64_t> rowsAlongX;  // (y * sizeZ + z) * wordsX
    std::vector<std::uint64_t> rowsAlongZ;  // (y * sizeX + x) * wordsZ
    // The cells once more with z running fastest, (y * sizeX + x) * sizeZ + z,
    // so that left and right slices read their rows side by side.
    std::vector<irr::u8> cellsAlongZ;
    std::vector<std::uint64_t> sliceRows;   // one slice's visible faces
    std::vector<std::uint64_t> packedQuads;
};
