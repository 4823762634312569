// The demo on files named by the user: --model and --map with every kind
// of file they take, alone and beside a --data folder; a --data folder that
// holds a single file and takes the rest from the shipped data; the demo
// started from another folder and through a symbolic link; the refusals
// before any window; and the vxo tool's preview set against the demo's
// picture of the same model.

#include "DemoFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include <irrlicht.h>

#include "TestFolder.h"
#include "UserFileTools.h"
#include "VoxFixture.h"

namespace fs = std::filesystem;

namespace e2e {
namespace {

// The maps are stored pure red (shown as pink, which no shipped map holds
// in quantity) or made from a white heightmap (snow, near white); the
// models pure blue (shown as lavender).
bool isRedMap(Rgb c)
{
    return int(red(c)) > int(green(c)) + 40 && int(red(c)) > int(blue(c)) + 40;
}

bool isSnow(Rgb c)
{
    return red(c) > 235 && green(c) > 235 && blue(c) > 235;
}

bool isBlueModel(Rgb c)
{
    return int(blue(c)) > int(red(c)) + 40 && int(blue(c)) > int(green(c)) + 40;
}

const Region kBelowHud{0, 150, 800, 560};

double fraction(const Picture& picture, bool (*test)(Rgb))
{
    const Region region = clip(picture, kBelowHud);
    const double all = double(region.right - region.left) * double(region.bottom - region.top);
    return all > 0 ? countPixelsWhere(picture, region, test) / all : 0.0;
}

Bytes voxBox(int x, int y, int z, std::array<std::uint8_t, 4> colour)
{
    return voxFile(150, joined({sizeChunk(x, y, z), voxelChunk(box(x, y, z, 1)), paletteChunk({colour})}));
}

// The user's files, written once per test into a folder of its own:
// blue.vox and blue.vxo (the same 14 by 12 by 10 blue block), red.vox (a
// red slab 128 by 128 by 16) and red.vxo (imported from it), white.png (a
// white heightmap of 128 by 128 pixels).
struct UserFiles
{
    std::string folder;
    std::string at(const std::string& name) const { return folder + "/" + name; }
};

void writeUserFiles(UserFiles& files, const std::string& name)
{
    files.folder = freshFolderForThisTest("user");
    ASSERT_TRUE(writeFile(files.at("blue.vox"), voxBox(14, 12, 10, {0, 0, 255, 255})));
    ASSERT_TRUE(writeFile(files.at("red.vox"), voxBox(128, 128, 16, {255, 0, 0, 255})));
    ASSERT_TRUE(writeFile(files.at("white.png"), pngFile(128, 128, 0, 8, Bytes(128 * 128, 255))));
    ASSERT_EQ(runVxo({"import", files.at("blue.vox"), files.at("blue.vxo")}, name + "-import-blue"), 0);
    ASSERT_EQ(runVxo({"import", files.at("red.vox"), files.at("red.vxo")}, name + "-import-red"), 0);
}

struct KindsCase
{
    const char* name;
    std::vector<std::string> args;  // "@" stands for the user's folder, "%" for a --data folder
    bool (*map)(Rgb);               // what the terrain shows
};

std::vector<std::string> expanded(const std::vector<std::string>& args, const std::string& user,
                                  const std::string& data)
{
    std::vector<std::string> out;
    for (std::string arg : args)
    {
        if (!arg.empty() && arg[0] == '@')
            arg = user + "/" + arg.substr(1);
        else if (arg == "%")
            arg = data;
        out.push_back(arg);
    }
    return out;
}

} // namespace

// Holds Q until the program has ended, and lets go of it again.
class RunTwiceTest : public DemoTest
{
protected:
    void quit()
    {
        ASSERT_TRUE(x->pressKey("q"));
        const bool ended = demo->process().waitForExit(kExitTimeout);
        ASSERT_TRUE(x->releaseKey("q"));
        ASSERT_TRUE(ended);
    }
};

namespace {

class NamedFilesTest : public DemoTest, public ::testing::WithParamInterface<KindsCase>
{
};

} // namespace

// Each kind of file shows in the row and as the terrain; a --data folder
// holding only a heightmap gives the terrain, the named model its slot.
TEST_P(NamedFilesTest, ShowsTheNamedModelAndMap)
{
    const KindsCase& c = GetParam();
    UserFiles files;
    ASSERT_NO_FATAL_FAILURE(writeUserFiles(files, testName()));
    const std::string data = freshFolderForThisTest("data");
    ASSERT_EQ(runVxo({"import", files.at("red.vox"), data + "/hm1.vxo"}, testName() + "-import-map"), 0);

    ASSERT_NO_FATAL_FAILURE(startDemo(programFolder(), expanded(c.args, files.folder, data)));
    bool (*const map)(Rgb) = c.map;
    const Picture shown = waitForPicture("polygons", [map](const Picture& p) {
        return fraction(p, map) > 0.3 && fraction(p, isBlueModel) > 0.002;
    });
    EXPECT_GT(fraction(shown, map), 0.3);
    EXPECT_GT(fraction(shown, isBlueModel), 0.002);
    EXPECT_EQ(demo->standardOutput().find("invalid file"), std::string::npos) << demo->standardOutput();
    EXPECT_EQ(demo->standardError().find("cannot use"), std::string::npos) << demo->standardError();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NamedFilesTest,
    ::testing::Values(KindsCase{"VoxModelVxoMap", {"--model", "@blue.vox", "--map", "@red.vxo"}, isRedMap},
                      KindsCase{"VxoModelVoxMap", {"--model", "@blue.vxo", "--map", "@red.vox"}, isRedMap},
                      KindsCase{"PngMapOfHeight16",
                                {"--map", "@white.png", "--map-height", "16", "--model", "@blue.vox"},
                                isSnow},
                      KindsCase{"ModelBesideDataFolder", {"--data", "%", "--model", "@blue.vxo"}, isRedMap}),
    [](const ::testing::TestParamInfo<KindsCase>& info) { return info.param.name; });

// A --data folder with one model, as .vox under the model's name: the
// shipped data gives the other eleven files, one line says so at the start
// and is not repeated at M, and the next map is the shipped one.
TEST_F(DemoTest, DataFolderWithOneFileTakesTheRestFromTheShippedData)
{
    const std::string data = freshFolderForThisTest("one");
    ASSERT_TRUE(writeFile(data + "/tank1.vox", voxBox(14, 12, 10, {0, 0, 255, 255})));
    ASSERT_NO_FATAL_FAILURE(startDemo(programFolder(), {"--data", data}));
    const Picture first = waitForPicture("first", [](const Picture& p) {
        return fraction(p, isBlueModel) > 0.002 && blackFraction(p, kBelowHud) < 0.2;
    });
    EXPECT_GT(fraction(first, isBlueModel), 0.002);
    EXPECT_LT(blackFraction(first, kBelowHud), 0.2) << "the shipped terrain is not shown";

    const std::string origins = "tessara: --data " + data + ": from data: cavity.vxo, artilery.vxo, " +
                                "soldier1.vxo, tank2.vxo, tank3.vxo, artilery2.vxo, balista.vxo, " +
                                "hm1.vxo, hm2.vxo, hm3.vxo, hm4.vxo; from " + data + ": tank1.vox";
    EXPECT_EQ(countOutputLines(demo->standardOutput(), origins), 1) << demo->standardOutput();

    ASSERT_TRUE(x->tapKey("m"));
    ASSERT_NO_FATAL_FAILURE(waitForFrames(3, "M"));
    const Picture second = waitForPicture("after-m", [&](const Picture& p) {
        return changedFraction(first, p, kPixelTolerance) > 0.3 && fraction(p, isBlueModel) > 0.002;
    });
    EXPECT_GT(changedFraction(first, second, kPixelTolerance), 0.3) << "M did not change the map";
    EXPECT_GT(fraction(second, isBlueModel), 0.002);
    EXPECT_EQ(countOutputLines(demo->standardOutput(), origins), 1) << demo->standardOutput();
    EXPECT_EQ(demo->standardOutput().find("invalid file"), std::string::npos) << demo->standardOutput();
}

// Started from a folder without data, by its path and through a symbolic
// link: the data, the font and the target texture come from beside the
// executable, in both render modes.
TEST_F(RunTwiceTest, FindsItsDataBesideTheExecutableFromAnyFolder)
{
    const std::string elsewhere = freshFolderForThisTest("elsewhere");
    const std::string link = elsewhere + "/linked-tessara";
    ASSERT_EQ(symlink(programPath().c_str(), link.c_str()), 0);
    ASSERT_NO_FATAL_FAILURE(startDemo(programFolder()));
    const Picture reference = waitForFirstFrame("reference");
    ASSERT_FALSE(reference.empty());
    ASSERT_NO_FATAL_FAILURE(quit());

    for (const std::string& program : {programPath(), link})
    {
        SCOPED_TRACE(program);
        ASSERT_NO_FATAL_FAILURE(startDemo(elsewhere, {}, program));
        const Picture polygons = waitForPicture("polygons", [](const Picture& p) {
            return countPixels(p, p.whole(), kUnpainted) == 0 && blackFraction(p, kBelowHud) < 0.2;
        });
        EXPECT_LT(blackFraction(polygons, kBelowHud), 0.2);
        // The same start view as from the program's folder, HUD text (the
        // font) and all, but for the turning models and the particles.
        EXPECT_LT(changedFraction(reference, crop(polygons, reference.whole()), kPixelTolerance), 0.2);
        ASSERT_TRUE(x->tapKey("r"));
        const Picture voxels = waitForPicture("voxels", [](const Picture& p) {
            return blackFraction(p, kBelowHud) < 0.2;
        });
        EXPECT_LT(blackFraction(voxels, kBelowHud), 0.2) << "no target texture";
        EXPECT_TRUE(demo->standardError().empty()) << demo->standardError();
        EXPECT_EQ(demo->standardOutput().find("invalid file"), std::string::npos) << demo->standardOutput();
        ASSERT_NO_FATAL_FAILURE(quit());
    }
}

namespace {

struct Refusal
{
    const char* name;
    std::vector<std::string> args;  // "@" stands for the test's folder
    int status;
    const char* named;              // what the first line names, "@" as above
};

class RefusalTest : public DemoTest, public ::testing::WithParamInterface<Refusal>
{
};

} // namespace

// Every file that is no model or map of the sizes allowed, and every wrong
// count or height: refused before a window opens, bad files with one line
// and status 1, wrong usage with the usage and status 2.
TEST_P(RefusalTest, RefusesBeforeAnyWindow)
{
    const Refusal& c = GetParam();
    const std::string folder = freshFolderForThisTest("bad");
    ASSERT_TRUE(writeFile(folder + "/garbage.vox", Bytes{'V', 'O', 'X', ' ', 150, 0, 0, 0, 'M', 'A'}));
    ASSERT_TRUE(writeFile(folder + "/text.vxo", Bytes{'h', 'e', 'l', 'l', 'o'}));
    ASSERT_TRUE(writeFile(folder + "/wide.vox", voxBox(256, 1, 1, {1, 2, 3, 255})));
    ASSERT_TRUE(writeFile(folder + "/small.vox", voxBox(8, 8, 8, {1, 2, 3, 255})));
    ASSERT_TRUE(writeFile(folder + "/cut.png", Bytes(pngSignature())));
    ASSERT_TRUE(writeFile(folder + "/fine.vox", voxBox(4, 4, 4, {1, 2, 3, 255})));
    ASSERT_TRUE(writeFile(folder + "/tank1.vox", Bytes{'V', 'O', 'X', ' ', 150, 0, 0, 0}));
    // 300 cells wide: a .vox model is at most 256 a side, so the box is two
    // models side by side in one scene.
    const Bytes twoModels = joined({sizeChunk(150, 1, 1), voxelChunk(box(150, 1, 1, 1)), sizeChunk(150, 1, 1),
                                    voxelChunk(box(150, 1, 1, 1)), transformChunk(0, 1, 0, {}),
                                    groupChunk(1, {2, 4}), transformChunk(2, 3, 0, {{"_t", triple(-75, 0, 0)}}),
                                    shapeChunk(3, {0}), transformChunk(4, 5, 0, {{"_t", triple(75, 0, 0)}}),
                                    shapeChunk(5, {1})});
    ASSERT_TRUE(writeFile(folder + "/300wide.vox", voxFile(200, twoModels)));
    std::vector<std::string> args;
    for (const std::string& arg : c.args)
        args.push_back(arg[0] == '@' ? folder + "/" + arg.substr(1) : arg);

    TessaraProcess program(testName());
    const std::string display = server->display();
    ASSERT_TRUE(program.start(&display, programFolder(), args));
    ASSERT_TRUE(program.process().waitForExit(kExitTimeout));
    EXPECT_TRUE(program.process().status().exited);
    EXPECT_EQ(program.process().status().code, c.status);
    const std::string err = program.standardError();
    std::string named = c.named;
    if (!named.empty() && named[0] == '@')
        named = folder + "/" + named.substr(1);
    EXPECT_NE(err.find(named), std::string::npos) << err;
    if (c.status == 1)
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "not one line:\n" << err;
    else
        EXPECT_NE(err.find("usage: tessara"), std::string::npos) << err;
    EXPECT_EQ(x->findWindow(kTitle), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusalTest,
    ::testing::Values(
        Refusal{"MissingModel", {"--model", "@none.vox"}, 1, "@none.vox: No such file"},
        Refusal{"FolderAsMap", {"--map", "@"}, 1, "not a regular file"},
        Refusal{"BrokenVox", {"--model", "@fine.vox", "--model", "@garbage.vox"}, 1, "@garbage.vox: "},
        Refusal{"NoVoxelFile", {"--map", "@text.vxo"}, 1, "@text.vxo: neither a VXO, a .vox nor a PNG file"},
        Refusal{"ModelOver256", {"--model", "@300wide.vox"}, 1, "@300wide.vox: a model of 300 by 1 by 1"},
        Refusal{"MapUnder16", {"--map", "@small.vox"}, 1, "@small.vox: a map of 8 by 8 by 8"},
        Refusal{"ModelAsMapTooThin", {"--map", "@wide.vox"}, 1, "@wide.vox: a map of 256 by 1 by 1"},
        Refusal{"CutPng", {"--map", "@cut.png"}, 1, "@cut.png: "},
        Refusal{"VoxInDataFolderBroken", {"--data", "@", "--model", "@fine.vox"}, 1, "/tank1.vox: truncated"},
        Refusal{"NineModels",
                {"--model", "@fine.vox", "--model", "@fine.vox", "--model", "@fine.vox", "--model", "@fine.vox",
                 "--model", "@fine.vox", "--model", "@fine.vox", "--model", "@fine.vox", "--model", "@fine.vox",
                 "--model", "@fine.vox"},
                2, "--model is given more than 8 times"},
        Refusal{"HeightOf257", {"--map", "@fine.vox", "--map-height", "257"}, 2, "--map-height needs"},
        Refusal{"HeightWithoutMap", {"--map-height", "32"}, 2, "--map-height needs --map"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

namespace {

// The picture of a PNG file, read with the engine's loader; empty when it
// cannot be read.
Picture readPngPicture(const std::string& path)
{
    irr::SIrrlichtCreationParameters params;
    params.DriverType = irr::video::EDT_NULL;
    params.LoggingLevel = irr::ELL_NONE;
    irr::IrrlichtDevice* device = irr::createDeviceEx(params);
    Picture picture;
    if (!device)
        return picture;
    if (irr::video::IImage* image = device->getVideoDriver()->createImageFromFile(path.c_str()))
    {
        picture.width = int(image->getDimension().Width);
        picture.height = int(image->getDimension().Height);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                picture.pixels.push_back(image->getPixel(irr::u32(x), irr::u32(y)).color & 0xFFFFFF);
        image->drop();
    }
    device->drop();
    return picture;
}

// The colour most pixels of the picture have, but for the backdrop.
Rgb commonestColourBut(const Picture& picture, Rgb backdrop)
{
    std::map<Rgb, int> counts;
    for (Rgb c : picture.pixels)
        if (c != backdrop)
            ++counts[c];
    Rgb commonest = backdrop;
    int most = 0;
    for (const auto& [colour, count] : counts)
        if (count > most)
        {
            most = count;
            commonest = colour;
        }
    return commonest;
}

bool near(Rgb a, Rgb b, unsigned tolerance)
{
    auto close = [tolerance](unsigned x, unsigned y) { return (x > y ? x - y : y - x) <= tolerance; };
    return close(red(a), red(b)) && close(green(a), green(b)) && close(blue(a), blue(b));
}

} // namespace

// A flat model wider than 31 cells, seen from above: the preview's tops
// have the colour the demo gives the model's tops (no height shading).
TEST_F(DemoTest, PreviewGivesTheTopsTheDemosColour)
{
    const std::string folder = freshFolderForThisTest("preview");
    const std::string model = folder + "/slab.vox";
    const std::string png = folder + "/slab.png";
    ASSERT_TRUE(writeFile(model, voxBox(40, 40, 6, {200, 60, 20, 255})));
    ASSERT_EQ(runVxo({"preview", model, png, "30", "50", "240"}, testName() + "-preview"), 0);
    const std::string said = readFile(logsFolder() + "/" + testName() + "-preview.stdout");
    EXPECT_NE(said.find("drawn as a model"), std::string::npos) << said;
    const Picture preview = readPngPicture(png);
    ASSERT_FALSE(preview.empty());
    const Rgb backdrop = rgb(40, 44, 52);
    const Rgb top = commonestColourBut(preview, backdrop);
    // The stored colour lightened half way to white, as the demo loads it.
    EXPECT_TRUE(near(top, rgb(227, 157, 137), 1)) << std::hex << top;

    ASSERT_NO_FATAL_FAILURE(startDemo(programFolder(), {"--model", model}));
    const Picture shown = waitForPicture("demo", [top](const Picture& p) {
        return countPixelsWhere(p, kBelowHud, [top](Rgb c) { return near(c, top, 2); }) > 300;
    });
    EXPECT_GT(countPixelsWhere(shown, kBelowHud, [top](Rgb c) { return near(c, top, 2); }), 300);
}

}  // namespace e2e
