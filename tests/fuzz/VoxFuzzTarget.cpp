// Arbitrary bytes as a MagicaVoxel .vox file: the reader, the scene
// flattening and the conversion to the demo's volume, as `vxo import` runs
// them. The sanitizers catch bad memory accesses and undefined behaviour;
// the checks below catch results that stay inside the arrays but are wrong.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/VoxFile.h"

using namespace irr;

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// A refusal is one short line: text from the file in it is escaped and cut.
void requireOneShortLine(const std::string& error)
{
    require(!error.empty() && error.size() < 300);
    for (char byte : error)
        require(byte >= 32 && byte < 127);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VoxFile file;
    std::string error;
    if (!parseVox(data, size, file, error))
    {
        requireOneShortLine(error);
        return 0;
    }
    for (const VoxModel& model : file.models)
    {
        require(model.sizeX >= 1 && model.sizeX <= 256 && model.sizeY >= 1 && model.sizeY <= 256 &&
                model.sizeZ >= 1 && model.sizeZ <= 256);
        require(model.voxels.size() % 4 == 0);
    }
    VoxGrid grid;
    if (!flattenVox(file, grid, error))
    {
        requireOneShortLine(error);
        return 0;
    }
    require(s64(grid.sizeX) * grid.sizeY * grid.sizeZ <= kVoxMaxFlatCells);
    require(grid.cells.size() == size_t(grid.sizeX) * grid.sizeY * grid.sizeZ);
    const size_t voxels = grid.voxels;
    const PlainVolume volume = voxGridToVolume(file, grid);
    const size_t colours = volume.palette.size();
    size_t solid = 0;
    for (u8 cell : volume.cells)
    {
        require(cell <= colours);
        solid += cell != 0;
    }
    require(solid == voxels);
    return 0;
}
