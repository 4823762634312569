#include "inspect/BoxEdges.h"

#include <algorithm>
#include <tuple>

using namespace irr;

namespace {

const u32 kLowBits = 20;
const u32 kAcrossBits = 21;
const u64 kLowMask = (u64(1) << kLowBits) - 1;

f32 coordinate(const core::vector3df& v, u32 axis)
{
    return axis == 0 ? v.X : axis == 1 ? v.Y : v.Z;
}

// The two axes across axis, in x, y, z order.
u32 firstAcross(u32 axis)
{
    return axis == 0 ? 1 : 0;
}
u32 secondAcross(u32 axis)
{
    return axis == 2 ? 1 : 2;
}

// The point at t along axis, at (across0, across1) on the other two axes.
core::vector3df pointOn(u32 axis, f32 across0, f32 across1, f32 t)
{
    if (axis == 0)
        return core::vector3df(t, across0, across1);
    if (axis == 1)
        return core::vector3df(across0, t, across1);
    return core::vector3df(across0, across1, t);
}

u32 rankOf(const std::vector<f32>& sides, f32 v)
{
    return u32(std::lower_bound(sides.begin(), sides.end(), v) - sides.begin());
}

} // namespace

void BoxEdgeMerger::arrange(const std::vector<ColouredBox>& boxes)
{
    for (u32 axis = 0; axis < 3; ++axis)
    {
        std::vector<f32>& side = sides[axis];
        side.clear();
        for (const ColouredBox& box : boxes)
        {
            side.push_back(coordinate(box.low, axis));
            side.push_back(coordinate(box.high, axis));
        }
        std::sort(side.begin(), side.end());
        side.erase(std::unique(side.begin(), side.end()), side.end());
    }
    boxRanks.clear();
    for (const ColouredBox& box : boxes)
    {
        for (u32 axis = 0; axis < 3; ++axis)
            boxRanks.push_back(rankOf(sides[axis], coordinate(box.low, axis)));
        for (u32 axis = 0; axis < 3; ++axis)
            boxRanks.push_back(rankOf(sides[axis], coordinate(box.high, axis)));
    }

    edges.clear();
    for (u32 index = 0; index < u32(boxes.size()); ++index)
    {
        const u32* low = &boxRanks[6 * index];
        const u32* high = low + 3;
        for (u32 axis = 0; axis < 3; ++axis)
        {
            // Four edges, one per pair of low and high sides across.
            const u32 first = firstAcross(axis), second = secondAcross(axis);
            for (u32 corner = 0; corner < 4; ++corner)
            {
                const u64 across0 = (corner & 1) ? high[first] : low[first];
                const u64 across1 = (corner & 2) ? high[second] : low[second];
                const u64 key = (u64(axis) << (kLowBits + 2 * kAcrossBits)) |
                                (across0 << (kLowBits + kAcrossBits)) | (across1 << kLowBits) |
                                low[axis];
                edges.push_back({key, high[axis], index});
            }
        }
    }
    // The edges of one line next to each other, by their low ends; edges
    // with the same ends next to each other.
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) {
        return a.key < b.key || (a.key == b.key && a.high < b.high);
    });

    stretches.clear();
    for (size_t begin = 0; begin < edges.size();)
    {
        const u64 line = edges[begin].key >> kLowBits;
        size_t end = begin + 1;
        while (end < edges.size() && edges[end].key >> kLowBits == line)
            ++end;
        cutLine(edges.data() + begin, edges.data() + end);
        begin = end;
    }
}

// The line is cut at every edge's ends; each stretch between two cuts
// belongs to the last box whose edge covers it.
void BoxEdgeMerger::cutLine(const Edge* first, const Edge* last)
{
    const u64 line = first->key >> kLowBits;
    auto lowOf = [](const Edge& edge) { return u32(edge.key & kLowMask); };

    // Boxes that touch without overlapping, as the chunks of a tree do, give
    // lines whose edges only repeat the one before or begin where it ends
    // or later: each group of repeats is a stretch of its latest box.
    bool tiled = true;
    for (const Edge* edge = first + 1; edge != last && tiled; ++edge)
        tiled = edge->key == edge[-1].key ? edge->high == edge[-1].high
                                          : lowOf(*edge) >= edge[-1].high;
    if (tiled)
    {
        while (first != last)
        {
            const Edge* top = first;
            const Edge* next = first + 1;
            for (; next != last && next->key == first->key; ++next)
                if (next->box > top->box)
                    top = next;
            if (lowOf(*first) < first->high)
                stretches.push_back({line, lowOf(*first), first->high, top->box, top->box});
            first = next;
        }
        return;
    }

    breaks.clear();
    for (const Edge* edge = first; edge != last; ++edge)
    {
        breaks.push_back(lowOf(*edge));
        breaks.push_back(edge->high);
    }
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    for (size_t i = 0; i + 1 < breaks.size(); ++i)
    {
        const u32 from = breaks[i], to = breaks[i + 1];
        const Edge* top = nullptr;  // the covering edge drawn last
        for (const Edge* edge = first; edge != last && lowOf(*edge) <= from; ++edge)
            if (edge->high >= to && (!top || edge->box > top->box))
                top = edge;
        if (top)
            stretches.push_back({line, from, to, top->box, top->box});
    }
}

void BoxEdgeMerger::paint(const std::vector<ColouredBox>& boxes,
                          std::vector<ColouredSegment>& segments)
{
    runs.clear();
    for (const Stretch& stretch : stretches)
    {
        if (!runs.empty())
        {
            Stretch& run = runs.back();
            if (run.line == stretch.line && run.high == stretch.low &&
                boxes[run.box].colour == boxes[stretch.box].colour)
            {
                run.high = stretch.high;
                run.latestBox = std::max(run.latestBox, stretch.box);
                continue;
            }
        }
        runs.push_back(stretch);
    }
    std::sort(runs.begin(), runs.end(), [](const Stretch& a, const Stretch& b) {
        return std::tie(a.latestBox, a.line, a.low) < std::tie(b.latestBox, b.line, b.low);
    });
    segments.clear();
    for (const Stretch& run : runs)
        segments.push_back(segmentOf(run, boxes[run.box].colour));
}

ColouredSegment BoxEdgeMerger::segmentOf(const Stretch& run, video::SColor colour) const
{
    const u32 axis = u32(run.line >> (2 * kAcrossBits));
    const u32 mask = (u32(1) << kAcrossBits) - 1;
    const f32 across0 = sides[firstAcross(axis)][(run.line >> kAcrossBits) & mask];
    const f32 across1 = sides[secondAcross(axis)][run.line & mask];
    const std::vector<f32>& along = sides[axis];
    return ColouredSegment{pointOn(axis, across0, across1, along[run.low]),
                           pointOn(axis, across0, across1, along[run.high]), colour};
}
