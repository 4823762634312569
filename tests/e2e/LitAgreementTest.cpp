// The lit polygon drawing and the lit whole-scene renderer show one view
// alike: the same terrain colours, pixel for pixel, within what rasterising
// triangles against tracing rays leaves (edges a pixel apart, colours
// interpolated over triangles against across each face). The two pictures
// and their difference (four times as strong, to be seen) are written into
// the test's folder, or into the existing folder TESSARA_PICTURES names, for
// a person to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <irrlicht.h>

#include "GlWindow.h"
#include "Picture.h"
#include "TestFolder.h"
#include "scene/FineView.h"
#include "scene/VoxSceneNode.h"
#include "threads/WorkerPool.h"

using namespace irr;

namespace e2e {
namespace {

const u32 kWide = 800, kHigh = 600;

Picture pictureOf(const std::vector<u32>& argb)
{
    Picture picture;
    picture.width = int(kWide);
    picture.height = int(kHigh);
    picture.pixels.reserve(argb.size());
    for (u32 pixel : argb)
        picture.pixels.push_back(pixel & 0xFFFFFFu);
    return picture;
}

// Where the pictures go: a folder the person running the test named, else
// the test's own (gone after a passing run).
std::string pictureFile(const std::string& name)
{
    const char* named = std::getenv("TESSARA_PICTURES");
    return named && *named ? std::string(named) + "/" + name : testFile(name);
}

unsigned channelDifference(unsigned a, unsigned b) { return a > b ? a - b : b - a; }

class LitAgreement : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.ready()) << window.error();
        scene::ISceneManager* smgr = window.device->getSceneManager();
        node = new VoxSceneNode(smgr->getRootSceneNode(), smgr);
        node->drop();
        node->setAutomaticCulling(scene::EAC_OFF);
        camera = smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0),
                                          core::vector3df(0, 0, 100), -1, true);
        camera->setAspectRatio(f32(kWide) / f32(kHigh));
        node->updateCamera(camera);
    }

    // The polygon frame with the models at a fixed turn, drawn until the
    // chunks in view have all been meshed in this light (two frames alike).
    std::vector<u32> polygonFrame()
    {
        std::vector<u32> last;
        for (int frame = 0; frame < 20; ++frame)
        {
            node->modelAngle = 30.0f;
            window.driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
            window.device->getSceneManager()->drawAll();
            std::vector<u32> shown = window.readBack();
            window.driver->endScene();
            if (!last.empty() && shown == last)
                break;
            last.swap(shown);
        }
        return last;
    }

    // The renderer's frame of the same view: the models at the turn the
    // polygon frame drew them at (preparing turns them by half a degree,
    // as drawing does).
    std::vector<u32> fineFrame()
    {
        WorkerPool pool(4);
        node->modelAngle = 30.0f;
        node->fineRenderer.resize(kWide, kHigh, 1);
        node->fineRenderer.trace(node->prepareFineScene(), fineCameraOf(*camera), pool);
        std::vector<u32> pixels(size_t(kWide) * kHigh, 0);
        node->fineRenderer.shade(pixels.data(), kWide, pool);
        return pixels;
    }

    // The mean difference per colour channel over the pixels whose ray
    // hits the terrain (of the last fine frame); the picture of the
    // differences, four times as strong, into difference.
    double terrainDifference(const Picture& polygon, const Picture& fine, Picture& difference) const
    {
        difference = fine;
        const FineHit* hits = node->fineRenderer.hits();
        double sum = 0;
        size_t counted = 0;
        for (size_t i = 0; i < fine.pixels.size(); ++i)
        {
            const Rgb a = polygon.pixels[i], b = fine.pixels[i];
            const unsigned dr = channelDifference(red(a), red(b)), dg = channelDifference(green(a), green(b)),
                           db = channelDifference(blue(a), blue(b));
            difference.pixels[i] = rgb(std::min(255u, dr * 4), std::min(255u, dg * 4), std::min(255u, db * 4));
            if (hits[i].surface != FINE_TERRAIN)
                continue;
            sum += double(dr + dg + db) / 3.0;
            ++counted;
        }
        EXPECT_GT(counted, size_t(kWide) * kHigh / 4) << "too little terrain in view to compare";
        return counted ? sum / double(counted) : 0.0;
    }

    // Both pictures and their difference in the test's folder; the mean
    // difference over the terrain.
    double compare(LightMode mode)
    {
        node->setLightMode(mode);
        const std::vector<u32> drawn = polygonFrame();
        EXPECT_EQ(drawn.size(), size_t(kWide) * kHigh);
        if (drawn.size() != size_t(kWide) * kHigh)
            return 1e9;
        const Picture polygon = pictureOf(drawn), fine = pictureOf(fineFrame());
        Picture difference;
        const double mean = terrainDifference(polygon, fine, difference);
        const std::string name = lightModeName(mode);
        EXPECT_TRUE(savePng(polygon, pictureFile(name + "-polygon.png")));
        EXPECT_TRUE(savePng(fine, pictureFile(name + "-fine.png")));
        EXPECT_TRUE(savePng(difference, pictureFile(name + "-difference.png")));
        std::printf("%s: mean difference over the terrain %.2f per channel; pictures at %s\n",
                    name.c_str(), mean, pictureFile(name + "-*.png").c_str());
        return mean;
    }

    GlWindow window{"LitAgreement"};
    VoxSceneNode* node = nullptr;
    scene::ICameraSceneNode* camera = nullptr;
};

TEST_F(LitAgreement, TheLitPicturesOfBothRenderersAgreeAsTheFlatOnesDo)
{
    const double flat = compare(LightMode::Flat);
    const double lit = compare(LightMode::Lit);
    // The flat pictures differ only where edges fall a pixel apart; the
    // lit ones also where triangles and faces interpolate the corners'
    // light differently, by at most a quarter of a corner's step inside a
    // face.
    EXPECT_LT(flat, 3.0);
    EXPECT_LT(lit, flat + 2.0);
    // The polygon drawing casts no shadows: the renderer's shadows are
    // what then sets the pictures apart.
    const double shadows = compare(LightMode::Shadows);
    EXPECT_GT(shadows, lit + 1.0);
}

} // namespace
} // namespace e2e
