// The files the demo reads for --model, --map and --data: each kind read
// into a volume, the sizes a model and a map may have, and which file each
// part of the scene comes from.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "VoxFixture.h"
#include "TestFolder.h"
#include "VxoWriter.h"
#include "app/CommandLine.h"
#include "app/SceneFileChoice.h"
#include "app/VolumeFiles.h"
#include "voxel/VoxelObject.h"
#include "voxel/VxoFile.h"

using namespace irr;

namespace {

void writeBytes(const std::string& path, const std::vector<u8>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

PlainVolume solid(s32 x, s32 y, s32 z)
{
    PlainVolume volume;
    volume.sizeX = x;
    volume.sizeY = y;
    volume.sizeZ = z;
    volume.cells.assign(size_t(x) * size_t(y) * size_t(z), 1);
    volume.palette = {video::SColor(255, 10, 20, 30)};
    return volume;
}

} // namespace

// A .vox scene comes in with its axes turned (its z up is the demo's y)
// and its colours as stored; a PNG becomes a terrain of the height asked;
// a VXO file as written. What is none of them, or is cut short, is refused.
TEST(VolumeFiles, ReadsEachKindAndRefusesTheRest)
{
    const std::string folder = freshFolderForThisTest("kinds");
    // One voxel at (2, 1, 0) of a 3 by 2 by 1 model, moved by a transform
    // inside a group: the flattened box is the model's own.
    const Bytes scene = joined({sizeChunk(3, 2, 1), voxelChunk({{2, 1, 0, 1}, {0, 0, 0, 1}}),
                                transformChunk(0, 1, 0, {}), groupChunk(1, {2}),
                                transformChunk(2, 3, 0, {{"_t", triple(10, -4, 7)}}), shapeChunk(3, {0}),
                                paletteChunk({{200, 60, 20, 255}})});
    writeBytes(folder + "/scene.vox", voxFile(200, scene));
    PlainVolume volume;
    std::string error;
    ASSERT_TRUE(readVolumeFile(folder + "/scene.vox", 64, volume, error)) << error;
    EXPECT_EQ(volume.sizeX, 3);
    EXPECT_EQ(volume.sizeY, 1);
    EXPECT_EQ(volume.sizeZ, 2);
    EXPECT_EQ(volume.at(2, 0, 1), 1);
    EXPECT_EQ(volume.at(1, 0, 1), 0);
    ASSERT_EQ(volume.palette.size(), 1u);
    EXPECT_EQ(volume.palette[0].color, video::SColor(255, 200, 60, 20).color);

    // Two columns: grey 0 is one cell high, grey 255 the whole height.
    writeBytes(folder + "/hm.png", pngFile(2, 1, 0, 8, {0, 255}));
    for (s32 height : {1, 20, 256})
    {
        ASSERT_TRUE(readVolumeFile(folder + "/hm.png", height, volume, error)) << error;
        EXPECT_EQ(volume.sizeY, height);
        EXPECT_NE(volume.at(0, 0, 0), 0);
        EXPECT_EQ(height > 1 ? volume.at(0, 1, 0) : 1, height > 1 ? 0 : 1);
        EXPECT_NE(volume.at(1, height - 1, 0), 0);
    }

    const PlainVolume written = solid(4, 3, 2);
    std::vector<u8> vxo = encodeVxo(written);
    writeBytes(folder + "/box.vxo", vxo);
    ASSERT_TRUE(readVolumeFile(folder + "/box.vxo", 64, volume, error)) << error;
    EXPECT_EQ(volume.cells, written.cells);
    EXPECT_EQ(volume.sizeX, 4);

    vxo.pop_back();
    writeBytes(folder + "/cut.vxo", vxo);
    struct Refused
    {
        std::string path;
        std::string reason;
    };
    writeBytes(folder + "/empty.vox", {});
    writeBytes(folder + "/text.vox", {'h', 'e', 'l', 'l', 'o'});
    writeBytes(folder + "/cut.png", pngSignature());
    const Refused refusals[] = {
        {folder + "/cut.vxo", "file ends inside the cells"},
        {folder + "/empty.vox", "the file is empty"},
        {folder + "/text.vox", "neither a VXO, a .vox nor a PNG file"},
        {folder + "/cut.png", ""},
        {folder + "/none.vxo", "No such file or directory"},
        {folder, "not a regular file"},
    };
    for (const Refused& r : refusals)
    {
        SCOPED_TRACE(r.path);
        error.clear();
        EXPECT_FALSE(readVolumeFile(r.path, 64, volume, error));
        EXPECT_NE(error.find(r.reason), std::string::npos) << error;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        // The check before the window refuses the same files.
        std::string checked;
        EXPECT_FALSE(checkVolumeFile(r.path, 64, volume, checked));
        EXPECT_FALSE(checked.empty());
    }

    // A VXO file is checked by its header and length: the sizes come, the
    // cells are not read; one byte short is refused.
    PlainVolume sizes;
    ASSERT_TRUE(checkVolumeFile(folder + "/box.vxo", 64, sizes, error)) << error;
    EXPECT_EQ(sizes.sizeX, 4);
    EXPECT_EQ(sizes.sizeY, 3);
    EXPECT_EQ(sizes.sizeZ, 2);
    EXPECT_TRUE(sizes.cells.empty());
    EXPECT_FALSE(checkVolumeFile(folder + "/cut.vxo", 64, sizes, error));
    EXPECT_NE(error.find("holds " + std::to_string(vxo.size()) + " of the " + std::to_string(vxo.size() + 1)),
              std::string::npos)
        << error;
}

TEST(VolumeFiles, SizesOfModelsAndMaps)
{
    struct Case
    {
        s32 x, y, z;
        bool model, map;
    };
    const Case cases[] = {
        {1, 1, 1, true, false},        {256, 256, 256, true, true}, {257, 1, 1, false, false},
        {1, 257, 1, false, false},     {1, 1, 257, false, false},    {0, 4, 4, false, false},
        {16, 1, 16, true, true},       {15, 1, 16, true, false},     {16, 1, 15, true, false},
        {4096, 16, 16, false, true},   {16, 256, 4096, false, true}, {4097, 1, 16, false, false},
        {16, 257, 16, false, false},   {64, 0, 64, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "x" + std::to_string(c.y) + "x" + std::to_string(c.z));
        PlainVolume volume;
        volume.sizeX = c.x;
        volume.sizeY = c.y;
        volume.sizeZ = c.z;
        EXPECT_EQ(modelSizeRefusal(volume).empty(), c.model) << modelSizeRefusal(volume);
        EXPECT_EQ(mapSizeRefusal(volume).empty(), c.map) << mapSizeRefusal(volume);
    }
}

namespace {

std::vector<std::string> modelsOf(const SceneFiles& files)
{
    return std::vector<std::string>(files.models, files.models + 8);
}

} // namespace

// Run from the program's folder: the shipped data is data/.
TEST(SceneFileChoice, WithoutOptionsTheShippedFilesAreReadAsAlways)
{
    CommandLine options;
    SceneFileChoice choice;
    std::string error;
    ASSERT_TRUE(chooseSceneFiles(options, choice, error)) << error;
    EXPECT_EQ(modelsOf(choice.files), modelsOf(sceneFilesIn("data")));
    EXPECT_EQ(choice.files.maps, sceneFilesIn("data").maps);
    EXPECT_EQ(choice.files.glyphs, "data/font.vxo");
    EXPECT_FALSE(choice.files.read) << "the default run reads every file as VXO";
    EXPECT_TRUE(choice.origins.empty()) << choice.origins;
}

// The named models take the first slots; the --data folder gives what it
// holds (a model's .vxo before its .vox), the shipped data the rest; the
// line names where each of the files not named came from.
TEST(SceneFileChoice, NamedFilesThenTheDataFolderThenTheShippedData)
{
    const std::string data = freshFolderForThisTest("mine");
    writeBytes(data + "/tank1.vox", voxFile(150, joined({sizeChunk(2, 2, 2), voxelChunk({{0, 0, 0, 1}})})));
    writeBytes(data + "/tank3.vox", voxFile(150, joined({sizeChunk(2, 2, 2), voxelChunk({{0, 0, 0, 1}})})));
    ASSERT_TRUE(writeVxoFile((data + "/tank3.vxo").c_str(), solid(2, 2, 2)));
    ASSERT_TRUE(writeVxoFile((data + "/hm2.vxo").c_str(), solid(32, 16, 32)));
    const std::string named = data + "/named.vox";
    writeBytes(named, voxFile(150, joined({sizeChunk(3, 3, 3), voxelChunk({{1, 1, 1, 1}})})));

    CommandLine options;
    options.dataFolder = data;
    options.dataFolderGiven = true;
    options.modelFiles = {named, named};
    SceneFileChoice choice;
    std::string error;
    ASSERT_TRUE(chooseSceneFiles(options, choice, error)) << error;
    EXPECT_EQ(modelsOf(choice.files),
              (std::vector<std::string>{named, named, "data/soldier1.vxo", data + "/tank1.vox", "data/tank2.vxo",
                                        data + "/tank3.vxo", "data/artilery2.vxo", "data/balista.vxo"}));
    EXPECT_EQ(choice.files.maps,
              (std::vector<std::string>{"data/hm1.vxo", data + "/hm2.vxo", "data/hm3.vxo", "data/hm4.vxo"}));
    EXPECT_EQ(choice.origins, "--data " + data + ": from data: soldier1.vxo, tank2.vxo, artilery2.vxo, "
                              "balista.vxo, hm1.vxo, hm3.vxo, hm4.vxo; from " + data +
                              ": tank1.vox, tank3.vxo, hm2.vxo");
    ASSERT_TRUE(choice.files.read);
    VoxelObject model;
    ASSERT_TRUE(choice.files.read(choice.files.models[3], model));
    EXPECT_EQ(model.sizeX, 2);
}

// The maps named are the whole cycle; a PNG among them is a terrain of the
// height asked, also when the scene reads it again later.
TEST(SceneFileChoice, NamedMapsAreTheCycle)
{
    const std::string folder = freshFolderForThisTest("maps");
    writeBytes(folder + "/hm.png", pngFile(20, 18, 0, 8, Bytes(20 * 18, 255)));
    ASSERT_TRUE(writeVxoFile((folder + "/second.vxo").c_str(), solid(16, 16, 16)));
    CommandLine options;
    options.mapFiles = {folder + "/hm.png", folder + "/second.vxo"};
    options.mapHeight = 40;
    SceneFileChoice choice;
    std::string error;
    ASSERT_TRUE(chooseSceneFiles(options, choice, error)) << error;
    EXPECT_EQ(choice.files.maps, options.mapFiles);
    EXPECT_TRUE(choice.origins.empty()) << choice.origins;
    VoxelObject terrain;
    ASSERT_TRUE(choice.files.read(choice.files.maps[0], terrain));
    EXPECT_EQ(terrain.sizeX, 20);
    EXPECT_EQ(terrain.sizeY, 40);
    EXPECT_EQ(terrain.sizeZ, 18);
    ASSERT_TRUE(choice.files.read(choice.files.maps[1], terrain));
    EXPECT_EQ(terrain.sizeY, 16);
    // The palette shown is the stored one lightened, as a loaded VXO's.
    EXPECT_EQ(terrain.palette[0].color, vxoShownColor(video::SColor(255, 10, 20, 30)).color);

    options.mapFiles.push_back(folder + "/none.png");
    EXPECT_FALSE(chooseSceneFiles(options, choice, error));
    EXPECT_EQ(error.rfind(folder + "/none.png: ", 0), 0u) << error;
}
