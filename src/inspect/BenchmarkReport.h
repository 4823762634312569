#pragma once
// The benchmark tour's plan and its report: where the window stands in
// each frame of a leg, and the table and per-frame CSV of the frame times.

#include <cstdio>
#include <string>
#include <vector>

#include "inspect/FrameProfile.h"

// One leg of the tour: a heightmap in one mode, and its measured frames.
struct BenchmarkLeg
{
    std::string name;                 // "hm1 polygon", "hm2 voxel diagonal", ...
    std::vector<FrameSample> frames;
};

// Frame times of a leg in milliseconds, and frame rate as the median of
// the frames' own rates.
struct LegSummary
{
    double fps = 0.0;
    double p50 = 0.0, p95 = 0.0, p99 = 0.0, worst = 0.0;
    double stageMedian[kStageCount] = {};
};
LegSummary summarizeLeg(const std::vector<FrameSample>& frames);

// 0, 1, .., range, range - 1, .., 0, 1, ...: the cell frame step has
// reached, scrolling one cell a frame back and forth over 0 .. range.
int pingPong(int step, int range);

// Scroll position (x, z) of frame frame of a leg of frames frames: the
// first half sweeps x over 0 .. rangeX, the second half z over 0 .. rangeZ.
void tourScroll(int frame, int frames, int rangeX, int rangeZ, int& x, int& z);

// The table: a header line, then one row per leg. The shade column is the
// fine renderer's; the fixed-view ray caster shades as it traces.
void printBenchmarkTable(FILE* out, const std::vector<BenchmarkLeg>& legs,
                         bool shadeColumn = false);

// The line that sets the voxel legs' upload stage against its floor, a raw
// upload of the same side by side picture taking floorMs (nothing when
// floorMs is negative: no floor was measured). The stage's figure is the
// largest median of the voxel legs.
void printUploadFloor(FILE* out, const std::vector<BenchmarkLeg>& legs, int side, double floorMs);

// The line that gives how the floor was measured (rounds of frames frames
// each) and the engine's own path for the same picture, measured in the
// same rounds (a lock, an unlock and a stretched 2D image: the voxel
// legs' upload stage without the trace), against the floor. Nothing when
// either figure is negative.
void printEngineUploadPath(FILE* out, int side, double engineMs, double floorMs, int rounds,
                           int frames);

// The line that sets each leg whose name holds part against the floor
// round measured right after it (roundFloorsMs in the legs' order, one a
// leg): the median, lowest and highest of the legs' ratios of their median
// upload stage to that round's floor. Unlike the slowest leg against the
// median round, each ratio comes from one stretch of the run. Nothing when
// the rounds are not one a leg.
void printUploadRatiosByRound(FILE* out, const std::vector<BenchmarkLeg>& legs,
                              const std::string& part, const std::vector<double>& roundFloorsMs);

// The same for the fine renderer's picture of width by height pixels: its
// legs of that picture size (named "... WxH") against a raw upload of that
// size.
void printFineUploadFloor(FILE* out, const std::vector<BenchmarkLeg>& fineLegs, int width,
                          int height, double floorMs);

// Every frame's stage times (all but the shade stage) and counts, one line
// per frame, written as an
// output file (output/OutputFile.h: a new name or an existing regular file,
// whole or not at all). False, with the path and the reason in error, when
// the file cannot be written.
bool writeBenchmarkCsv(const std::string& path, const std::vector<BenchmarkLeg>& legs,
                       std::string& error);
