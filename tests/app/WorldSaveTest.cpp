// F5's files: their time-stamped names, the .vox beside the .vxo only for a
// volume that fits one, contents that read back as the volume saved, and
// colours that draw the same once the file is loaded again.

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FileFacts.h"
#include "TestFolder.h"
#include "VolumeBuilder.h"
#include "app/WorldSave.h"
#include "formats/VoxFile.h"
#include "output/StampedName.h"
#include "voxel/StoredVolume.h"
#include "voxel/VxoFile.h"

using namespace irr;
namespace fs = std::filesystem;

namespace {

std::vector<u8> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void touch(const std::string& path, const std::string& content = "keep")
{
    std::ofstream(path, std::ios::binary) << content;
}

std::tm fixedTime()
{
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 19;
    t.tm_hour = 7;
    t.tm_min = 5;
    t.tm_sec = 9;
    return t;
}

// The stems (no suffix, no extension) of this second and the next two: one
// of them is what a save made now chooses first.
std::set<std::string> stemsOfTheNextSeconds()
{
    std::set<std::string> stems;
    const std::time_t now = std::time(nullptr);
    for (std::time_t second = now; second <= now + 2; ++second)
    {
        std::tm local{};
        localtime_r(&second, &local);
        stems.insert(stampedName(local, 0, ""));
    }
    return stems;
}

// A volume with every value of its palette in use and a few cells empty.
TinyVolume patternedVolume(s32 sizeX, s32 sizeY, s32 sizeZ)
{
    TinyVolume volume = randomVolume(7, sizeX, sizeY, sizeZ, 6, 0.5);
    volume.palette.resize(6);
    return volume;
}

std::string nameOf(const std::string& path)
{
    return fs::path(path).filename().string();
}

} // namespace

TEST(StampedName, NamesTheTimeAndTheSuffixBeforeTheExtension)
{
    const struct
    {
        int suffix;
        const char* extension;
        const char* name;
    } cases[] = {
        {0, ".vxo", "tessara-20261219-070509.vxo"},
        {2, ".vox", "tessara-20261219-070509-2.vox"},
        {11, ".png", "tessara-20261219-070509-11.png"},
        {0, "", "tessara-20261219-070509"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stampedName(fixedTime(), c.suffix, c.extension), c.name);
}

TEST(StampedName, TheStemIsFreeForEveryExtensionOfThePair)
{
    const std::string folder = freshFolderForThisTest("stems");
    const std::tm t = fixedTime();
    const std::string base = folder + "/tessara-20261219-070509";
    EXPECT_EQ(freeStampedStem(folder, t, {".vxo", ".vox"}), base);

    // A .vox alone takes the stem from the pair, not from a .vxo alone.
    touch(base + ".vox");
    EXPECT_EQ(freeStampedStem(folder, t, {".vxo", ".vox"}), base + "-1");
    EXPECT_EQ(freeStampedStem(folder, t, {".vxo"}), base);

    // A folder, or a link leading nowhere, takes a name as a file does.
    fs::create_directory(base + "-1.vxo");
    fs::create_symlink(folder + "/nowhere", base + "-2.vox");
    EXPECT_EQ(freeStampedStem(folder, t, {".vxo", ".vox"}), base + "-3");
}

TEST(WorldSave, AVoxStandsBesideTheVxoOnlyWhereEverySideFitsIn256)
{
    const struct
    {
        s32 sizeX, sizeY, sizeZ;
        bool withVox;
    } cases[] = {
        {128, 64, 128, true},   // the demo's terrain
        {256, 16, 256, true},   // the largest a .vox model holds
        {272, 16, 16, false},   // one chunk too wide
        {16, 272, 16, false},   // too high
        {16, 16, 257, false},   // one cell too deep
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.sizeX) + " x " + std::to_string(c.sizeY) + " x " +
                     std::to_string(c.sizeZ));
        const std::string folder = freshFolderForThisTest("sides" + std::to_string(c.sizeX) + "_" +
                                                          std::to_string(c.sizeY) + "_" +
                                                          std::to_string(c.sizeZ));
        const TinyVolume volume = patternedVolume(c.sizeX, c.sizeY, c.sizeZ);
        const SavedVolumeFiles saved = saveVolumeFiles(volume, folder);

        ASSERT_EQ(saved.paths.size(), c.withVox ? 2u : 1u);
        const std::string stem = saved.paths[0].substr(0, saved.paths[0].size() - 4);
        EXPECT_EQ(saved.paths[0], stem + ".vxo");
        std::set<std::string> expected = {nameOf(stem + ".vxo")};
        if (c.withVox)
        {
            EXPECT_EQ(saved.paths[1], stem + ".vox");
            expected.insert(nameOf(stem + ".vox"));
        }
        EXPECT_EQ(namesIn(folder), expected);

        const std::vector<u8> vxo = readBytes(saved.paths[0]);
        const VxoDecoded decoded = decodeVxo(vxo.data(), vxo.size());
        ASSERT_TRUE(decoded.check);
        ASSERT_EQ(decoded.missingBytes(), 0u);
        const PlainVolume back = decoded.volume();
        EXPECT_EQ(back.sizeX, c.sizeX);
        EXPECT_EQ(back.sizeY, c.sizeY);
        EXPECT_EQ(back.sizeZ, c.sizeZ);
        EXPECT_TRUE(back.cells == volume.cells);
        EXPECT_TRUE(back.palette == volume.palette);
    }
}

