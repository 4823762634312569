// The whole-scene renderer's pictures of the four generated maps from fixed
// cameras, held to the bit: each picture's checksum was taken from the
// renderer as it stood before its walk and ray set-up were made faster, so
// any change to what a ray finds, however small, shows here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "NullDevice.h"
#include "scene/CameraOrbit.h"
#include "scene/FineView.h"
#include "scene/VoxSceneNode.h"
#include "threads/WorkerPool.h"

using namespace irr;

namespace {

// FNV-1a over the pixels' bytes.
u64 checksumOf(const std::vector<u32>& pixels)
{
    u64 hash = 14695981039346656037ull;
    for (u32 pixel : pixels)
        for (s32 byte = 0; byte < 4; ++byte)
        {
            hash ^= (pixel >> (8 * byte)) & 0xFFu;
            hash *= 1099511628211ull;
        }
    return hash;
}

struct PictureCase
{
    s32 map;          // 1 .. 4
    f32 yawDegrees;   // 0: where the demo puts the camera; else turned round the window
    u32 pixelsPerRay;
    u64 checksum;
};

TEST(FinePicture, EachMapFromFixedCamerasIsTheRecordedPicture)
{
    const u32 wide = 320, high = 240;
    const PictureCase cases[] = {
        {1, 0.0f, 1, 0xb7d3ef4088f4f9a5ull},
        {1, 60.0f, 1, 0x5fd3f414934ee9ccull},
        {1, 200.0f, 2, 0x14fe7d5b17b102c5ull},
        {2, 0.0f, 1, 0x47e64c7336b085d5ull},
        {2, 60.0f, 1, 0x82066b4d6470ac91ull},
        {2, 200.0f, 2, 0x81e4dd4fd3c8b3edull},
        {3, 0.0f, 1, 0x949479dc7afb6646ull},
        {3, 60.0f, 1, 0xb09b239bcf3063e1ull},
        {3, 200.0f, 2, 0x211e4701db082b65ull},
        {4, 0.0f, 1, 0x603efd1eccc94858ull},
        {4, 60.0f, 1, 0xc517c6a19c946917ull},
        {4, 200.0f, 2, 0x570cff896ec3e265ull},
    };
    NullDevice null;
    scene::ICameraSceneNode* camera = null.smgr->addCameraSceneNode(
        nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100), -1, false);
    camera->setAspectRatio(f32(wide) / f32(high));
    WorkerPool pool(3);
    std::vector<u32> pixels(size_t(wide) * high);
    for (s32 map = 1; map <= 4; ++map)
    {
        // The particles fly from the same random numbers every run.
        std::srand(7);
        VoxSceneNode* node = new VoxSceneNode(null.smgr->getRootSceneNode(), null.smgr, "data");
        node->drop();
        for (s32 load = 1; load < map; ++load)
            node->loadScene();
        ASSERT_NE(node->mapObject.cells, nullptr) << "map " << map << ": data/ not found";
        for (s32 step = 0; step < 60; ++step)
            for (ParticleEmitter* emitter : node->particleSystem.emitters)
                emitter->update(16);
        for (const PictureCase& c : cases)
        {
            if (c.map != map)
                continue;
            node->updateCamera(camera);
            if (c.yawDegrees != 0.0f)
            {
                const core::vector3df pivot = orbitPivot(node->scrollPosition, node->cameraLift());
                camera->setPosition(orbitPosition(pivot, c.yawDegrees, orbitRestPitch() - 15.0f,
                                                  orbitRestDistance()));
                camera->setTarget(pivot);
            }
            node->fineRenderer.resize(wide, high, c.pixelsPerRay);
            node->fineRenderer.trace(node->prepareFineScene(), fineCameraOf(*camera), pool);
            std::fill(pixels.begin(), pixels.end(), 0u);
            node->fineRenderer.shade(pixels.data(), wide, pool);
            ASSERT_NE(std::count(pixels.begin(), pixels.end(), pixels[0]), std::ptrdiff_t(pixels.size()))
                << "map " << c.map << ": a picture of one colour";
            EXPECT_EQ(checksumOf(pixels), c.checksum)
                << "map " << c.map << ", yaw " << c.yawDegrees << ", " << c.pixelsPerRay
                << " pixel(s) per ray";
        }
        node->remove();
    }
}

} // namespace
