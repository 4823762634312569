/*
 * Renders a hand-built scene with pools of different sizes and expects exactly the same output,
 * then tries shading with no trace before it and one renderer resized over and over. In the first
 * test each thread count gets a pool and a renderer of its own, whose results are copied into a
 * plain struct and compared with the one-thread run. The calls go resize, trace, shade, and the
 * ray tables are read after them. Pictures start out filled with a marker colour, so a pixel left
 * alone or a write beyond a row can be told from shading.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "HandBuiltScene.h"
#include "raycast/FineRenderer.h"
#include "threads/WorkerPool.h"

using namespace irr;

namespace {

// Results of one run, copied out because the renderer and its tables end with render(). steps and
// hits hold one entry per ray, pixels also the padding of each row.
struct Frame
{
    std::vector<u32> pixels;
    std::vector<s32> steps;
    std::vector<FineHit> hits;
    s32 rayCount = 0, stepCount = 0;
};

Frame render(const HandBuiltScene& built, const FineCamera& camera, u32 wide, u32 high,
             u32 pixelsPerRay, unsigned threads)
{
    WorkerPool pool(threads);
    FineRenderer renderer;
    renderer.resize(wide, high, pixelsPerRay);
    Frame frame;
    // A pitch wider than the picture: the pixels past each row stay.
    const u32 pitch = wide + 3;
    // The padding is compared along with the picture: at 317 wide the pitch is 320, and the last
    // three entries of each row keep this fill unless something writes there.
    frame.pixels.assign(size_t(pitch) * high, 0x12345678u);
    renderer.trace(built.scene, camera, pool);
    renderer.shade(frame.pixels.data(), pitch, pool);
    const size_t rays = size_t(renderer.raysWide()) * renderer.raysHigh();
    frame.steps.assign(renderer.stepsOfRay(), renderer.stepsOfRay() + rays);
    frame.hits.assign(renderer.hits(), renderer.hits() + rays);
    frame.rayCount = renderer.rayCount;
    frame.stepCount = renderer.stepCount;
    return frame;
}

// Distances are compared exactly, with no tolerance, since the same ray must give the same result
// whichever thread traced it.
bool sameHits(const std::vector<FineHit>& a, const std::vector<FineHit>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].distance != b[i].distance || a[i].x != b[i].x || a[i].y != b[i].y ||
            a[i].z != b[i].z || a[i].surface != b[i].surface || a[i].slot != b[i].slot ||
            a[i].face != b[i].face || a[i].value != b[i].value)
            return false;
    return true;
}

TEST(FineRendererThreads, ThePictureAndCountsAreTheSameForAnyThreadCount)
{
    const HandBuiltScene built;
    struct Case
    {
        u32 wide, high, pixelsPerRay;
    };
    // 318 by 201 at 2 pixels per ray makes 159 by 101 rays, the last row of them covering a single
    // row of pixels.
    for (const Case& c : {Case{317, 203, 1}, Case{318, 201, 2}, Case{700, 90, 1}})
    {
        SCOPED_TRACE(testing::Message() << c.wide << "x" << c.high << ", " << c.pixelsPerRay
                                        << " pixels per ray");
        FineCamera camera = built.usualCamera(f32(c.wide) / f32(c.high));
        const Frame alone = render(built, camera, c.wide, c.high, c.pixelsPerRay, 1);
        // What the scene shows: the comparison means something only if the
        // picture holds every kind of surface.
        bool seen[6] = {};
        // The surface is the index here, so seen needs room for the highest surface value, 5 at
        // most.
        for (const FineHit& hit : alone.hits)
            seen[hit.surface] = true;
        EXPECT_TRUE(seen[FINE_TERRAIN] && seen[FINE_MODEL] && seen[FINE_TEXT] && seen[FINE_PARTICLE])
            << "terrain " << seen[FINE_TERRAIN] << ", models " << seen[FINE_MODEL] << ", text "
            << seen[FINE_TEXT] << ", particles " << seen[FINE_PARTICLE];
        for (unsigned threads : {2u, 3u, 8u})
        {
            const Frame shared = render(built, camera, c.wide, c.high, c.pixelsPerRay, threads);
            EXPECT_TRUE(shared.pixels == alone.pixels) << threads << " threads";
            EXPECT_TRUE(shared.steps == alone.steps) << threads << " threads";
            EXPECT_TRUE(sameHits(shared.hits, alone.hits)) << threads << " threads";
            EXPECT_EQ(shared.rayCount, alone.rayCount);
            EXPECT_EQ(shared.stepCount, alone.stepCount);
        }
    }
}

TEST(FineRendererThreads, ShadingBeforeAnyTraceFillsThePictureWithBlack)
{
    WorkerPool pool(2);
    FineRenderer renderer;
    renderer.resize(7, 5, 2);
    std::vector<u32> pixels(7 * 5, 0x01020304u);
    renderer.shade(pixels.data(), 7, pool);
    // 35 is 7 times 5, the whole picture without padding; the fill differs from opaque black, so
    // an unwritten pixel lowers the count.
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xFF000000u), 35);
}

TEST(FineRendererThreads, ResizingBetweenFramesKeepsThePictureWhole)
{
    // One renderer and pool for frames of changing sizes: every pixel of
    // each picture is written, none past it.
    const HandBuiltScene built;
    WorkerPool pool(4);
    FineRenderer renderer;
    struct Size
    {
        u32 wide, high, pixelsPerRay;
    };
    // Sizes go up and down, and 200 by 150 returns after smaller ones, so anything kept from an
    // earlier size would show.
    for (const Size& s : {Size{1, 1, 1}, Size{1, 1, 2}, Size{3, 5, 2}, Size{200, 150, 1},
                          Size{4096, 3, 1}, Size{5, 2, 2}, Size{200, 150, 1}})
    {
        SCOPED_TRACE(testing::Message() << s.wide << "x" << s.high << " / " << s.pixelsPerRay);
        renderer.resize(s.wide, s.high, s.pixelsPerRay);
        // One spare column and one spare last entry stand guard: 3 by 5 has a pitch of 4 and 21
        // entries, with guards at 3, 7, 11, 15, 19 and 20.
        const u32 pitch = s.wide + 1;
        std::vector<u32> pixels(size_t(pitch) * s.high + 1, 0x01020304u);
        renderer.trace(built.scene, built.usualCamera(f32(s.wide) / f32(s.high)), pool);
        renderer.shade(pixels.data(), pitch, pool);
        u32 unwritten = 0, overwritten = 0;
        for (u32 y = 0; y < s.high; ++y)
        {
            for (u32 x = 0; x < s.wide; ++x)
                unwritten += pixels[size_t(y) * pitch + x] == 0x01020304u ? 1 : 0;
            overwritten += pixels[size_t(y) * pitch + s.wide] != 0x01020304u ? 1 : 0;
        }
        overwritten += pixels.back() != 0x01020304u ? 1 : 0;
        EXPECT_EQ(unwritten, 0u);
        EXPECT_EQ(overwritten, 0u);
        const u32 side = s.pixelsPerRay;
        // Rounded up, so a partial block at the edge still gets its ray: 5 by 2 at 2 pixels per
        // ray makes 3 by 1 rays.
        EXPECT_EQ(renderer.raysWide(), (s.wide + side - 1) / side);
        EXPECT_EQ(renderer.raysHigh(), (s.high + side - 1) / side);
        EXPECT_EQ(u32(renderer.rayCount), renderer.raysWide() * renderer.raysHigh());
    }
}

} // namespace
