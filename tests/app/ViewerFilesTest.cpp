// The files the viewer steps through: the model files of the shown file's
// folder in name order, or the files given when there are several.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ModelFiles.h"
#include "TestFolder.h"
#include "app/ViewerFiles.h"

TEST(ViewerFiles, StepThroughTheModelFilesOfTheFolderInNameOrder)
{
    const std::string folder = freshFolderForThisTest("models");
    for (const char* name : {"b.vxo", "a.VOX", "c.txt", "B.vox", "d.vox.png", "e.vxo"})
        ASSERT_TRUE(writeBytes(folder + "/" + name, Bytes{1}));
    // A folder named like a model is no model.
    std::filesystem::create_directory(folder + "/c.vox");

    const ViewerFiles files = viewerFilesFor({folder + "/b.vxo"});
    const std::vector<std::string> wanted = {folder + "/B.vox", folder + "/a.VOX",
                                             folder + "/b.vxo", folder + "/e.vxo"};
    EXPECT_EQ(files.paths, wanted);
    EXPECT_EQ(files.current, 2u);
}

TEST(ViewerFiles, TheGivenFileKeepsItsSpellingAndAFileAloneStandsAlone)
{
    const std::string folder = freshFolderForThisTest("spelt");
    ASSERT_TRUE(writeBytes(folder + "/m.vxo", Bytes{1}));
    ASSERT_TRUE(writeBytes(folder + "/n.vxo", Bytes{1}));
    const std::string given = folder + "/./m.vxo";
    const ViewerFiles files = viewerFilesFor({given});
    ASSERT_EQ(files.paths.size(), 2u);
    EXPECT_EQ(files.paths[files.current], given);

    // A missing folder lists nothing: the file is the only one.
    const ViewerFiles lone = viewerFilesFor({folder + "/nowhere/x.vox"});
    EXPECT_EQ(lone.paths, std::vector<std::string>{folder + "/nowhere/x.vox"});
    EXPECT_EQ(lone.current, 0u);
}

TEST(ViewerFiles, SeveralGivenFilesAreTheListInTheirOrder)
{
    const std::vector<std::string> given = {"z.vxo", "sub/a.vox", "z.vxo"};
    const ViewerFiles files = viewerFilesFor(given);
    EXPECT_EQ(files.paths, given);
    EXPECT_EQ(files.current, 0u);
}

TEST(ViewerFiles, StepsGoRoundAtBothEnds)
{
    struct Case { size_t current, count; int by; size_t wanted; };
    const Case cases[] = {
        {0, 4, 1, 1}, {3, 4, 1, 0}, {0, 4, -1, 3}, {2, 4, -1, 1},
        {1, 4, 9, 2}, {1, 4, -9, 0}, {0, 1, 1, 0}, {0, 1, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(steppedIndex(c.current, c.count, c.by), c.wanted)
            << c.current << " of " << c.count << " by " << c.by;
}
