// The lit and shadowed pictures of the whole-scene renderer, like the flat
// one, do not depend on how many threads shade them.

#include <gtest/gtest.h>

#include <vector>

#include "HandBuiltScene.h"
#include "raycast/FineRenderer.h"
#include "threads/WorkerPool.h"

using namespace irr;

namespace {

std::vector<u32> picture(const FineScene& scene, const FineCamera& camera, u32 wide, u32 high,
                         u32 pixelsPerRay, unsigned threads)
{
    WorkerPool pool(threads);
    FineRenderer renderer;
    renderer.resize(wide, high, pixelsPerRay);
    std::vector<u32> pixels(size_t(wide) * high, 0x12345678u);
    renderer.trace(scene, camera, pool);
    renderer.shade(pixels.data(), wide, pool);
    return pixels;
}

size_t differingPixels(const std::vector<u32>& a, const std::vector<u32>& b)
{
    size_t count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        count += a[i] != b[i] ? 1 : 0;
    return count;
}

TEST(FineLightingThreads, LitAndShadowedPicturesAreTheSameForAnyThreadCount)
{
    HandBuiltScene built;
    struct Case
    {
        u32 wide, high, pixelsPerRay;
    };
    for (const Case& c : {Case{317, 203, 1}, Case{318, 201, 2}})
    {
        const FineCamera camera = built.usualCamera(f32(c.wide) / f32(c.high));
        built.scene.light = LightMode::Flat;
        const std::vector<u32> flat = picture(built.scene, camera, c.wide, c.high, c.pixelsPerRay, 1);
        std::vector<u32> lit;
        for (LightMode mode : {LightMode::Lit, LightMode::Shadows})
        {
            SCOPED_TRACE(testing::Message() << c.wide << "x" << c.high << ", " << c.pixelsPerRay
                                            << " pixels per ray, " << lightModeName(mode));
            built.scene.light = mode;
            const std::vector<u32> alone = picture(built.scene, camera, c.wide, c.high, c.pixelsPerRay, 1);
            // The mode is taken: most of the terrain changes colour from
            // flat to lit, and shadows fall somewhere from lit to shadows.
            if (mode == LightMode::Lit)
            {
                EXPECT_GT(differingPixels(alone, flat), alone.size() / 4);
                lit = alone;
            }
            else
                EXPECT_GT(differingPixels(alone, lit), alone.size() / 100);
            for (unsigned threads : {2u, 3u, 8u})
                EXPECT_TRUE(picture(built.scene, camera, c.wide, c.high, c.pixelsPerRay, threads) ==
                            alone)
                    << threads << " threads";
        }
    }
}

} // namespace
