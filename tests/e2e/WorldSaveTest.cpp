// F5 in the real window: the terrain with the holes the particles carved is
// saved, and a run that reads the saved file as its first heightmap shows
// the same holes, pixel for pixel.
//
// Voxel mode shows the terrain alone (no models, no particles), so its
// picture holds still once nothing carves. The fresh, reloaded and named
// runs read an empty hole shape (an empty cavity carves nothing): their
// pictures are then the file's terrain and nothing else. Leaving the shape
// out would not do: a file missing from the data folder comes from the
// shipped data.

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "DemoFixture.h"
#include "UserFileTools.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The voxel picture below the HUD.
const Region kVoxelScene{0, 70, 800, 500};
const Region kVoxelTerrain{0, 150, 800, 500};

// The lines of output that start with prefix.
std::vector<std::string> linesStartingWith(const std::string& output, const std::string& prefix)
{
    std::vector<std::string> found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
    return found;
}

class WorldSaveTest : public DemoTest
{
protected:
    // Starts the demo on the data folder, in voxel mode, and waits until
    // the terrain holds still.
    Picture stillTerrainOf(const std::string& data, const std::string& label,
                           std::vector<std::string> more = {})
    {
        std::vector<std::string> args = {"--data", data};
        args.insert(args.end(), more.begin(), more.end());
        startDemo(programFolder(), args);
        if (HasFatalFailure())
            return Picture();
        toVoxelMode(label + "-voxels", waitForFirstFrame(label));
        return waitForStillness(label, kVoxelScene, 30);
    }

    void stopTheDemo()
    {
        demo.reset();
        ASSERT_TRUE(x->waitForNoWindow(kTitle, kExitTimeout));
    }
};

} // namespace

TEST_F(WorldSaveTest, F5KeepsTheCarvedHolesAndTheSavedMapShowsThemAgain)
{
    UncarvableCopy uncarvable({});
    ASSERT_TRUE(uncarvable.usable()) << uncarvable.error();
    const Picture fresh = stillTerrainOf(uncarvable.path() + "/data", "fresh");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_LT(blackFraction(fresh, kVoxelTerrain), 0.05);
    ASSERT_NO_FATAL_FAILURE(stopTheDemo());

    // The shipped files: the particles carve until the picture shows it,
    // then stop (Space) so that the saved terrain is the one on screen.
    const std::string saves = logsFolder() + "/" + testName() + "-saves";
    fs::remove_all(saves);
    fs::create_directories(saves);
    ASSERT_NO_FATAL_FAILURE(startDemo(programFolder(), {"--screenshots", saves}));
    toVoxelMode("carving", waitForFirstFrame("start"));
    waitForPicture("carving", [&](const Picture& p) { return changeIn(fresh, p, kVoxelScene) > 0.015; });
    ASSERT_TRUE(x->tapKey("space"));
    const Picture carved = waitForStillness("carved", kVoxelScene, 30);
    ASSERT_GT(changeIn(fresh, carved, kVoxelScene), 0.015) << "the particles carved too little";

    ASSERT_TRUE(x->tapKey("F5"));
    std::vector<std::string> printed;
    waitUntil(
        [&] {
            printed = linesStartingWith(demo->standardOutput(), saves + "/tessara-");
            return printed.size() >= 2;
        },
        kPictureTimeout, Milliseconds(50));
    ASSERT_EQ(printed.size(), 2u) << demo->standardOutput();
    const std::string vxo = printed[0];
    ASSERT_EQ(vxo.substr(vxo.size() - 4), ".vxo");
    // The 128 by 64 by 128 terrain fits a .vox model: one stands beside it.
    EXPECT_EQ(printed[1], vxo.substr(0, vxo.size() - 4) + ".vox");
    EXPECT_TRUE(fs::is_regular_file(printed[1]));
    ASSERT_NO_FATAL_FAILURE(stopTheDemo());

    // The saved map in the place of the first heightmap.
    UncarvableCopy reloaded({"data/hm1.vxo"});
    ASSERT_TRUE(reloaded.usable()) << reloaded.error();
    fs::copy_file(vxo, reloaded.path() + "/data/hm1.vxo");
    const Picture again = stillTerrainOf(reloaded.path() + "/data", "reloaded");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(sameIn(carved, again, kVoxelScene))
        << changeIn(carved, again, kVoxelScene) << " of the voxel picture differs from the carved one";
    EXPECT_GT(changeIn(fresh, again, kVoxelScene), 0.015) << "the holes are not in the saved map";
    ASSERT_NO_FATAL_FAILURE(stopTheDemo());

    // The saved file named with --map shows the same holes.
    const Picture named = stillTerrainOf(uncarvable.path() + "/data", "named", {"--map", vxo});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(sameIn(carved, named, kVoxelScene))
        << changeIn(carved, named, kVoxelScene) << " of the voxel picture differs from the carved one";
}

} // namespace e2e
