#include "formats/VoxFile.h"
#include "formats/VoxScene.h"

#include <algorithm>
#include <array>
#include <climits>

using namespace irr;

namespace {

// floor(odd / 2) for an odd number: odd - 1 is even, so the division is exact.
s64 floorHalf(s64 odd)
{
    return (odd - 1) / 2;
}

// Where cell p of the model lands: floor(R (p - pivot + 1/2) + t), per axis
// sign * p[column] + start, with start worked out once per placement.
void startsOf(const VoxModel& model, const VoxPlacement& p, s64 start[3])
{
    const s32 size[3] = {model.sizeX, model.sizeY, model.sizeZ};
    for (int r = 0; r < 3; ++r)
    {
        const s64 pivot = size[p.column[r]] / 2;
        start[r] = floorHalf(p.sign[r] * (1 - 2 * pivot)) + p.offset[r];
    }
}

// The smallest and largest cell a model's voxels take along each axis.
struct ModelExtent
{
    s32 low[3] = {255, 255, 255};
    s32 high[3] = {0, 0, 0};
};

ModelExtent extentOf(const VoxModel& m)
{
    ModelExtent e;
    for (size_t v = 0; v < m.voxels.size(); v += 4)
        for (int a = 0; a < 3; ++a)
        {
            e.low[a] = std::min<s32>(e.low[a], m.voxels[v + a]);
            e.high[a] = std::max<s32>(e.high[a], m.voxels[v + a]);
        }
    return e;
}

// A file without a scene graph is one model in its own box: the cells
// stay where they are and the box keeps its stated size, empty borders
// included, so that a model written by encodeVox reads back whole.
bool copyFirstModel(const VoxFile& file, VoxGrid& grid, std::string& error)
{
    if (file.models.empty())
    {
        error = "the file holds no model";
        return false;
    }
    const VoxModel& model = file.models[0];
    grid.sizeX = model.sizeX;
    grid.sizeY = model.sizeY;
    grid.sizeZ = model.sizeZ;
    grid.cells.assign(size_t(model.sizeX) * model.sizeY * model.sizeZ, 0);
    for (size_t v = 0; v < model.voxels.size(); v += 4)
    {
        const u8* voxel = model.voxels.data() + v;
        grid.cells[voxel[0] + size_t(model.sizeX) * (voxel[1] + size_t(model.sizeY) * voxel[2])] = voxel[3];
    }
    for (u8 c : grid.cells)
        grid.voxels += c != 0;
    return true;
}

} // namespace

bool flattenVox(const VoxFile& file, VoxGrid& grid, std::string& error)
{
    grid = VoxGrid();
    if (file.nodes.empty())
        return copyFirstModel(file, grid, error);
    std::vector<VoxPlacedModel> placed;
    if (!placeVoxModels(file, placed, error))
        return false;
    // The extent of the placed cells, from each model's own extent (worked
    // out once per model: a model may be placed many times).
    std::vector<ModelExtent> modelExtents;
    for (const VoxModel& m : file.models)
        modelExtents.push_back(extentOf(m));
    s64 low[3] = {LLONG_MAX, LLONG_MAX, LLONG_MAX}, high[3] = {LLONG_MIN, LLONG_MIN, LLONG_MIN};
    std::vector<std::array<s64, 3>> starts(placed.size());
    for (size_t i = 0; i < placed.size(); ++i)
    {
        const VoxModel& m = *placed[i].model;
        if (m.voxels.empty())
            continue;
        const ModelExtent& e = modelExtents[size_t(&m - file.models.data())];
        const VoxPlacement& p = placed[i].placement;
        startsOf(m, p, starts[i].data());
        for (int r = 0; r < 3; ++r)
        {
            const s64 a = s64(p.sign[r]) * e.low[p.column[r]] + starts[i][size_t(r)];
            const s64 b = s64(p.sign[r]) * e.high[p.column[r]] + starts[i][size_t(r)];
            low[r] = std::min(low[r], std::min(a, b));
            high[r] = std::max(high[r], std::max(a, b));
        }
    }
    if (low[0] > high[0])
    {
        error = "the scene shows no voxel";
        return false;
    }
    const s64 extent[3] = {high[0] - low[0] + 1, high[1] - low[1] + 1, high[2] - low[2] + 1};
    for (s64 e : extent)
        if (e > kVoxMaxFlatCells)
        {
            error = "the placed models span more than 2^28 cells";
            return false;
        }
    if (extent[0] * extent[1] > kVoxMaxFlatCells || extent[0] * extent[1] * extent[2] > kVoxMaxFlatCells)
    {
        error = "the placed models span " + std::to_string(extent[0]) + " x " +
                std::to_string(extent[1]) + " x " + std::to_string(extent[2]) +
                " cells, more than 2^28";
        return false;
    }
    grid.sizeX = s32(extent[0]);
    grid.sizeY = s32(extent[1]);
    grid.sizeZ = s32(extent[2]);
    grid.cells.assign(size_t(extent[0] * extent[1] * extent[2]), 0);

    // Later placements paint over earlier ones.
    const s64 strides[3] = {1, extent[0], extent[0] * extent[1]};
    for (size_t i = 0; i < placed.size(); ++i)
    {
        const VoxModel& m = *placed[i].model;
        const VoxPlacement& p = placed[i].placement;
        s64 base = 0, step[3] = {0, 0, 0};
        for (int r = 0; r < 3; ++r)
        {
            base += (starts[i][size_t(r)] - low[r]) * strides[r];
            step[p.column[r]] += p.sign[r] * strides[r];
        }
        u8* cells = grid.cells.data();
        const u8* v = m.voxels.data();
        const u8* end = v + m.voxels.size();
        for (; v != end; v += 4)
            cells[base + v[0] * step[0] + v[1] * step[1] + v[2] * step[2]] = v[3];
    }
    for (u8 c : grid.cells)
        grid.voxels += c != 0;
    return true;
}
