// The benchmark tour's sweep of the window, its per-leg figures, its table
// and its CSV.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "inspect/BenchmarkReport.h"
#include "TestFolder.h"

namespace {

// Feeds hand-made frame samples with known stage times to the report functions and checks the
// numbers and text that come back. Samples are grouped into named legs, and a leg's name decides
// which summary lines count it, so the names in the tests are part of the input. Functions that
// print write to a temporary stream, which is rewound and read back as text, while the CSV goes to
// a named file that is read and then removed. No state passes from one test to the next.
FrameSample frameOf(double frameMs, double traceMs = 0.0)
{
    FrameSample sample;
    sample.stageMs[int(Stage::Frame)] = frameMs;
    sample.stageMs[int(Stage::Trace)] = traceMs;
    return sample;
}

// The expected values form a triangle wave with a period of twice the range: over 128, step 129 is
// already on the way back at 127, and step 256 is at 0 again. A range of 0 and a negative step
// both give 0.
TEST(BenchmarkReport, PingPongSweepsBackAndForth)
{
    const struct
    {
        int step, range, expected;
    } cases[] = {
        {0, 128, 0},   {1, 128, 1},   {128, 128, 128}, {129, 128, 127},
        {256, 128, 0}, {257, 128, 1}, {5, 0, 0},       {-3, 10, 0},
        {3, 1, 1},     {4, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pingPong(c.step, c.range), c.expected) << c.step << " over " << c.range;
}

// The first half of the frames moves x and the second half moves z, each as a ping-pong from 0
// while the other stays at 0. Of 600 frames, frame 310 is the tenth step of the z half. With an
// odd count the x half gets the extra frame: of 3 frames, 0 and 1 belong to x and frame 2 starts
// z.
TEST(BenchmarkReport, TourScrollsInXThenInZ)
{
    // No case expects -1, and the values carry over from case to case, so tourScroll has to write
    // both outputs on every call. At frame 300, for example, x must go from 127 back to 0.
    int x = -1, z = -1;
    const struct
    {
        int frame, frames, x, z;
    } cases[] = {
        {0, 600, 0, 0},   {10, 600, 10, 0}, {128, 600, 128, 0}, {129, 600, 127, 0},
        {300, 600, 0, 0}, {310, 600, 0, 10}, {0, 1, 0, 0},      {1, 3, 1, 0},
        {2, 3, 0, 0},
    };
    for (const auto& c : cases)
    {
        tourScroll(c.frame, c.frames, 128, 128, x, z);
        EXPECT_EQ(x, c.x) << "frame " << c.frame << " of " << c.frames;
        EXPECT_EQ(z, c.z) << "frame " << c.frame << " of " << c.frames;
    }
}

// Sorted, the frame times are 10, 10, 20, 20, 40. The 50th percentile is the third of them, and
// the 95th, rank 4.75 rounded up, is the fifth. The trace times are a tenth of these, so their
// median is 2.
TEST(BenchmarkReport, SummaryOfALeg)
{
    std::vector<FrameSample> frames;
    for (double ms : {10.0, 20.0, 40.0, 10.0, 20.0})
        frames.push_back(frameOf(ms, ms / 10.0));
    const LegSummary summary = summarizeLeg(frames);
    EXPECT_DOUBLE_EQ(summary.fps, 50.0);   // the median of 100, 50, 25, 100, 50
    EXPECT_DOUBLE_EQ(summary.p50, 20.0);
    EXPECT_DOUBLE_EQ(summary.p95, 40.0);
    EXPECT_DOUBLE_EQ(summary.worst, 40.0);
    EXPECT_DOUBLE_EQ(summary.stageMedian[int(Stage::Trace)], 2.0);
    // No sample sets the input stage, so this also relies on a new FrameSample starting with its
    // stages at zero.
    EXPECT_DOUBLE_EQ(summary.stageMedian[int(Stage::Input)], 0.0);

    // A leg without frames must give zeros, not a division by zero or a read from an empty list.
    const LegSummary none = summarizeLeg({});
    EXPECT_DOUBLE_EQ(none.fps, 0.0);
    EXPECT_DOUBLE_EQ(none.worst, 0.0);
}

TEST(BenchmarkReport, TableHasAHeaderAndARowPerLeg)
{
    std::vector<BenchmarkLeg> legs = {{"hm1 polygon", {frameOf(8), frameOf(12)}},
                                      {"hm1 voxel diagonal", {frameOf(25)}}};
    FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    printBenchmarkTable(out, legs);
    // A stream open for both writing and reading has to be repositioned between the two, and
    // reading must start at the beginning.
    std::rewind(out);
    std::string text;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, out))
        text += buffer;
    std::fclose(out);

