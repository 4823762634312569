// vxo turntable: every frame is the preview's picture turned by its share
// of one turn, read back from the GIF with giflib's own reader or from the
// numbered PNG frames; bad input and bad usage write nothing.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <gtest/gtest.h>

#include "FileFacts.h"
#include "NullDevice.h"
#include "TestFolder.h"
#include "ToolRun.h"
#include "VolumeBuilder.h"
#include "VxoWriter.h"

using namespace irr;
namespace fs = std::filesystem;

namespace {

// One frame as 0xRRGGBB words, row by row from the top.
struct Frame
{
    int width = 0, height = 0;
    std::vector<u32> pixels;
};

// What giflib reads of a file: its screen, its frames and the facts of
// the first one.
struct ReadGif
{
    // Stays false when giflib cannot open or decode the file; error then holds the step that
    // failed and giflib's code.
    bool read = false;
    std::string error;
    int screenWidth = 0, screenHeight = 0;
    std::vector<Frame> frames;
    std::vector<int> tableSizes;   // colour entries of each frame's table
    // Stays -1 when the first frame has no graphics control block.
    int firstDelay = -1;           // hundredths of a second
    bool loopsForEver = false;
};

// Lets giflib decode the whole file at once, then copies what the tests need. The copies are made
// before the file is closed, since closing frees giflib's own frames and tables.
ReadGif readGif(const std::string& path)
{
    ReadGif result;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif)
    {
        result.error = "cannot open: " + std::to_string(error);
        return result;
    }
    if (DGifSlurp(gif) != GIF_OK)
    {
        // The code is taken before the close, which frees gif.
        result.error = "cannot read: " + std::to_string(gif->Error);
        DGifCloseFile(gif, &error);
        return result;
    }
    result.read = true;
    result.screenWidth = gif->SWidth;
    result.screenHeight = gif->SHeight;
    for (int i = 0; i < gif->ImageCount; ++i)
    {
        const SavedImage& image = gif->SavedImages[i];
        // A frame's own table goes before the one shared by the whole file. With neither, the
        // frame keeps its size but gets no pixels, and its table size is given as 0.
        const ColorMapObject* table = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        Frame frame;
        frame.width = image.ImageDesc.Width;
        frame.height = image.ImageDesc.Height;
        for (int p = 0; table && p < frame.width * frame.height; ++p)
        {
            const int index = image.RasterBits[p];
            // An index beyond the table becomes magenta: the read stays inside the table, and the
            // pixel stands out as a difference.
            const GifColorType c = index < table->ColorCount ? table->Colors[index] : GifColorType{255, 0, 255};
            frame.pixels.push_back((u32(c.Red) << 16) | (u32(c.Green) << 8) | c.Blue);
        }
        result.tableSizes.push_back(table ? table->ColorCount : 0);
        result.frames.push_back(frame);
    }
    GraphicsControlBlock control;
    if (gif->ImageCount > 0 && DGifSavedExtensionToGCB(gif, 0, &control) == GIF_OK)
        result.firstDelay = control.DelayTime;
    // The application block naming the loop comes before the first frame.
    if (gif->ImageCount > 0)
    {
        const SavedImage& first = gif->SavedImages[0];
        // giflib keeps the block's name and its data as two neighbouring entries, so they are
        // looked at in pairs and the loop stops one short of the end.
        for (int b = 0; b + 1 < first.ExtensionBlockCount; ++b)
        {
            const ExtensionBlock& block = first.ExtensionBlocks[b];
            const ExtensionBlock& next = first.ExtensionBlocks[b + 1];
            // The byte counts are tested before the bytes, so nothing is read past a shorter
            // block. The data is a 1 and then a 16-bit repeat count, low byte first, where 0 means
            // without end.
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && next.ByteCount == 3 && next.Bytes[0] == 1 &&
                next.Bytes[1] == 0 && next.Bytes[2] == 0)
                result.loopsForEver = true;
        }
    }
    DGifCloseFile(gif, &error);
    return result;
}

// Decodes a PNG through the engine into the same form as a GIF frame, so that both can be compared
// pixel by pixel. A file that cannot be decoded gives an empty frame.
Frame readPng(const std::string& path)
{
    NullDevice null;
    Frame frame;
    video::IImage* image = null.driver->createImageFromFile(path.c_str());
    if (!image)
        return frame;
    frame.width = int(image->getDimension().Width);
    frame.height = int(image->getDimension().Height);
    // Rows from the top, pixels from the left, the same order as readGif. The mask drops the alpha
    // byte, which a GIF frame does not have here.
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            frame.pixels.push_back(image->getPixel(u32(x), u32(y)).color & 0xFFFFFF);
    // An image from a create function belongs to the caller, who gives it back with drop.
    image->drop();
    return frame;
}

