#include "voxel/PaletteMerge.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace irr;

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

void replacePalette(VoxelObject* volume, const video::SColor* table, const video::SColor* stored,
                    s32 count)
{
    delete[] volume->palette;
    delete[] volume->storedPalette;
    volume->palette = new video::SColor[count];
    volume->storedPalette = new video::SColor[count];
    std::copy(table, table + count, volume->palette);
    std::copy(stored, stored + count, volume->storedPalette);
    volume->paletteSize = count;
}

} // namespace

PaletteMergePlan planPaletteMerge(const VoxelObject& grid, const VoxelObject& terrain)
{
    return planPaletteMerge(grid, terrain.palette, terrain.storedPalette, terrain.paletteSize);
}

PaletteMergePlan planPaletteMerge(const VoxelObject& grid, const video::SColor* terrainPalette,
                                  const video::SColor* terrainStored, s32 terrainPaletteSize)
{
    PaletteMergePlan plan;
    // The stored colours travel with the shown ones they lighten to.
    s32& count = plan.count;
    for (s32 i = 0; i < grid.paletteSize && count < kMergedPaletteMax; ++i)
    {
        plan.stored[count] = grid.storedPalette[i];
        plan.table[count++] = grid.palette[i];
    }
    for (s32 i = 0; i < terrainPaletteSize && count < kMergedPaletteMax; ++i)
    {
        const video::SColor colour = terrainPalette[i];
        if (std::find(plan.table, plan.table + count, colour) == plan.table + count)
        {
            plan.stored[count] = terrainStored[i];
            plan.table[count++] = colour;
        }
    }

    // Every cell of one value gets the same new value, so the search runs
    // once per value and each cell costs one lookup. Values the terrain's
    // palette does not name keep their number.
    for (s32 v = 0; v < 256; ++v)
        plan.renumber[v] = u8(v);
    const s32 named = std::min(terrainPaletteSize, 255);
    for (s32 v = 1; v <= named; ++v)
        plan.renumber[v] = tableValue(plan.table, count, terrainPalette[v - 1]);
    return plan;
}

void renumberTerrainCells(const PaletteMergePlan& plan, VoxelObject* terrain)
{
    // Where every value keeps its number the cells stay as they are: no
    // need to walk them, however large the terrain.
    bool keepsNumbers = true;
    for (s32 v = 1; v < 256; ++v)
        keepsNumbers = keepsNumbers && plan.renumber[v] == v;
    if (terrain->cells && !keepsNumbers)
    {
        const size_t cellCount =
            size_t(terrain->sizeX) * size_t(terrain->sizeY) * size_t(terrain->sizeZ);
        renumberCells(terrain->cells, cellCount, plan.renumber);
    }
}

void renumberCellValues(u8* cells, size_t count, const u8 (&renumber)[256])
{
    renumberCells(cells, count, renumber);
}

void takeMergedPalette(const PaletteMergePlan& plan, VoxelObject* grid, VoxelObject* terrain)
{
    replacePalette(grid, plan.table, plan.stored, plan.count);
    replacePalette(terrain, plan.table, plan.stored, plan.count);
}

void mergePalettes(VoxelObject* grid, VoxelObject* terrain)
{
    const PaletteMergePlan plan = planPaletteMerge(*grid, *terrain);
    renumberTerrainCells(plan, terrain);
    takeMergedPalette(plan, grid, terrain);
}
