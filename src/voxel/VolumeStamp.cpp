#include "voxel/VolumeStamp.h"

#include <algorithm>
#include <cstring>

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