// The picture `vxo preview` draws of the file from that yaw (and its
// default pitch); lit with --light.
Frame previewOf(const std::string& file, const std::string& yaw, int side, bool lit = false)
{
    // Yaw, side and lighting are part of the name, so the previews that one test makes of a volume
    // stay apart.
    const std::string png =
        testFile("preview-" + yaw + "-" + std::to_string(side) + (lit ? "-lit" : "") + ".png");
    const ToolRun run = runTool("./vxo preview " + std::string(lit ? "--light " : "") + file + " " + png + " " +
                                yaw + " 35 " + std::to_string(side));
    // ASSERT needs a function that returns void, so a failed run is only noted here, and the
    // picture is read all the same.
    EXPECT_EQ(run.status, 0) << run.err;
    return readPng(png);
}

// Counts the positions where the colours differ. Frames with unequal numbers of pixels give -1,
// which fails a test for 0 as well as a test for more than some number.
int differingPixels(const Frame& a, const Frame& b)
{
    if (a.pixels.size() != b.pixels.size())
        return -1;
    int differing = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        differing += a.pixels[i] != b.pixels[i] ? 1 : 0;
    return differing;
}

// The mean difference of the channels, 0 to 255.
double meanChannelDifference(const Frame& a, const Frame& b)
{
    // Adds up the distance in red, green and blue for each pixel and divides by three times the
    // pixel count. For one pixel of 0x102030 against 0x132030 that is (3 + 0 + 0) / 3 = 1. An
    // empty first frame gives 255, the largest value, so it cannot pass as close.
    double sum = 0.0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
        for (int shift = 0; shift < 24; shift += 8)
            sum += std::abs(int((a.pixels[i] >> shift) & 0xFF) - int((b.pixels[i] >> shift) & 0xFF));
    return a.pixels.empty() ? 255.0 : sum / (3.0 * double(a.pixels.size()));
}

std::set<u32> coloursOf(const Frame& frame)
{
    return std::set<u32>(frame.pixels.begin(), frame.pixels.end());
}

// Takes a std::string and not a C string, so zero bytes inside the text reach the file. The stream
// is a temporary and closes at the end of the statement.
void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

TEST(Turntable, EachGifFrameIsThePreviewTurnedByItsShareOfOneTurn)
{
    const std::string gif = testFile("tank.gif");
    // The output exists already and is no GIF, so reading it below only works if the run has
    // replaced it.
    writeText(gif, "an older file, replaced");
    const ToolRun run = runTool("./vxo turntable data/tank2.vxo " + gif + " --frames 8 --size 64");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;

    const ReadGif read = readGif(gif);
    ASSERT_TRUE(read.read) << read.error;
    EXPECT_EQ(read.screenWidth, 64);
    EXPECT_EQ(read.screenHeight, 64);
    ASSERT_EQ(read.frames.size(), 8u);
    for (const Frame& frame : read.frames)
    {
        EXPECT_EQ(frame.width, 64);
        EXPECT_EQ(frame.height, 64);
    }
    EXPECT_TRUE(read.loopsForEver);
    // 3.6 s over 8 frames is 0.45 s each, or 45 hundredths.
    EXPECT_EQ(read.firstDelay, 45);  // 3.6 s a turn

    // Frame 0 looks from the preview's own yaw, frame 4 from half a turn on;
    // a model's few colours stay exact.
    const Frame front = previewOf("data/tank2.vxo", "30", 64);
    const Frame back = previewOf("data/tank2.vxo", "210", 64);
    EXPECT_EQ(differingPixels(read.frames[0], front), 0);
    EXPECT_EQ(differingPixels(read.frames[4], back), 0);
    // 64 * 64 / 20 is 204 in whole numbers, so about a twentieth of the picture must change
    // between front and back. A tool that drew one view again and again would fail here.
    EXPECT_GT(differingPixels(read.frames[0], read.frames[4]), 64 * 64 / 20);
}

TEST(Turntable, LightDrawsEachFrameAsTheLitPreview)
{
    const std::string gif = testFile("lit.gif");
    const ToolRun run = runTool("./vxo turntable data/tank2.vxo " + gif + " --light --frames 4 --size 64");
    ASSERT_EQ(run.status, 0) << run.err;
    const ReadGif read = readGif(gif);
    ASSERT_TRUE(read.read) << read.error;
    ASSERT_EQ(read.frames.size(), 4u);
    const Frame lit = previewOf("data/tank2.vxo", "30", 64, true);
    // A GIF table has at most 256 colours. With more in the lit picture they would have to be
    // reduced, and a comparison for 0 differing pixels could not hold.
    ASSERT_LE(coloursOf(lit).size(), 256u) << "the comparison needs exact colours";
    EXPECT_EQ(differingPixels(read.frames[0], lit), 0);
    // Four frames stand 90 degrees apart, so frame 2 is at 30 + 180 = 210.
    EXPECT_EQ(differingPixels(read.frames[2], previewOf("data/tank2.vxo", "210", 64, true)), 0);
    // The flat preview from the same yaw must differ clearly; otherwise a tool that ignored
    // --light in both commands would pass.
    EXPECT_GT(differingPixels(read.frames[0], previewOf("data/tank2.vxo", "30", 64)), 64 * 64 / 20)
        << "lit and flat frames alike";
}

