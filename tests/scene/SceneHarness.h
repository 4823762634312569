#pragma once
// A scene node on a null-driver device, loaded from a private working
// directory (whose data/ the test fills before the node is made).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "NullDevice.h"
#include "SceneFixtures.h"
#include "scene/VoxSceneNode.h"

class SceneHarness : public ::testing::Test
{
protected:
    // Makes the node; returns what its first load printed.
    std::string makeNode()
    {
        ::testing::internal::CaptureStdout();
        node = new VoxSceneNode(null.smgr->getRootSceneNode(), null.smgr);
        std::fflush(stdout);
        const std::string printed = ::testing::internal::GetCapturedStdout();
        node->drop();  // the root node holds it
        return printed;
    }

    std::string loadAgain()
    {
        ::testing::internal::CaptureStdout();
        node->loadScene();
        std::fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }

    // Eight 3-cell cubes as the models and a small font, for tests whose
    // concern is the terrain.
    void writeSmallModelsAndFont()
    {
        for (const char* model : kModelFiles)
            dir.writeDataFile(model, makeBlockVolume(3, 3, 3));
        dir.writeDataFile("font.vxo", makeBlockVolume(128, 48, 2));
    }

    irr::scene::ICameraSceneNode* addCamera()
    {
        return null.smgr->addCameraSceneNode(nullptr, irr::core::vector3df(0, 0, 0),
                                             irr::core::vector3df(0, 0, 100), -1, true);
    }

    void drawFrame()
    {
        null.driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
        null.smgr->drawAll();
        null.driver->endScene();
    }

    ScopedWorkingDirectory dir;
    NullDevice null;
    VoxSceneNode* node = nullptr;
};

// n repetitions of the missing-file line.
inline std::string invalidFileLines(int n)
{
    std::string lines;
    for (int i = 0; i < n; ++i)
        lines += "invalid file\n";
    return lines;
}
