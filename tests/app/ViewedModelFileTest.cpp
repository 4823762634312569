// Reading the viewer's model: each kind of file it refuses, with the
// reason it gives, and the volume it makes of the files it takes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ModelFiles.h"
#include "TestFolder.h"
#include "VxoWriter.h"
#include "app/ViewedModelFile.h"
#include "voxel/VxoFile.h"

TEST(ViewedModelFile, RefusesEveryKindOfBadFileWithItsReason)
{
    const std::string folder = freshFolderForThisTest("bad");
    const Bytes whole = encodeVxo(solidBox(4, 3, 2, irr::video::SColor(255, 10, 20, 30)));
    const Bytes shortCells(whole.begin(), whole.end() - 5);
    const Bytes shortHeader(whole.begin(), whole.begin() + 10);
    PlainVolume emptyBox = solidBox(3, 3, 3, irr::video::SColor(255, 1, 2, 3));
    emptyBox.cells.assign(emptyBox.cells.size(), 0);
    const Bytes vox = turnedSceneVox();
    const Bytes cutVox(vox.begin(), vox.begin() + long(vox.size() / 2));
    // Two 200-cell models 150 cells apart flatten to 350 cells along x.
    std::vector<Voxel> ends = {{{0, 0, 0, 1}}, {{199, 0, 0, 1}}};
    const Bytes wideVox = voxFile(200, joined({sizeChunk(200, 1, 1), voxelChunk(ends),
                                               transformChunk(0, 1, 0, {}), groupChunk(1, {2, 4}),
                                               transformChunk(2, 3, 0, {}), shapeChunk(3, {0}),
                                               transformChunk(4, 5, 0, {{"_t", triple(150, 0, 0)}}),
                                               shapeChunk(5, {0})}));

    struct Case
    {
        const char* name;
        Bytes bytes;          // written to name unless the case makes it otherwise
        const char* reason;   // a part of the reason
    };
    const std::vector<Case> cases = {
        {"notes.txt", Bytes{'V', 'X', 'O'}, "not a .vox or .vxo file"},
        {"model", Bytes{'V', 'X', 'O'}, "not a .vox or .vxo file"},
        {"missing.vxo", {}, "No such file"},
        {"folder.vox", {}, "not a regular file"},
        {"empty.vxo", Bytes{}, "empty"},
        {"magic.vxo", Bytes{'V', 'O', 'X', ' ', 1, 2, 3}, ""},
        {"header.vxo", shortHeader, ""},
        {"cells.vxo", shortCells, "cells"},
        {"nothing.vxo", encodeVxo(emptyBox), "no voxel"},
        {"big.vxo", encodeVxo(solidBox(257, 1, 1, irr::video::SColor(255, 0, 0, 0))), "257 by 1 by 1"},
        {"wide.vox", wideVox, "350 by 1 by 1"},
        {"cut.vox", cutVox, ""},
        {"picture.vox", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0}, "neither"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/" + c.name;
        if (std::string(c.name) == "folder.vox")
            std::filesystem::create_directory(path);
        else if (std::string(c.name) != "missing.vxo")
        {
            ASSERT_TRUE(writeBytes(path, c.bytes));
        }
        ViewedModel model;
        std::string why;
        EXPECT_FALSE(readViewedModel(path, model, why));
        EXPECT_FALSE(why.empty());
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
        EXPECT_TRUE(model.volume.cells.empty());
    }
}

