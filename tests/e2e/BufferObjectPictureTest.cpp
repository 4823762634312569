// The polygon scene drawn from buffer objects shows what it shows drawn
// from the vertex arrays, to the bit: at start, and after a hole carved into
// the terrain has the chunks it touches meshed again (a chunk drawn from a
// copy the driver was not told to refill shows the ground unbroken).

#include <gtest/gtest.h>

#include <vector>

#include <irrlicht.h>

#include "GlWindow.h"
#include "TessaraProcess.h"
#include "VolumeBuilder.h"
#include "scene/VoxSceneNode.h"

using namespace irr;

namespace e2e {
namespace {

// Every mesh of the scene that the driver may keep, to be drawn as hint says.
void drawEveryMeshAs(VoxSceneNode& node, scene::E_HARDWARE_MAPPING hint)
{
    for (VoxelObject& model : node.models)
        model.setHardwareMappingHint(hint);
    node.textObject.setHardwareMappingHint(hint);
    node.mapObject.setHardwareMappingHint(hint);
    for (VoxelMapObjectNode* leaf : terrainLeaves(node.mapObject))
        leaf->setHardwareMappingHint(hint);
}

class BufferObjectPicture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.ready()) << window.error();
        ASSERT_TRUE(window.driver->queryFeature(video::EVDF_VERTEX_BUFFER_OBJECT))
            << "this GL has no buffer objects: nothing to compare";
        // Every mesh through buffer objects, the small chunks too (the
        // engine leaves meshes of fewer vertices than its threshold in the
        // arrays).
        window.driver->setMinHardwareBufferVertexCount(0);
        scene::ISceneManager* smgr = window.device->getSceneManager();
        node = new VoxSceneNode(smgr->getRootSceneNode(), smgr);
        node->drop();
        node->setAutomaticCulling(scene::EAC_OFF);
        camera = smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0),
                                          core::vector3df(0, 0, 100), -1, true);
        node->updateCamera(camera);
    }

    // One polygon frame, the models at a fixed turn; no particle is made.
    std::vector<u32> frame(scene::E_HARDWARE_MAPPING hint)
    {
        drawEveryMeshAs(*node, hint);
        node->modelAngle = 30.0f;
        window.driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        window.device->getSceneManager()->drawAll();
        const std::vector<u32> shown = window.readBack();
        window.driver->endScene();
        return shown;
    }

    GlWindow window{"BufferObjectPicture"};
    VoxSceneNode* node = nullptr;
    scene::ICameraSceneNode* camera = nullptr;
};

TEST_F(BufferObjectPicture, BufferObjectsShowThePictureOfTheArraysAlsoAfterACarve)
{
    // Twice each: the second frame of buffer objects draws the copies the
    // first one made.
    const std::vector<u32> arrays = frame(scene::EHM_NEVER);
    frame(scene::EHM_STATIC);
    const std::vector<u32> kept = frame(scene::EHM_STATIC);
    ASSERT_EQ(arrays.size(), size_t(800 * 600));
    EXPECT_EQ(differingPixels(kept, arrays), 0u) << "at start";

    // A deep hole in the middle of the view, as the particles carve them.
    VoxelMapObject& terrain = node->mapObject;
    const core::aabbox3df hole(40, 0, 30, 90, 64, 70);
    fillBox(terrain, 40, 0, 30, 90, 64, 70, 0);
    terrain.root->invalidateBox(hole);
    const std::vector<u32> carvedKept = frame(scene::EHM_STATIC);
    const std::vector<u32> carvedArrays = frame(scene::EHM_NEVER);
    EXPECT_GT(differingPixels(carvedArrays, arrays), 1000u) << "the hole does not show";
    EXPECT_EQ(differingPixels(carvedKept, carvedArrays), 0u) << "after the carve";
}

} // namespace
} // namespace e2e