    std::istringstream lines(text);
    std::string header, first, second, extra;
    std::getline(lines, header);
    std::getline(lines, first);
    std::getline(lines, second);
    // A fourth line would mean something other than one header and one row for each of the two
    // legs.
    EXPECT_FALSE(std::getline(lines, extra));
    EXPECT_NE(header.find("p99"), std::string::npos);
    EXPECT_NE(header.find("trace"), std::string::npos);
    // Finding the text at position 0 makes this a prefix check, and the space at the end shows
    // that the name is printed whole and kept apart from the first figure.
    EXPECT_EQ(first.rfind("hm1 polygon ", 0), 0u) << first;
    // fps is the median of 125 and 83.3 per second.
    EXPECT_NE(first.find("104.2"), std::string::npos) << first;
    EXPECT_EQ(second.rfind("hm1 voxel diagonal ", 0), 0u) << second;
    // One frame of 25 ms is 40 frames per second. The spaces on both sides keep a longer number
    // that contains 40.0 from matching.
    EXPECT_NE(second.find(" 40.0 "), std::string::npos) << second;
}

// What a function printing to a stream wrote.
template <class Print>
std::string printed(Print print)
{
    FILE* out = std::tmpfile();
    // The ASSERT macros return without a value, so they cannot be used in a function that returns
    // a string. This text matches none of the expected outputs, not even the empty one, so a
    // missing stream still fails the calling test.
    if (!out)
        return "no temporary file";
    print(out);
    std::rewind(out);
    std::string text;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, out))
        text += buffer;
    std::fclose(out);
    return text;
}

// The frame time stays at 4 ms whatever the upload, so only the upload stage tells these samples
// apart.
FrameSample uploadOf(double uploadMs)
{
    FrameSample sample = frameOf(4.0);
    sample.stageMs[int(Stage::Upload)] = uploadMs;
    return sample;
}

// The straight leg's median is 0.06 and the diagonal leg's 0.09, so the line must give 0.09 /
// 0.045 = 2.00. The diagonal leg's single 0.2 must not raise the figure, as it would with a mean
// or a maximum.
TEST(BenchmarkReport, UploadFloorLineSetsTheSlowestVoxelLegAgainstTheFloor)
{
    // The polygon leg's upload (none is drawn there) must not count; the
    // slower voxel leg's median does.
    const std::vector<BenchmarkLeg> legs = {
        {"hm1 polygon", {uploadOf(9.0)}},
        {"hm1 voxel straight", {uploadOf(0.05), uploadOf(0.07), uploadOf(0.06)}},
        {"hm1 voxel diagonal", {uploadOf(0.08), uploadOf(0.09), uploadOf(0.2)}}};
    const std::string line =
        printed([&](FILE* out) { printUploadFloor(out, legs, 256, 0.045); });
    EXPECT_EQ(line.rfind("benchmark upload floor: ", 0), 0u) << line;
    EXPECT_NE(line.find("256x256 0.045 ms"), std::string::npos) << line;
    EXPECT_NE(line.find("up to 0.090 ms (2.00 times the floor)"), std::string::npos) << line;
    EXPECT_EQ(line.back(), '\n');

    // No floor measured (another driver): no line at all.
    EXPECT_EQ(printed([&](FILE* out) { printUploadFloor(out, legs, 256, -1.0); }), "");
}

