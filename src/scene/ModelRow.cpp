#include "scene/ModelRow.h"

#include <algorithm>
#include <cmath>

using namespace irr;

namespace {

bool isEmpty(ModelFootprint footprint)
{
    return footprint.sizeX <= 0 || footprint.sizeZ <= 0;
}

// The turns the specified step is checked at: at rest, on the diagonal and
// across. Between them the corners of two neighbours may pass within a few
// cells of each other, as in the specified row.
const f64 kCheckedTurns[] = {0.0, 45.0, 90.0};

bool apartAtCheckedTurns(ModelFootprint a, s64 ax, ModelFootprint b, s64 bx)
{
    for (f64 degrees : kCheckedTurns)
        if (!footprintsApart(a, ax, b, bx, degrees))
            return false;
    return true;
}

} // namespace

f64 footprintRadius(ModelFootprint footprint)
{
    if (isEmpty(footprint))
        return 0.0;
    // A centred mesh's cubes stand half a cell off its axis: the corner
    // farthest from the axis is half a cell further out on both sides.
    const f64 x = f64(footprint.sizeX) + 1.0, z = f64(footprint.sizeZ) + 1.0;
    return 0.5 * std::sqrt(x * x + z * z);
}

bool footprintsApart(ModelFootprint a, s64 ax, ModelFootprint b, s64 bx, f64 degrees)
{
    if (isEmpty(a) || isEmpty(b))
        return true;
    // Both turn by the same angle, so in the turned frame they are two
    // boxes on their own axes: apart when apart along either of them.
    const f64 radians = degrees * 3.14159265358979323846 / 180.0;
    const f64 distance = std::fabs(f64(bx - ax));
    const f64 alongX = distance * std::fabs(std::cos(radians));
    const f64 alongZ = distance * std::fabs(std::sin(radians));
    return alongX >= 0.5 * (f64(a.sizeX) + f64(b.sizeX)) ||
           alongZ >= 0.5 * (f64(a.sizeZ) + f64(b.sizeZ));
}

std::vector<s64> modelRowX(const std::vector<ModelFootprint>& footprints)
{
    std::vector<s64> positions;
    positions.reserve(footprints.size());
    s64 x = kRowStartX;
    const ModelFootprint* last = nullptr;  // the last model with a footprint
    s64 lastX = 0;
    for (size_t i = 0; i < footprints.size(); ++i)
    {
        if (i > 0)
            x += s64(std::max(footprints[i - 1].sizeX, 0)) + kRowGap;
        const ModelFootprint& here = footprints[i];
        if (last && !isEmpty(here) && !apartAtCheckedTurns(*last, lastX, here, x))
        {
            const f64 apart = footprintRadius(*last) + footprintRadius(here) + f64(kRowGap);
            x = std::max(x, lastX + s64(std::ceil(apart)));
        }
        positions.push_back(x);
        if (!isEmpty(here))
        {
            last = &here;
            lastX = x;
        }
    }
    return positions;
}