TEST(Turntable, ThirtySixFramesUnlessToldOtherwise)
{
    const std::string gif = testFile("default.gif");
    // --frames is left out to get the default, and the small side keeps 36 pictures quick to draw.
    const ToolRun run = runTool("./vxo turntable data/soldier1.vxo " + gif + " --size 16");
    ASSERT_EQ(run.status, 0) << run.err;
    const ReadGif read = readGif(gif);
    ASSERT_TRUE(read.read) << read.error;
    EXPECT_EQ(read.frames.size(), 36u);
    EXPECT_EQ(read.screenWidth, 16);
    EXPECT_NE(run.out.find("36 frames of 16 x 16 pixels"), std::string::npos) << run.out;
}

TEST(Turntable, AFrameOfMoreThan256ColoursIsReducedCloseToThePreview)
{
    // 255 colours, each shaded three ways by the face it shows.
    const std::string many = testFile("many-colours.vxo");
    ASSERT_TRUE(writeVxoFile(many.c_str(), randomVolume(3, 24, 24, 24, 255, 0.3)));
    const Frame preview = previewOf(many, "30", 200);
    // Makes sure that the volume does show more colours than one table can hold, as without that
    // nothing would have to be reduced.
    ASSERT_GT(coloursOf(preview).size(), 256u);
    const std::string gif = testFile("many-colours.gif");
    const ToolRun run = runTool("./vxo turntable " + many + " " + gif + " --frames 2 --size 200");
    ASSERT_EQ(run.status, 0) << run.err;
    const ReadGif read = readGif(gif);
    ASSERT_TRUE(read.read) << read.error;
    ASSERT_EQ(read.frames.size(), 2u);
    EXPECT_LE(read.tableSizes[0], 256);
    // On average a channel may be off by less than 8 of 255, about 3 percent.
    EXPECT_LT(meanChannelDifference(read.frames[0], preview), 8.0);
    // The mean alone could hide a picture reduced to a few average colours, so over half of a full
    // table must be in use as well.
    EXPECT_GT(coloursOf(read.frames[0]).size(), 128u);
}

TEST(Turntable, AVoxSceneTurnsAsItsImportDoes)
{
    const std::string vox = testFile("tank.vox");
    // The scene is made from the tank itself, so both turntables start from the same volume and
    // their frames must agree exactly.
    ASSERT_EQ(runTool("./vxo export data/tank2.vxo " + vox).status, 0);
    const std::string fromVox = testFile("from-vox.gif"), fromVxo = testFile("from-vxo.gif");
    ASSERT_EQ(runTool("./vxo turntable " + vox + " " + fromVox + " --frames 3 --size 48").status, 0);
    ASSERT_EQ(runTool("./vxo turntable data/tank2.vxo " + fromVxo + " --frames 3 --size 48").status, 0);
    const ReadGif a = readGif(fromVox), b = readGif(fromVxo);
    ASSERT_TRUE(a.read && b.read) << a.error << b.error;
    ASSERT_EQ(a.frames.size(), 3u);
    ASSERT_EQ(b.frames.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(differingPixels(a.frames[i], b.frames[i]), 0) << "frame " << i;
}

TEST(Turntable, APngNameGivesNumberedFramesThatArePreviews)
{
    const std::string folder = freshFolderForThisTest("frames");
    const ToolRun run = runTool("./vxo turntable data/tank2.vxo " + folder + "/spin.png --frames 3 --size 32");
    ASSERT_EQ(run.status, 0) << run.err;
    // The number goes between the name and its ending, counted from 000. The folder is new for
    // this test, so the exact set also shows that no spin.png or temporary file was written.
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"spin-000.png", "spin-001.png", "spin-002.png"}));

    // The same encoder as the preview's: frame 0 is its file byte for byte.
    const std::string preview = testFile("spin-preview.png");
    // 30, 35 and 32 are the yaw of frame 0, the default pitch and the turntable's size; the bytes
    // can only match if all three agree.
    ASSERT_EQ(runTool("./vxo preview data/tank2.vxo " + preview + " 30 35 32").status, 0);
    EXPECT_EQ(readWholeFile(folder + "/spin-000.png"), readWholeFile(preview));
    // Three frames stand 120 degrees apart, so frame 1 is at 30 + 120 = 150.
    EXPECT_EQ(differingPixels(readPng(folder + "/spin-001.png"), previewOf("data/tank2.vxo", "150", 32)), 0);
}