// Rounds pair with the matching legs in order, not with positions in the whole list: the third
// round belongs to "hm2 voxel straight", which is the fifth leg. The figure printed first is the
// median of the ratios, followed by the least and the greatest.
TEST(BenchmarkReport, UploadByRoundSetsEachLegAgainstTheRoundAfterIt)
{
    // The polygon leg has no round; the voxel legs' medians are 0.06, 0.09
    // and 0.12 against rounds of 0.03, 0.06 and 0.04: 2.0, 1.5 and 3.0.
    const std::vector<BenchmarkLeg> legs = {
        {"hm1 polygon", {uploadOf(9.0)}},
        {"hm1 voxel straight", {uploadOf(0.05), uploadOf(0.07), uploadOf(0.06)}},
        {"hm1 voxel diagonal", {uploadOf(0.08), uploadOf(0.09), uploadOf(0.2)}},
        {"hm2 polygon", {uploadOf(7.0)}},
        {"hm2 voxel straight", {uploadOf(0.12)}}};
    EXPECT_EQ(printed([&](FILE* out) {
                  printUploadRatiosByRound(out, legs, "voxel", {0.03, 0.06, 0.04});
              }),
              "benchmark upload by round: 3 legs with 'voxel', each leg's upload stage against "
              "the floor round after it 2.00 times (legs 1.50 to 3.00)\n");
    // Rounds that are not one a leg (one failed, or one too many) or a
    // round without a figure pair nothing.
    for (const std::vector<double>& rounds :
         {std::vector<double>{0.03, 0.06}, std::vector<double>{0.03, 0.06, 0.04, 0.05},
          std::vector<double>{0.03, 0.0, 0.04}, std::vector<double>{}})
        EXPECT_EQ(printed([&](FILE* out) { printUploadRatiosByRound(out, legs, "voxel", rounds); }),
                  "")
            << rounds.size() << " rounds";
}

TEST(BenchmarkReport, EngineUploadPathLineSetsTheEnginesPathAgainstTheFloor)
{
    // The engine's time comes before the floor in the arguments, and 0.09 / 0.045 gives the 2.00.
    // A negative time stands for a figure that was not measured.
    EXPECT_EQ(printed([](FILE* out) { printEngineUploadPath(out, 256, 0.09, 0.045, 8, 100); }),
              "benchmark upload path: floor is the median of 8 rounds of 100 frames; in the same "
              "rounds the engine's unlock and 2D image of 256x256 0.090 ms (2.00 times the "
              "floor)\n");
    // Without either figure (another driver, no round) there is no line.
    EXPECT_EQ(printed([](FILE* out) { printEngineUploadPath(out, 256, -1.0, 0.045, 8, 100); }), "");
    EXPECT_EQ(printed([](FILE* out) { printEngineUploadPath(out, 256, 0.09, -1.0, 0, 100); }), "");
}

TEST(BenchmarkReport, FineUploadFloorLineTakesTheLegsOfItsPictureSizeOnly)
{
    // The large picture's upload and the turned leg (of the small size,
    // but not named by it) must not count for the small picture's line.
    const std::vector<BenchmarkLeg> legs = {
        {"fine hm1 800x600", {uploadOf(0.30), uploadOf(0.32), uploadOf(0.31)}},
        {"fine hm1 1920x1080", {uploadOf(1.40)}},
        {"fine hm1 turned", {uploadOf(0.90)}},
        {"fine hm2 800x600", {uploadOf(0.36), uploadOf(0.34), uploadOf(2.0)}}};
    const std::string small =
        printed([&](FILE* out) { printFineUploadFloor(out, legs, 800, 600, 0.25); });
    EXPECT_EQ(small,
              "benchmark fine upload floor: raw glTexSubImage2D and quad 800x600 0.250 ms, "
              "fine 800x600 legs' upload stage up to 0.360 ms (1.44 times the floor)\n");
    const std::string large =
        printed([&](FILE* out) { printFineUploadFloor(out, legs, 1920, 1080, 1.0); });
    EXPECT_NE(large.find("quad 1920x1080 1.000 ms, fine 1920x1080 legs' upload stage up to "
                         "1.400 ms (1.40 times"),
              std::string::npos)
        << large;
    EXPECT_EQ(printed([&](FILE* out) { printFineUploadFloor(out, legs, 800, 600, -1.0); }), "");
}