// A VXO file gives its volume as stored, cells and colours, with its
// solid cells counted.
TEST(ViewedModelFile, ReadsAVxoFileWithTheDemosColours)
{
    PlainVolume box = solidBox(5, 7, 3, irr::video::SColor(255, 200, 40, 0));
    box.palette.push_back(irr::video::SColor(255, 0, 90, 250));
    box.at(4, 6, 2) = 2;
    box.at(0, 0, 0) = 0;
    const std::string path = testFile("box.VXO");
    ASSERT_TRUE(writeVxoFile(path.c_str(), box));

    ViewedModel model;
    std::string why;
    ASSERT_TRUE(readViewedModel(path, model, why)) << why;
    EXPECT_EQ(model.path, path);
    EXPECT_EQ(model.volume.sizeX, 5);
    EXPECT_EQ(model.volume.sizeY, 7);
    EXPECT_EQ(model.volume.sizeZ, 3);
    EXPECT_EQ(model.volume.cells, box.cells);
    EXPECT_EQ(model.voxels, size_t(5 * 7 * 3 - 1));
    ASSERT_EQ(model.volume.palette.size(), 2u);
    EXPECT_EQ(model.volume.palette[0], box.palette[0]);
    EXPECT_EQ(model.volume.palette[1], box.palette[1]);
}

// A .vox scene is flattened through its groups, transforms and rotation,
// and turned into the program's axes (z up becomes y up). The sides of
// 1 and 256 cells are taken.
TEST(ViewedModelFile, ReadsVoxScenesAndTheSmallestAndLargestModels)
{
    const std::string scene = testFile("scene.vox");
    ASSERT_TRUE(writeBytes(scene, turnedSceneVox()));
    ViewedModel model;
    std::string why;
    ASSERT_TRUE(readViewedModel(scene, model, why)) << why;
    const PlainVolume& v = model.volume;
    ASSERT_EQ(v.sizeX, 9);
    ASSERT_EQ(v.sizeY, 32);
    ASSERT_EQ(v.sizeZ, 20);
    EXPECT_EQ(model.voxels, 2u);
    ASSERT_EQ(v.palette.size(), 2u);
    EXPECT_EQ(v.palette[v.at(0, 0, 0) - 1], kTurnedSceneRed);
    EXPECT_EQ(v.palette[v.at(8, 31, 19) - 1], kTurnedSceneBlue);

    struct Side { const char* name; int x, y, z; };
    for (const Side& s : {Side{"one.vxo", 1, 1, 1}, Side{"wide.vxo", 256, 4, 256},
                          Side{"tall.vxo", 2, 256, 3}})
    {
        SCOPED_TRACE(s.name);
        const std::string path = testFile(s.name);
        ASSERT_TRUE(writeVxoFile(path.c_str(), solidBox(s.x, s.y, s.z, kTurnedSceneRed)));
        ViewedModel sized;
        ASSERT_TRUE(readViewedModel(path, sized, why)) << why;
        EXPECT_EQ(sized.voxels, size_t(s.x) * size_t(s.y) * size_t(s.z));
    }
}

// What a file holds decides how it is read: a VXO file named .vox and a
// .vox scene named .vxo both open.
TEST(ViewedModelFile, ReadsAFileByWhatItHolds)
{
    const std::string vxoNamedVox = testFile("box-as.vox");
    ASSERT_TRUE(writeBytes(vxoNamedVox, encodeVxo(solidBox(4, 3, 2, kTurnedSceneRed))));
    const std::string voxNamedVxo = testFile("scene-as.vxo");
    ASSERT_TRUE(writeBytes(voxNamedVxo, turnedSceneVox()));
    ViewedModel box, scene;
    std::string why;
    ASSERT_TRUE(readViewedModel(vxoNamedVox, box, why)) << why;
    EXPECT_EQ(box.voxels, 24u);
    ASSERT_TRUE(readViewedModel(voxNamedVxo, scene, why)) << why;
    EXPECT_EQ(scene.volume.sizeY, 32);
}

TEST(ViewedModelFile, KnowsModelFilesByTheirEnding)
{
    for (const char* name : {"a.vox", "a.vxo", "A.VOX", "b.Vxo", "dir.d/x.vox", ".vox"})
        EXPECT_TRUE(isModelFileName(name)) << name;
    for (const char* name : {"a.vo", "vox", "a.voxx", "a.vox.png", "a.vxo ", "", "a_vox"})
        EXPECT_FALSE(isModelFileName(name)) << name;
}
