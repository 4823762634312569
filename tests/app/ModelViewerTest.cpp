// The viewer in the program's own frame loop on a null-driver device: the
// label, the camera framing the model, held arrows that scroll nothing, and
// the page keys' steps through the folder, past files that do not read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "ModelFiles.h"
#include "NullDevice.h"
#include "TestFolder.h"
#include "VxoWriter.h"
#include "app/DemoLoop.h"
#include "app/VolumeFiles.h"
#include "app/ModelViewer.h"
#include "scene/VoxSceneNode.h"

using namespace irr;

namespace {

const video::SColor kGreen(255, 0, 200, 0);

class ModelViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = freshFolderForThisTest("models");
        ASSERT_TRUE(writeVxoFile((folder + "/a.vxo").c_str(), solidBox(3, 3, 3, kGreen)));
        const Bytes whole = encodeVxo(solidBox(4, 4, 4, kGreen));
        ASSERT_TRUE(writeBytes(folder + "/b.vxo", Bytes(whole.begin(), whole.end() - 1)));
        ASSERT_TRUE(writeBytes(folder + "/c.vox", turnedSceneVox()));
        ASSERT_TRUE(writeBytes(folder + "/d.txt", Bytes{'V', 'X', 'O'}));

        std::string why;
        ASSERT_TRUE(readViewedModel(folder + "/a.vxo", viewer.model, why)) << why;
        viewer.files = viewerFilesFor({folder + "/a.vxo"});
        loop.viewer = &viewer;
        ASSERT_TRUE(startDemoOn(loop, createNullDevice()));
        loop.device->getTimer()->stop();
    }
    void TearDown() override { stopDemo(loop); }

    // One frame after the page keys asked for steps; what it said on
    // standard error.
    std::string stepAndDraw(int by)
    {
        loop.state.fileStep = by;
        ::testing::internal::CaptureStderr();
        time += 20;
        loop.device->getTimer()->setTime(time);
        EXPECT_TRUE(runFrame(loop));
        return ::testing::internal::GetCapturedStderr();
    }

    std::string folder;
    ModelViewer viewer;
    DemoLoop loop;
    u32 time = 0;
};

} // namespace

TEST_F(ModelViewerTest, TheLabelNamesTheFileItsSizeVoxelsAndQuads)
{
    // A solid cube: five faces, no bottom.
    EXPECT_EQ(viewer.label, "a.vxo\n3 x 3 x 3 cells\n27 voxels\n5 greedy quads");
    EXPECT_TRUE(loop.node->viewing);
    EXPECT_TRUE(loop.receiver.viewing);
    EXPECT_EQ(loop.camera->getTarget(), loop.node->viewedModelCentre());
    EXPECT_FLOAT_EQ(loop.camera->getPosition().getDistanceFrom(loop.camera->getTarget()),
                    std::max(loop.receiver.mouse.orbit.distance,
                             nearestDistanceOutside(loop.node->viewedModelHalfSize(),
                                                    loop.receiver.mouse.orbit.yawDegrees,
                                                    loop.receiver.mouse.orbit.pitchDegrees)));
}

TEST_F(ModelViewerTest, HeldArrowsScrollNothingAndQStillQuits)
{
    const core::vector3df scroll = loop.node->scrollPosition;
    const core::vector3df eye = loop.camera->getPosition();
    loop.state.keyDown[KEY_LEFT] = true;
    loop.state.keyDown[KEY_UP] = true;
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_EQ(stepAndDraw(0), "");
    EXPECT_EQ(loop.node->scrollPosition, scroll);
    EXPECT_EQ(loop.camera->getPosition(), eye);
    loop.state.keyDown[KEY_KEY_Q] = true;
    EXPECT_FALSE(runFrame(loop));
}

// a.vxo, b.vxo (ends early), c.vox in name order; d.txt is no model.
TEST_F(ModelViewerTest, PageStepsPassOverFilesThatDoNotReadAndGoRound)
{
    ASSERT_EQ(viewer.files.paths.size(), 3u);
    const std::string skipped = "tessara: " + folder + "/b.vxo: file ends inside the cells";

    std::string said = stepAndDraw(1);
    EXPECT_EQ(said.rfind(skipped, 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // Two single cells of the scene: five faces each.
    EXPECT_EQ(viewer.label, "c.vox\n9 x 32 x 20 cells\n2 voxels\n10 greedy quads");
    EXPECT_EQ(loop.node->models[0].sizeY, 32);
    EXPECT_EQ(loop.camera->getTarget(), loop.node->viewedModelCentre());

    EXPECT_EQ(stepAndDraw(1), "") << "round to the first";
    EXPECT_EQ(viewer.label.substr(0, 6), "a.vxo\n");
    EXPECT_EQ(stepAndDraw(-1), "");
    EXPECT_EQ(viewer.label.substr(0, 6), "c.vox\n");
    said = stepAndDraw(-1);
    EXPECT_EQ(said.rfind(skipped, 0), 0u) << said;
    EXPECT_EQ(viewer.label.substr(0, 6), "a.vxo\n");
    EXPECT_EQ(viewer.files.current, 0u);

    // With every other file gone, a step finds nothing and keeps the model.
    std::remove((folder + "/c.vox").c_str());
    said = stepAndDraw(1);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
    EXPECT_EQ(viewer.label.substr(0, 6), "a.vxo\n");
    EXPECT_EQ(loop.node->models[0].sizeX, 3);
}

// F5 in the viewer saves the model it shows, not the plate under it, in the
// colours its file stores.
TEST_F(ModelViewerTest, F5SavesTheModel)
{
    const std::string saves = freshFolderForThisTest("saves");
    loop.receiver.saveFolder = saves;
    SEvent press{};
    press.EventType = EET_KEY_INPUT_EVENT;
    press.KeyInput.Key = KEY_F5;
    press.KeyInput.PressedDown = false;
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(loop.receiver.OnEvent(press));
    const std::string said = ::testing::internal::GetCapturedStdout();
    const size_t vxo = said.find(".vxo");
    ASSERT_NE(vxo, std::string::npos) << said;
    const size_t start = said.rfind(saves, vxo);
    ASSERT_NE(start, std::string::npos) << said;
    PlainVolume saved;
    std::string why;
    ASSERT_TRUE(readVolumeFile(said.substr(start, vxo + 4 - start), kDefaultImageHeight, saved, why))
        << why;
    EXPECT_EQ(saved.sizeX, 3);
    EXPECT_EQ(saved.sizeY, 3);
    EXPECT_EQ(saved.sizeZ, 3);
    ASSERT_EQ(saved.palette.size(), 1u);
    EXPECT_EQ(saved.palette[0], kGreen);
}
