#include "raycast/VolumeStamp.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace irr;

namespace {

// A row is copied sixteen cells at a time: a block of fixed length with
// pointers that cannot alias is what the compiler turns into a few vector
// instructions at the default optimisation level. A cell is only replaced
// where the source is solid, so both selects keep empty source cells
// transparent without a branch.
const s32 kBlock = 16;

inline void copyBlock(u8* __restrict to, const u8* __restrict from)
{
    for (s32 b = 0; b < kBlock; ++b)
        to[b] = from[b] ? from[b] : to[b];
}

inline void carveBlock(u8* __restrict to, const u8* __restrict from)
{
    for (s32 b = 0; b < kBlock; ++b)
        to[b] = from[b] ? u8(0) : to[b];
}

void copyRow(u8* to, const u8* from, s32 count)
{
    s32 x = 0;
    for (; x + kBlock <= count; x += kBlock)
        copyBlock(to + x, from + x);
    for (; x < count; ++x)
        to[x] = from[x] ? from[x] : to[x];
}

void carveRow(u8* to, const u8* from, s32 count)
{
    s32 x = 0;
    for (; x + kBlock <= count; x += kBlock)
        carveBlock(to + x, from + x);
    for (; x < count; ++x)
        to[x] = from[x] ? u8(0) : to[x];
}

// The source indices s, 0 <= s < count, whose destination offset + s lies
// in 0 .. size - 1. Worked in 64 bits so that no offset can overflow.
struct Span
{
    s64 begin, end;
};

Span clipSpan(s32 offset, s32 count, s32 size)
{
    const s64 begin = std::max<s64>(0, -s64(offset));
    const s64 end = std::min<s64>(count, s64(size) - s64(offset));
    return Span{begin, std::max(begin, end)};
}

} // namespace

void stampVolume(VoxelObject* destination, s32 offsetX, s32 offsetY, s32 offsetZ,
                 s32 extentX, s32 extentY, s32 extentZ, const u8* sourceCells,
                 s32 sourceSizeX, s32 sourceSizeY, s32 sourceSizeZ, bool carve)
{
    if (!destination->cells || !sourceCells)
        return;
    const Span xs = clipSpan(offsetX, std::min(extentX, sourceSizeX), destination->sizeX);
    const Span ys = clipSpan(offsetY, std::min(extentY, sourceSizeY), destination->sizeY);
    const Span zs = clipSpan(offsetZ, std::min(extentZ, sourceSizeZ), destination->sizeZ);
    const s32 rowLength = s32(xs.end - xs.begin);
    if (rowLength == 0)
        return;

    for (s64 g = ys.begin; g < ys.end; ++g)
    {
        const s64 y = offsetY + g;
        for (s64 i = zs.begin; i < zs.end; ++i)
        {
            const s64 z = offsetZ + i;
            const u8* from = sourceCells + (g * sourceSizeZ + i) * sourceSizeX + xs.begin;
            u8* to = destination->cells + (y * destination->sizeZ + z) * destination->sizeX +
                     (offsetX + xs.begin);
            if (carve)
                carveRow(to, from, rowLength);
            else
                copyRow(to, from, rowLength);
        }
    }
}

namespace {

// Copies count cells 16 at a time: a fixed-length copy is a pair of vector
// moves, where a call to memcpy for each short row would cost more than the
// row itself.
void copyCells(u8* to, const u8* from, s64 count)
{
    s64 x = 0;
    for (; x + kBlock <= count; x += kBlock)
        std::memcpy(to + x, from + x, kBlock);
    if (x < count)
        std::memcpy(to + x, from + x, size_t(count - x));
}

} // namespace

void clearAndStampVolume(VoxelObject* destination, s32 offsetX, s32 offsetY, s32 offsetZ,
                         s32 extentX, s32 extentY, s32 extentZ, const u8* sourceCells,
                         s32 sourceSizeX, s32 sourceSizeY, s32 sourceSizeZ)
{
    u8* cells = destination->cells;
    if (!cells)
        return;
    const s64 sizeX = destination->sizeX;
    const s64 rows = s64(destination->sizeY) * destination->sizeZ;
    Span xs{0, 0}, ys{0, 0}, zs{0, 0};
    if (sourceCells)
    {
        xs = clipSpan(offsetX, std::min(extentX, sourceSizeX), destination->sizeX);
        ys = clipSpan(offsetY, std::min(extentY, sourceSizeY), destination->sizeY);
        zs = clipSpan(offsetZ, std::min(extentZ, sourceSizeZ), destination->sizeZ);
    }
    if (xs.end == xs.begin || ys.end == ys.begin || zs.end == zs.begin)
    {
        std::memset(cells, 0, size_t(rows * sizeX));
        return;
    }

    // Destination rows and columns that receive source cells.
    const s64 firstY = offsetY + ys.begin, endY = offsetY + ys.end;
    const s64 firstZ = offsetZ + zs.begin, endZ = offsetZ + zs.end;
    const s64 firstX = offsetX + xs.begin, endX = offsetX + xs.end;
    const s64 sizeZ = destination->sizeZ;
    // Rows with nothing to copy, from row begin up to row end, in one fill.
    auto clearRows = [&](s64 begin, s64 end) {
        if (end > begin)
            std::memset(cells + begin * sizeX, 0, size_t((end - begin) * sizeX));
    };

    clearRows(0, firstY * sizeZ + firstZ);
    for (s64 y = firstY; y < endY; ++y)
    {
        if (y > firstY)
            clearRows((y - 1) * sizeZ + endZ, y * sizeZ + firstZ);
        const u8* sourceLayer = sourceCells + (y - offsetY) * sourceSizeZ * s64(sourceSizeX);
        for (s64 z = firstZ; z < endZ; ++z)
        {
            u8* row = cells + (y * sizeZ + z) * sizeX;
            const u8* from = sourceLayer + (z - offsetZ) * sourceSizeX + xs.begin;
            // Most windows cover whole rows: no call for an empty fill.
            if (firstX > 0)
                std::memset(row, 0, size_t(firstX));
            copyCells(row + firstX, from, endX - firstX);
            if (endX < sizeX)
                std::memset(row + endX, 0, size_t(sizeX - endX));
        }
    }
    clearRows((endY - 1) * sizeZ + endZ, rows);
}