TEST(WorldSave, TheVoxHoldsTheSameCellsInTheSameColours)
{
    const std::string folder = freshFolderForThisTest("vox");
    const TinyVolume volume = patternedVolume(40, 24, 33);
    const SavedVolumeFiles saved = saveVolumeFiles(volume, folder);
    ASSERT_EQ(saved.paths.size(), 2u);

    const std::vector<u8> bytes = readBytes(saved.paths[1]);
    VoxFile file;
    VoxGrid grid;
    std::string error;
    ASSERT_TRUE(parseVox(bytes.data(), bytes.size(), file, error)) << error;
    ASSERT_TRUE(flattenVox(file, grid, error)) << error;
    const PlainVolume back = voxGridToVolume(file, grid);
    ASSERT_EQ(back.sizeX, volume.sizeX);
    ASSERT_EQ(back.sizeY, volume.sizeY);
    ASSERT_EQ(back.sizeZ, volume.sizeZ);
    // The .vox renumbers the values it uses; each cell keeps its colour.
    int mismatches = 0;
    for (s32 y = 0; y < volume.sizeY; ++y)
        for (s32 z = 0; z < volume.sizeZ; ++z)
            for (s32 x = 0; x < volume.sizeX; ++x)
            {
                const u8 saved = volume.at(x, y, z), read = back.at(x, y, z);
                const bool same = saved == 0 ? read == 0
                                             : read != 0 && back.palette[read - 1] == volume.palette[saved - 1];
                mismatches += same ? 0 : 1;
            }
    EXPECT_EQ(mismatches, 0);
}

TEST(WorldSave, NeverWritesOverWhatStandsAndEachSaveGetsItsOwnName)
{
    const std::string folder = freshFolderForThisTest("taken");
    std::set<std::string> placeholders;
    for (const std::string& stem : stemsOfTheNextSeconds())
    {
        touch(folder + "/" + stem + ".vox", "old vox");
        placeholders.insert(stem + ".vox");
    }
    const TinyVolume volume = patternedVolume(16, 16, 16);
    const SavedVolumeFiles first = saveVolumeFiles(volume, folder);
    const SavedVolumeFiles second = saveVolumeFiles(volume, folder);
    ASSERT_EQ(first.paths.size(), 2u);
    ASSERT_EQ(second.paths.size(), 2u);

    std::set<std::string> names = namesIn(folder);
    EXPECT_EQ(names.size(), placeholders.size() + 4);
    for (const std::string& placeholder : placeholders)
    {
        const std::vector<u8> content = readBytes(folder + "/" + placeholder);
        EXPECT_EQ(std::string(content.begin(), content.end()), "old vox") << placeholder;
    }
    // Each pair under one stem, the two saves under two.
    for (const SavedVolumeFiles* saved : {&first, &second})
        EXPECT_EQ(saved->paths[0].substr(0, saved->paths[0].size() - 4),
                  saved->paths[1].substr(0, saved->paths[1].size() - 4));
    EXPECT_NE(first.paths[0], second.paths[0]);
    EXPECT_EQ(placeholders.count(nameOf(first.paths[1])), 0u);
}

TEST(WorldSave, AFolderThatIsNotThereGetsNothingWritten)
{
    const std::string folder = testFile("no-such-folder-for-saves");
    fs::remove_all(folder);
    const SavedVolumeFiles saved = saveVolumeFiles(patternedVolume(16, 16, 16), folder);
    EXPECT_TRUE(saved.paths.empty());
    EXPECT_FALSE(fs::exists(folder));
}

TEST(WorldSave, TheSavedTerrainHoldsTheStoredColoursAndDrawsAsBefore)
{
    // Stored colours whose channels are odd and even, dark and light: the
    // drawing lightens them, folding neighbours together, while the file
    // must hold each as it was stored, for the flat and the lit look alike.
    TinyVolume stored(16, 16, 16, 0);
    stored.palette = {video::SColor(255, 0, 1, 2), video::SColor(255, 254, 255, 127),
                      video::SColor(128, 77, 200, 33), video::SColor(255, 255, 255, 255)};
    stored.fill(0, 0, 0, 16, 4, 16, 1).fill(0, 4, 0, 8, 8, 16, 2).fill(8, 4, 0, 16, 8, 8, 3);
    stored.fill(0, 8, 0, 4, 9, 4, 4);
    // Values the palette does not name, which the program draws white.
    stored.set(5, 10, 5, 6).set(6, 10, 6, 9);

    VoxelObject drawn;
    ASSERT_TRUE(drawn.loadVXO(streamOf(encodeVxo(stored))));
    const PlainVolume saved = storedVolumeOf(drawn);
    EXPECT_TRUE(saved.cells == stored.cells);
    ASSERT_EQ(saved.palette.size(), 9u);
    for (size_t i = 0; i < stored.palette.size(); ++i)
        EXPECT_EQ(saved.palette[i].color, stored.palette[i].color) << "entry " << i;
    for (size_t i = stored.palette.size(); i < saved.palette.size(); ++i)
        EXPECT_EQ(saved.palette[i].color, 0xFFFFFFFFu) << "entry " << i;

    VoxelObject again;
    ASSERT_TRUE(again.loadVXO(streamOf(encodeVxo(saved))));
    for (s32 i = 0; i < drawn.paletteSize; ++i)
        EXPECT_EQ(again.palette[i].color, drawn.palette[i].color) << "entry " << i;
    for (s32 i = drawn.paletteSize; i < again.paletteSize; ++i)
        EXPECT_EQ(again.palette[i].color, 0xFFFFFFFFu) << "entry " << i;
}