TEST(Turntable, BadInputFailsInOneLineAndWritesNothing)
{
    const std::string folder = freshFolderForThisTest("bad");
    const std::string text = folder + "/notes.txt", shortVxo = folder + "/short.vxo",
                      brokenVox = folder + "/broken.vox";
    writeText(text, "not a volume at all");
    // The length is given because the text has zero bytes in it and would otherwise end at the
    // first. The 7 bytes are the magic and three of the four bytes of the first size.
    writeText(shortVxo, std::string("VXO\0\4\0\0", 7));
    // 0x96 is version 150, low byte first. The 12 bytes end after the name MAIN, before the two
    // lengths that every chunk has.
    writeText(brokenVox, std::string("VOX \x96\0\0\0MAIN", 12));
    // Folders take the names of two outputs, so no file can be put there. The second blocks only
    // the middle one of three frames, which shows whether the first is left behind.
    fs::create_directory(folder + "/taken.gif");
    fs::create_directory(folder + "/spin-001.png");
    // Taken after the files above are made and before same.gif, which is why that name is added to
    // the expected set below.
    const std::set<std::string> before = namesIn(folder);

    const struct
    {
        std::string command, named;
    } cases[] = {
        {"./vxo turntable " + folder + "/missing.vxo " + folder + "/out.gif", folder + "/missing.vxo"},
        {"./vxo turntable " + text + " " + folder + "/out.gif", text},
        {"./vxo turntable " + shortVxo + " " + folder + "/out.gif", shortVxo},
        {"./vxo turntable " + brokenVox + " " + folder + "/out.png", brokenVox},
        {"./vxo turntable data/tank2.vxo " + folder + "/taken.gif", folder + "/taken.gif"},
        // A frame's name taken by a folder: no frame at all is written.
        {"./vxo turntable data/tank2.vxo " + folder + "/spin.png --frames 3 --size 16", folder + "/spin-001.png"},
        // The input itself as the output.
        {"./vxo turntable " + folder + "/same.gif " + folder + "/same.gif", folder + "/same.gif"},
    };
    // The last case reads and writes this one file. Its six bytes are no volume, so the run must
    // fail and leave them as they are, which the end of the test checks.
    writeText(folder + "/same.gif", "GIF89a");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.command);
        const ToolRun run = runTool(c.command);
        EXPECT_EQ(run.status, 1);
        // One line and no more. For an empty message both sides would be npos and this would hold;
        // the search for the name below then fails.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
    std::set<std::string> expected = before;
    expected.insert("same.gif");
    // One comparison covers all cases: no GIF, no numbered frame and no temporary file may have
    // been added to the folder.
    EXPECT_EQ(namesIn(folder), expected);
    EXPECT_EQ(readWholeFile(folder + "/same.gif"), "GIF89a");
}

TEST(Turntable, BadUsageGivesStatusTwoAndTheUsage)
{
    const std::string folder = freshFolderForThisTest("usage");
    const std::string turntable = "./vxo turntable data/tank2.vxo " + folder + "/out.gif ";
    // 0 and 361 lie outside the range for frames, 15 and 4097 outside that for the side. The
    // ending of the output picks the format, so .jpg is refused, and so is a file named gif
    // without a dot. The last case has no output at all.
    const std::string cases[] = {
        turntable + "--frames 0", turntable + "--frames 361", turntable + "--frames abc",
        turntable + "--frames +3", turntable + "--frames", turntable + "--size 15", turntable + "--size 4097",
        turntable + "--size 32.5", turntable + "--frames 3 --frames 3", turntable + "--speed 2",
        turntable + "--light --light", turntable + "--light=on",
        turntable + "extra", "./vxo turntable data/tank2.vxo " + folder + "/out.jpg",
        "./vxo turntable data/tank2.vxo " + folder + "/gif", "./vxo turntable data/tank2.vxo",
    };
    for (const std::string& command : cases)
    {
        SCOPED_TRACE(command);
        const ToolRun run = runTool(command);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("usage: vxo"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("vxo turntable"), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
    // This has to come before the next run, which does write into the folder.
    EXPECT_TRUE(namesIn(folder).empty());
    // Upper case names the same formats.
    EXPECT_EQ(runTool("./vxo turntable data/tank2.vxo " + folder + "/OUT.GIF --frames 1 --size 16").status, 0);
}
