// The chunk view's lines: the boxes' edges merged into few segments must
// draw exactly the edges, in exactly the colours, that drawing the boxes one
// by one (twelve lines each, later boxes over earlier ones) leaves.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "NullDevice.h"
#include "RecordingDriver.h"
#include "VolumeBuilder.h"
#include "inspect/BoxEdges.h"
#include "inspect/ChunkView.h"

using namespace irr;

namespace {

// A unit stretch of a line along one axis: the axis, the doubled positions
// on the other two axes (x, y, z order) and along the axis. Every corner in
// these tests lies on the half-cell lattice, so doubled they are whole.
using Stretch = std::tuple<int, long, long, long>;
// What a drawing leaves on each stretch: the colour drawn there last.
using EdgePicture = std::map<Stretch, u32>;

long doubled(f32 v)
{
    const double d = double(v) * 2.0;
    EXPECT_EQ(d, std::floor(d)) << v << " is off the half-cell lattice";
    return long(d);
}

f32 on(const core::vector3df& v, int axis)
{
    return axis == 0 ? v.X : axis == 1 ? v.Y : v.Z;
}

// Paints the line from a to b (parallel to one axis) in colour; returns the
// stretches it covers.
int paintLine(EdgePicture& picture, const core::vector3df& a, const core::vector3df& b, u32 colour)
{
    int axis = -1, differing = 0;
    for (int i = 0; i < 3; ++i)
        if (on(a, i) != on(b, i))
        {
            axis = i;
            ++differing;
        }
    EXPECT_EQ(differing, 1) << "a line along one axis, not a point or a slant";
    if (differing != 1)
        return 0;
    const int first = axis == 0 ? 1 : 0, second = axis == 2 ? 1 : 2;
    long from = doubled(on(a, axis)), to = doubled(on(b, axis));
    if (from > to)
        std::swap(from, to);
    for (long t = from; t < to; ++t)
        picture[Stretch(axis, doubled(on(a, first)), doubled(on(a, second)), t)] = colour;
    return int(to - from);
}

// The picture of the boxes drawn one by one, twelve edges each.
EdgePicture boxByBox(const std::vector<ColouredBox>& boxes)
{
    EdgePicture picture;
    for (const ColouredBox& box : boxes)
        for (int corner = 0; corner < 8; ++corner)
            for (int axis = 0; axis < 3; ++axis)
            {
                const int bit = 1 << axis;
                if (corner & bit)
                    continue;
                auto point = [&](int c) {
                    return core::vector3df((c & 1) ? box.high.X : box.low.X,
                                           (c & 2) ? box.high.Y : box.low.Y,
                                           (c & 4) ? box.high.Z : box.low.Z);
                };
                paintLine(picture, point(corner), point(corner | bit), box.colour.color);
            }
    return picture;
}

std::string describe(const Stretch& s)
{
    std::ostringstream out;
    out << "axis " << std::get<0>(s) << " at (" << std::get<1>(s) / 2.0 << ", "
        << std::get<2>(s) / 2.0 << ") from " << std::get<3>(s) / 2.0;
    return out.str();
}

// The segments draw the picture, no stretch twice, and no two segments of
// one colour meet end to end on one line (they would have been one).
void expectSameEdges(const std::vector<ColouredSegment>& segments, const EdgePicture& expected,
                     const std::string& name)
{
    EdgePicture drawn;
    size_t stretches = 0;
    for (const ColouredSegment& s : segments)
        stretches += size_t(paintLine(drawn, s.from, s.to, s.colour.color));
    EXPECT_EQ(stretches, drawn.size()) << name << ": a stretch drawn twice";
    for (const auto& want : expected)
    {
        const auto got = drawn.find(want.first);
        if (got == drawn.end())
            ADD_FAILURE() << name << ": missing " << describe(want.first);
        else
            EXPECT_EQ(got->second, want.second) << name << ": colour of " << describe(want.first);
    }
    for (const auto& got : drawn)
        if (!expected.count(got.first))
            ADD_FAILURE() << name << ": no box has " << describe(got.first);

    // Segments meeting end to end: the stretch before a segment's start on
    // its line is drawn by another segment in the same colour.
    std::map<std::pair<Stretch, u32>, int> starts, ends;
    for (const ColouredSegment& s : segments)
    {
        EdgePicture own;
        paintLine(own, s.from, s.to, s.colour.color);
        if (own.empty())
            continue;
        Stretch before = own.begin()->first, after = own.rbegin()->first;
        std::get<3>(before) -= 1;
        std::get<3>(after) += 1;
        const auto left = drawn.find(before), right = drawn.find(after);
        EXPECT_FALSE(left != drawn.end() && left->second == s.colour.color)
            << name << ": not joined before " << describe(own.begin()->first);
        EXPECT_FALSE(right != drawn.end() && right->second == s.colour.color)
            << name << ": not joined after " << describe(own.rbegin()->first);
    }
}

ColouredBox box(f32 x0, f32 y0, f32 z0, f32 x1, f32 y1, f32 z1, u32 colour)
{
    return ColouredBox{core::vector3df(x0, y0, z0), core::vector3df(x1, y1, z1),
                       video::SColor(colour)};
}

const u32 kBlue = 0xFF3C8CFF, kRed = 0xFFFF5A28, kYellow = 0xFFFFFF5A;

TEST(BoxEdgeMerger, DrawsTheEdgesOfTheBoxesInFewerLines)
{
    const struct
    {
        const char* name;
        std::vector<ColouredBox> boxes;
        size_t segments;
    } cases[] = {
        {"one box", {box(0, 0, 0, 2, 3, 4, kBlue)}, 12},
        {"the same box twice", {box(0, 0, 0, 2, 3, 4, kBlue), box(0, 0, 0, 2, 3, 4, kBlue)}, 12},
        {"the same box, the later colour stays",
         {box(0, 0, 0, 2, 3, 4, kBlue), box(0, 0, 0, 2, 3, 4, kRed)}, 12},
        // Two cubes side by side: 4 long lines along x, 6 up and 6 across.
        {"two touching cubes", {box(0, 0, 0, 1, 1, 1, kBlue), box(1, 0, 0, 2, 1, 1, kBlue)}, 16},
        {"two touching cubes of two colours",
         {box(0, 0, 0, 1, 1, 1, kBlue), box(1, 0, 0, 2, 1, 1, kRed)}, 20},
        {"a row of four", {box(0, 0, 0, 4, 4, 4, kBlue), box(4, 0, 0, 8, 4, 4, kBlue),
                           box(8, 0, 0, 12, 4, 4, kBlue), box(12, 0, 0, 16, 4, 4, kBlue)}, 24},
        {"a gap between", {box(0, 0, 0, 1, 1, 1, kBlue), box(2, 0, 0, 3, 1, 1, kBlue)}, 24},
        // Four in a square on the floor: the lines of a 2 by 2 grid at the
        // bottom and at the top (3 + 3 each), and 9 uprights.
        {"a square of four", {box(0, 0, 0, 1, 1, 1, kBlue), box(1, 0, 0, 2, 1, 1, kBlue),
                              box(0, 0, 1, 1, 1, 2, kBlue), box(1, 0, 1, 2, 1, 2, kBlue)}, 21},
        // A small box on a big one's top face, in another colour, drawn
        // later: its edges on the big box's two top edges along x cut each
        // of those into three. Drawn first, the big box covers them.
        {"a smaller box on an edge, later",
         {box(0, 0, 0, 6, 2, 2, kBlue), box(2, 2, 0, 4, 3, 2, kYellow)}, 26},
        {"a smaller box on an edge, earlier",
         {box(2, 2, 0, 4, 3, 2, kYellow), box(0, 0, 0, 6, 2, 2, kBlue)}, 22},
        // Overlapping boxes, not only touching; half-cell corners.
        {"overlapping", {box(-0.5f, -0.5f, -0.5f, 3.5f, 1.5f, 1.5f, kBlue),
                         box(1.5f, -0.5f, -0.5f, 5.5f, 1.5f, 1.5f, kRed)}, 24},
        {"nothing", {}, 0},
    };
    BoxEdgeMerger merger;
    // Each call replaces the segments, adds none to them.
    std::vector<ColouredSegment> segments{
        ColouredSegment{core::vector3df(0), core::vector3df(1, 0, 0), video::SColor(0)}};
    for (const auto& c : cases)
    {
        merger.merge(c.boxes, segments);
        EXPECT_EQ(segments.size(), c.segments) << c.name;
        expectSameEdges(segments, boxByBox(c.boxes), c.name);
    }
}

// Lines of different boxes that cross on the screen: the later box's lines
// come later, so they stay on top at the crossing, as when each box is
// drawn on its own.
TEST(BoxEdgeMerger, SegmentsComeInTheOrderOfTheirBoxes)
{
    const std::vector<ColouredBox> boxes = {box(0, 0, 0, 1, 1, 1, kBlue),
                                            box(5, 5, 5, 7, 7, 7, kRed),
                                            box(10, 0, 0, 11, 1, 1, kYellow)};
    BoxEdgeMerger merger;
    std::vector<ColouredSegment> segments;
    merger.merge(boxes, segments);
    ASSERT_EQ(segments.size(), 36u);
    for (size_t i = 0; i < segments.size(); ++i)
        EXPECT_EQ(segments[i].colour.color, boxes[i / 12].colour.color) << "segment " << i;
}

// The boxes the chunk view stands for: each leaf holding a mesh, moved back
// half a cell and clipped to the window, in the view's colour for it.
std::vector<ColouredBox> chunkBoxes(const VoxelMapObject& terrain, const ChunkView& view,
                                    const core::aabbox3df& window, double timeMs)
{
    std::vector<ColouredBox> boxes;
    for (const VoxelMapObjectNode* leaf : terrainLeaves(terrain))
    {
        if (leaf->primitiveCount == 0)
            continue;
        const core::vector3df half(0.5f);
        core::vector3df low = leaf->bounds.MinEdge - half, high = leaf->bounds.MaxEdge - half;
        low.X = std::max(low.X, window.MinEdge.X - 0.5f);
        low.Y = std::max(low.Y, window.MinEdge.Y - 0.5f);
        low.Z = std::max(low.Z, window.MinEdge.Z - 0.5f);
        high.X = std::min(high.X, window.MaxEdge.X - 0.5f);
        high.Y = std::min(high.Y, window.MaxEdge.Y - 0.5f);
        high.Z = std::min(high.Z, window.MaxEdge.Z - 0.5f);
        if (low.X < high.X && low.Y < high.Y && low.Z < high.Z)
            boxes.push_back(ColouredBox{low, high, view.colourOf(*leaf, timeMs)});
    }
    return boxes;
}

// The chunk view on a small terrain, as the driver receives it: the boxes
// of the leaves holding a mesh, clipped to the window, in their colours
// (plain, cut at the front, fading after a build), line for line the same
// edges as the boxes one by one, in far fewer lines; and again after the
// colours or the window change.
TEST(ChunkView, DrawsTheChunkBoxesEdgesMerged)
{
    NullDevice null;
    TinyVolume volume(256, 40, 256, 3);
    for (s32 z = 0; z < 256; ++z)
        for (s32 x = 0; x < 256; ++x)
            volume.fill(x, 0, z, x + 1, 4 + (x * 7 + z * 3) % 31, z + 1, u8(1 + (x + z) % 3));
    VoxelMapObject terrain;
    volume.copyInto(terrain);
    // Windows that start inside the first chunks and end inside the last,
    // so that boxes are clipped on both sides and the front ones are cut.
    const core::aabbox3df window(5, 0, 3, 133, 64, 131);
    const core::aabbox3df moved(37, 0, 3, 165, 64, 131);
    terrain.render(null.driver, window);

    ChunkView view;
    const double now = 10000.0;
    // The view takes up the tree at its first drawing and forgets any
    // flash from before.
    view.drawBoxes(null.driver, terrain, window, 0.0);
    s32 cut = 0, fading = 0;
    for (const VoxelMapObjectNode* leaf : terrainLeaves(terrain))
    {
        if (leaf->primitiveCount == 0)
            continue;
        if ((leaf->originX / 16 + leaf->originZ / 16) % 3 == 0)
        {
            view.chunkMeshed(*leaf, now - 40.0 * leaf->originX / 16);
            ++fading;
        }
        cut += leaf->cutAtFront;
    }
    ASSERT_GT(cut, 2);
    ASSERT_GT(fading, 2);

    // While the flashes fade (the boxes stay where they are and change
    // colour); once they are over, when the plain boxes all have one colour
    // and merge the most; the same frame again; the window moved. Box by
    // box there were 12 lines each.
    const struct
    {
        double timeMs;
        const core::aabbox3df* window;
        size_t mostLinesPerBox;  // in twelfths
    } frames[] = {{now, &window, 6},
                  {now + 50.0, &window, 6},
                  {now + 100.0, &window, 6},
                  {now + ChunkView::kFadeMs, &window, 3},
                  {now + ChunkView::kFadeMs, &window, 3},
                  {now + ChunkView::kFadeMs, &moved, 3}};
    for (const auto& frame : frames)
    {
        const std::string name = "terrain at " + std::to_string(frame.timeMs) + " ms, window from x " +
                                 std::to_string(frame.window->MinEdge.X);
        terrain.render(null.driver, *frame.window);
        const std::vector<ColouredBox> expected = chunkBoxes(terrain, view, *frame.window, frame.timeMs);
        ASSERT_GT(expected.size(), 15u) << name;

        driver_fixture::RecordingDriver driver(null.driver);
        const u32 lines = view.drawBoxes(&driver, terrain, *frame.window, frame.timeMs);
        ASSERT_EQ(driver.lineEnds.size(), 2 * size_t(lines)) << name;
        std::vector<ColouredSegment> segments;
        for (size_t i = 0; i < driver.lineEnds.size(); i += 2)
        {
            const video::S3DVertex &from = driver.lineEnds[i], &to = driver.lineEnds[i + 1];
            EXPECT_EQ(from.Color, to.Color) << name << ": a line of one colour";
            segments.push_back(ColouredSegment{from.Pos, to.Pos, from.Color});
        }
        expectSameEdges(segments, boxByBox(expected), name);
        EXPECT_LT(lines, frame.mostLinesPerBox * expected.size())
            << name << ": the shared and lined-up edges merged";
    }
}

} // namespace
