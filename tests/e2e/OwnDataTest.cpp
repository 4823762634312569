// The demo on a data folder of one's own: two models and a heightmap
// brought in with the vxo tool (a .vox scene, a .vox model without a
// scene graph, a PNG heightmap with its colour image), shown with --data
// in both render modes.

#include "DemoFixture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "UserFileTools.h"
#include "VoxFixture.h"

namespace e2e {
namespace {

// The imported terrain is coloured pure red (stored bytes; the program
// lightens it to a pink that its own maps never show in quantity), the
// models pure blue (lightened to a lavender no generated map holds).
bool isImportedTerrain(Rgb c)
{
    return int(red(c)) > int(green(c)) + 40 && int(red(c)) > int(blue(c)) + 40;
}

bool isImportedModel(Rgb c)
{
    return int(blue(c)) > int(red(c)) + 40 && int(blue(c)) > int(green(c)) + 40;
}

double fraction(const Picture& picture, Region region, bool (*test)(Rgb))
{
    region = clip(picture, region);
    long hits = 0, all = 0;
    for (int y = region.top; y < region.bottom; ++y)
        for (int x = region.left; x < region.right; ++x, ++all)
            hits += test(picture.at(x, y)) ? 1 : 0;
    return all ? double(hits) / double(all) : 0.0;
}

const Region kBelowHud{0, 150, 800, 560};

} // namespace

class OwnDataTest : public DemoTest
{
};

TEST_F(OwnDataTest, ShowsImportedModelsAndHeightmapInBothModes)
{
    RunFolderCopy folder({});
    ASSERT_TRUE(folder.ready()) << folder.error();
    const std::string data = folder.path() + "/data";
    const std::string work = folder.path() + "/";

    // The palette: index 1 pure blue, index 2 a darker blue.
    const Bytes palette = paletteChunk({{0, 0, 255, 255}, {0, 0, 160, 255}});
    const Bytes scene = joined({sizeChunk(12, 8, 6), voxelChunk(box(12, 8, 6, 1)), sizeChunk(4, 4, 10),
                                voxelChunk(box(4, 4, 10, 2)), transformChunk(0, 1, 0, {}), groupChunk(1, {2, 4}),
                                transformChunk(2, 3, 0, {}), shapeChunk(3, {0}),
                                transformChunk(4, 5, 0, {{"_r", "17"}, {"_t", triple(0, 0, 8)}}),
                                shapeChunk(5, {1}), palette});
    ASSERT_TRUE(writeFile(work + "scene.vox", voxFile(200, scene)));
    ASSERT_TRUE(writeFile(work + "block.vox", voxFile(150, joined({sizeChunk(14, 10, 12),
                                                                    voxelChunk(box(14, 10, 12, 1)), palette}))));
    // A 256 by 256 heightmap: a low plain rising to a ridge in the middle;
    // its colour image all pure red.
    Bytes greys, reds;
    for (int row = 0; row < 256; ++row)
        for (int column = 0; column < 256; ++column)
        {
            const int ridge = 255 - std::abs(column - 128) * 2;
            greys.push_back(std::uint8_t(60 + std::max(0, ridge) / 3));
            reds.insert(reds.end(), {255, 0, 0});
        }
    ASSERT_TRUE(writeFile(work + "hm.png", pngFile(256, 256, 0, 8, greys)));
    ASSERT_TRUE(writeFile(work + "hm-colours.png", pngFile(256, 256, 2, 8, reds)));

    ASSERT_EQ(runVxo({"import", work + "scene.vox", data + "/tank2.vxo"}, testName() + "-import1"), 0);
    ASSERT_EQ(runVxo({"import", work + "block.vox", data + "/soldier1.vxo"}, testName() + "-import2"), 0);
    ASSERT_EQ(runVxo({"heightmap", work + "hm.png", data + "/hm1.vxo", "--colors", work + "hm-colours.png"},
                     testName() + "-heightmap"),
              0);

    ASSERT_NO_FATAL_FAILURE(startDemo(programFolder(), {"--data", data}));
    const Picture polygons = waitForPicture("polygons", [](const Picture& p) {
        return fraction(p, kBelowHud, isImportedTerrain) > 0.3 && fraction(p, kBelowHud, isImportedModel) > 0.002;
    });
    EXPECT_GT(fraction(polygons, kBelowHud, isImportedTerrain), 0.3);
    EXPECT_GT(fraction(polygons, kBelowHud, isImportedModel), 0.002);

    // The ray caster draws the terrain alone: the pink stays, the models go.
    ASSERT_TRUE(x->tapKey("r"));
    const Picture voxels = waitForPicture("voxels", [](const Picture& p) {
        return fraction(p, kBelowHud, isImportedTerrain) > 0.3 && fraction(p, kBelowHud, isImportedModel) == 0.0;
    });
    EXPECT_GT(fraction(voxels, kBelowHud, isImportedTerrain), 0.3);
    EXPECT_EQ(fraction(voxels, kBelowHud, isImportedModel), 0.0);

    EXPECT_TRUE(demo->standardOutput().find("invalid file") == std::string::npos) << demo->standardOutput();
}

TEST_F(OwnDataTest, RefusesADataFolderThatIsNotAFolder)
{
    TessaraProcess program(testName());
    const std::string display = server->display();
    ASSERT_TRUE(program.start(&display, programFolder(), {"--data", "data/tank2.vxo"}));
    ASSERT_TRUE(program.process().waitForExit(kExitTimeout));
    EXPECT_TRUE(program.process().status().exited);
    EXPECT_EQ(program.process().status().code, 1);
    const std::string err = program.standardError();
    EXPECT_NE(err.find("data/tank2.vxo"), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    EXPECT_EQ(x->findWindow(kTitle), 0u);
}

} // namespace e2e