namespace {

s32 squaredDistance(video::SColor a, video::SColor b)
{
    const s32 red = s32(a.getRed()) - s32(b.getRed());
    const s32 green = s32(a.getGreen()) - s32(b.getGreen());
    const s32 blue = s32(a.getBlue()) - s32(b.getBlue());
    return red * red + green * green + blue * blue;
}

// Number (1-based) of the first table entry equal to colour or, when there
// is none, of the nearest one; the first wins among equally near entries.
u8 tableValue(const video::SColor* table, s32 count, video::SColor colour)
{
    s32 best = 0;
    s32 bestDistance = -1;
    for (s32 j = 0; j < count; ++j)
    {
        if (table[j] == colour)
            return u8(j + 1);
        const s32 distance = squaredDistance(table[j], colour);
        if (bestDistance < 0 || distance < bestDistance)
        {
            best = j;
            bestDistance = distance;
        }
    }
    return u8(best + 1);
}

// Renumbers the cells two at a time through a table of every pair of
// values (each entry maps both bytes where they stand, whatever the byte
// order), eight cells to a group. A group equal to the one before (the
// ground below a terrain's surface repeats itself) reuses its result.
class PairRenumbering
{
public:
    explicit PairRenumbering(const u8 (&renumber)[256]) : pairs(size_t(1) << 16)
    {
        for (u32 pair = 0; pair < pairs.size(); ++pair)
            pairs[pair] = u16(renumber[pair & 0xFF] | (u32(renumber[pair >> 8]) << 8));
    }

    void renumberEight(u8* cells)
    {
        u64 eight;
        std::memcpy(&eight, cells, 8);
        if (eight == 0)
            return;
        if (eight != lastIn)
        {
            lastIn = eight;
            lastOut = u64(pairs[eight & 0xFFFF]) | (u64(pairs[(eight >> 16) & 0xFFFF]) << 16) |
                      (u64(pairs[(eight >> 32) & 0xFFFF]) << 32) | (u64(pairs[eight >> 48]) << 48);
        }
        std::memcpy(cells, &lastOut, 8);
    }

private:
    std::vector<u16> pairs;
    u64 lastIn = 0, lastOut = 0;
};

// Empty cells keep 0 and most of a terrain is air above the ground (a
// file's volume may even be all air beyond the few cells it holds), so
// sixty-four cells at a time are looked at first and skipped when all are
// empty.
void renumberCells(u8* cells, size_t count, const u8 (&renumber)[256])
{
    PairRenumbering renumbering(renumber);
    size_t c = 0;
    for (; c + 64 <= count; c += 64)
    {
        u64 words[8];
        std::memcpy(words, cells + c, 64);
        u64 any = 0;
        for (u64 word : words)
            any |= word;
        if (any == 0)
            continue;
        for (size_t b = 0; b < 64; b += 8)
            renumbering.renumberEight(cells + c + b);
    }
    for (; c + 8 <= count; c += 8)
        renumbering.renumberEight(cells + c);
    for (; c < count; ++c)
        cells[c] = renumber[cells[c]];
}

void replacePalette(VoxelObject* volume, const video::SColor* table, s32 count)
{
    delete[] volume->palette;
    volume->palette = new video::SColor[count];
    std::copy(table, table + count, volume->palette);
    volume->paletteSize = count;
}

} // namespace

void mergePalettes(VoxelObject* grid, VoxelObject* terrain)
{
    video::SColor table[kMergedPaletteMax];
    s32 count = 0;
    for (s32 i = 0; i < grid->paletteSize && count < kMergedPaletteMax; ++i)
        table[count++] = grid->palette[i];

    for (s32 i = 0; i < terrain->paletteSize && count < kMergedPaletteMax; ++i)
    {
        const video::SColor colour = terrain->palette[i];
        if (std::find(table, table + count, colour) == table + count)
            table[count++] = colour;
    }

    // Every cell of one value gets the same new value, so the search runs
    // once per value and each cell costs one lookup. Values the terrain's
    // palette does not name keep their number.
    u8 renumber[256];
    for (s32 v = 0; v < 256; ++v)
        renumber[v] = u8(v);
    const s32 named = std::min(terrain->paletteSize, 255);
    for (s32 v = 1; v <= named; ++v)
        renumber[v] = tableValue(table, count, terrain->palette[v - 1]);
    // Where every value keeps its number the cells stay as they are: no
    // need to walk them, however large the terrain.
    bool keepsNumbers = true;
    for (s32 v = 1; v <= named; ++v)
        keepsNumbers = keepsNumbers && renumber[v] == v;
    if (terrain->cells && !keepsNumbers)
    {
        const size_t cellCount =
            size_t(terrain->sizeX) * size_t(terrain->sizeY) * size_t(terrain->sizeZ);
        renumberCells(terrain->cells, cellCount, renumber);
    }

    replacePalette(grid, table, count);
    replacePalette(terrain, table, count);
}