// Two legs with two frames and one frame give three rows below the header. The frame number starts
// again at 0 in each leg, so the last row is frame 0 of the second leg.
TEST(BenchmarkReport, CsvHoldsEveryFrame)
{
    const std::string path = testFile("tessara-bench-test.csv");
    std::vector<BenchmarkLeg> legs = {{"hm2 polygon", {frameOf(8), frameOf(12)}},
                                      {"hm3 voxel straight", {frameOf(25, 3)}}};
    legs[0].frames[1].chunksMeshed = 7;
    std::string error;
    ASSERT_TRUE(writeBenchmarkCsv(path, legs, error)) << error;

    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Removed before the count is checked, because a failing ASSERT leaves the test at once and
    // would leave the file behind.
    std::remove(path.c_str());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("leg,frame,input_ms,", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("frame_ms,chunks_meshed"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[2].rfind("hm2 polygon,1,", 0), 0u) << lines[2];
    // The frame time has four decimals and is followed directly by the counters. Only the meshed
    // chunks were set, so the 7 must come first and the rest stay 0.
    EXPECT_NE(lines[2].find(",12.0000,7,0,0,0"), std::string::npos) << lines[2];
    EXPECT_EQ(lines[3].rfind("hm3 voxel straight,0,", 0), 0u) << lines[3];
    EXPECT_NE(lines[3].find(",3.0000,"), std::string::npos) << lines[3];
}

TEST(BenchmarkReport, CsvThatCannotBeWrittenSaysWhy)
{
    std::string error;
    // With no legs to write, the failure can only come from the path, and the message has to name
    // it.
    EXPECT_FALSE(writeBenchmarkCsv("/nonexistent-folder/x.csv", {}, error));
    EXPECT_NE(error.find("/nonexistent-folder/x.csv"), std::string::npos) << error;
}

} // namespace

// The fixed-view legs' table keeps its columns: fps, four frame times and
// eight stages, no shade. The fine renderer's table has the shade stage
// too, in its place between trace and upload.
TEST(BenchmarkReport, OnlyTheFineTableHasAShadeColumn)
{
    // Trace, shade and upload get different values, so a figure printed in another stage's column
    // is noticed.
    FrameSample frame = frameOf(10, 2);
    frame.stageMs[int(Stage::Shade)] = 3.25;
    frame.stageMs[int(Stage::Upload)] = 1.5;
    const std::vector<BenchmarkLeg> legs = {{"fine hm1 800x600", {frame}}};
    for (const bool shade : {false, true})
    {
        SCOPED_TRACE(shade ? "with shade" : "without shade");
        FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        printBenchmarkTable(out, legs, shade);
        std::rewind(out);
        char header[512] = {}, row[512] = {};
        ASSERT_NE(std::fgets(header, sizeof header, out), nullptr);
        ASSERT_NE(std::fgets(row, sizeof row, out), nullptr);
        std::fclose(out);

        std::istringstream headerWords(header);
        std::vector<std::string> names;
        // Stops at the first word that opens a bracket, so that a remark at the end of the header
        // is not counted as columns.
        for (std::string word; headerWords >> word && word[0] != '(';)
            names.push_back(word);
        // The leg's name contains spaces and is no number, so its 16 characters are cut off first.
        // Otherwise reading the figures would stop at the first word.
        std::istringstream rowWords(std::string(row).substr(std::string("fine hm1 800x600").size()));
        std::vector<double> figures;
        for (double figure; rowWords >> figure;)
            figures.push_back(figure);
        // One name column, fps, four frame times and eight stages make 14, and shade makes 15. The
        // row has one figure fewer, since its name was cut off.
        ASSERT_EQ(names.size(), shade ? 15u : 14u);
        ASSERT_EQ(figures.size(), names.size() - 1) << row;
        // Gives the index into figures, one less than the index into names because the leg column
        // has no figure, or -1 when the table lacks the column.
        const auto column = [&](const std::string& name) {
            for (size_t i = 1; i < names.size(); ++i)
                if (names[i] == name)
                    return int(i) - 1;
            return -1;
        };
        EXPECT_EQ(column("shade") >= 0, shade) << header;
        EXPECT_DOUBLE_EQ(figures[size_t(column("trace"))], 2.0);
        EXPECT_DOUBLE_EQ(figures[size_t(column("upload"))], 1.5);
        if (shade)
        {
            EXPECT_EQ(column("shade"), column("trace") + 1);
            EXPECT_DOUBLE_EQ(figures[size_t(column("shade"))], 3.25);
        }
    }
}
