/*
 * Plans the scrolling of a benchmark leg and reports the measured frames as text lines, a table
 * and a CSV file. The table and the upload lines go through summarizeLeg, which reduces a leg's
 * samples to medians and percentiles, while the CSV writes the raw samples. The functions share no
 * state: each report works from the legs it is given, so the legs must be complete before any of
 * them is called. The upload lines print nothing when their floor was not measured.
 */
#include "inspect/BenchmarkReport.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

#include "inspect/FrameStats.h"
#include "output/OutputFile.h"

// Collects the whole-frame times and their rates for the frame figures, then goes over the frames
// once more per stage for the stage medians. A leg without frames gives a summary of zeros.
LegSummary summarizeLeg(const std::vector<FrameSample>& frames)
{
    LegSummary summary;
    if (frames.empty())
        return summary;
    std::vector<double> times, rates, stage;
    times.reserve(frames.size());
    rates.reserve(frames.size());
    for (const FrameSample& frame : frames)
    {
        const double ms = frame.stageMs[int(Stage::Frame)];
        times.push_back(ms);
        // A frame timed at zero counts as rate 0, which avoids a division by zero and keeps one
        // rate per frame.
        rates.push_back(ms > 0.0 ? 1000.0 / ms : 0.0);
    }
    summary.fps = median(rates);
    summary.p50 = percentile(times, 50);
    summary.p95 = percentile(times, 95);
    summary.p99 = percentile(times, 99);
    summary.worst = percentile(times, 100);
    for (int s = 0; s < kStageCount; ++s)
    {
        stage.clear();
        for (const FrameSample& frame : frames)
            stage.push_back(frame.stageMs[s]);
        summary.stageMedian[s] = median(stage);
    }
    return summary;
}

int pingPong(int step, int range)
{
    if (range <= 0 || step <= 0)
        return 0;
    // One trip there and back takes 2 * range steps. With range 3 the period is 6: step 4 has
    // phase 4 and gives 6 - 4 = 2, and step 7 has phase 1 and gives 1.
    const int phase = step % (2 * range);
    return phase <= range ? phase : 2 * range - phase;
}

void tourScroll(int frame, int frames, int rangeX, int rangeZ, int& x, int& z)
{
    // Rounded up, so an odd frame count gives its extra frame to the x sweep: of 5 frames, 0 to 2
    // move x and 3 to 4 move z. Each sweep starts from cell 0.
    const int half = (frames + 1) / 2;
    if (frame < half)
    {
        x = pingPong(frame, rangeX);
        z = 0;
    }
    else
    {
        x = 0;
        z = pingPong(frame - half, rangeZ);
    }
}

namespace {

// The largest median upload stage of the legs whose name holds part.
double slowestUpload(const std::vector<BenchmarkLeg>& legs, const std::string& part)
{
    // Stays 0 when no leg's name matches, and the caller's line then shows 0.000 ms.
    double stageMs = 0.0;
    for (const BenchmarkLeg& leg : legs)
        if (leg.name.find(part) != std::string::npos)
            stageMs = std::max(stageMs, summarizeLeg(leg.frames).stageMedian[int(Stage::Upload)]);
    return stageMs;
}

void printFloorLine(FILE* out, const char* label, const std::string& size, double floorMs,
                    const char* legs, double stageMs)
{
    std::fprintf(out, "benchmark %s: raw glTexSubImage2D and quad %s %.3f ms, %s' "
                      "upload stage up to %.3f ms",
                 label, size.c_str(), floorMs, legs, stageMs);
    // A floor of exactly 0 still gets its line, but without the ratio, which would divide by zero.
    if (floorMs > 0.0)
        std::fprintf(out, " (%.2f times the floor)", stageMs / floorMs);
    std::fprintf(out, "\n");
    std::fflush(out);
}

} // namespace

void printUploadFloor(FILE* out, const std::vector<BenchmarkLeg>& legs, int side, double floorMs)
{
    if (floorMs < 0.0)
        return;
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    printFloorLine(out, "upload floor", size, floorMs, "voxel legs", slowestUpload(legs, "voxel"));
}

void printEngineUploadPath(FILE* out, int side, double engineMs, double floorMs, int rounds,
                           int frames)
{
    // Stricter than printUploadFloor: a floor of 0 also prints nothing, because this line always
    // contains the ratio.
    if (engineMs < 0.0 || floorMs <= 0.0)
        return;
    std::fprintf(out, "benchmark upload path: floor is the median of %d rounds of %d frames; "
                      "in the same rounds the engine's unlock and 2D image of %dx%d %.3f ms "
                      "(%.2f times the floor)\n",
                 rounds, frames, side, side, engineMs, engineMs / floorMs);
    std::fflush(out);
}

void printUploadRatiosByRound(FILE* out, const std::vector<BenchmarkLeg>& legs,
                              const std::string& part, const std::vector<double>& roundFloorsMs)
{
    std::vector<double> ratios;
    // Counts the matching legs only, so that skipped legs use up no floor round and the pairing
    // holds.
    size_t round = 0;
    for (const BenchmarkLeg& leg : legs)
    {
        if (leg.name.find(part) == std::string::npos)
            continue;
        if (round >= roundFloorsMs.size())
            return;
        const double floorMs = roundFloorsMs[round++];
        // One unusable round drops the whole line instead of leaving a median over part of the
        // legs.
        if (floorMs <= 0.0)
            return;
        ratios.push_back(summarizeLeg(leg.frames).stageMedian[int(Stage::Upload)] / floorMs);
    }
    // More legs than rounds has already returned inside the loop; this catches fewer, such as 2
    // legs for 3 rounds. It also keeps min_element and max_element from being dereferenced on an
    // empty list.
    if (ratios.empty() || round != roundFloorsMs.size())
        return;
    std::fprintf(out, "benchmark upload by round: %zu legs with '%s', each leg's upload stage "
                      "against the floor round after it %.2f times (legs %.2f to %.2f)\n",
                 ratios.size(), part.c_str(), median(ratios),
                 *std::min_element(ratios.begin(), ratios.end()),
                 *std::max_element(ratios.begin(), ratios.end()));
    std::fflush(out);
}

void printFineUploadFloor(FILE* out, const std::vector<BenchmarkLeg>& fineLegs, int width,
                          int height, double floorMs)
{
    if (floorMs < 0.0)
        return;
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string legs = "fine " + size + " legs";
    // The leading space anchors the width: " 320x200" is not found in a name ending in "
    // 1320x200".
    printFloorLine(out, "fine upload floor", size, floorMs, legs.c_str(),
                   slowestUpload(fineLegs, " " + size));
}

namespace {

// The stages a table shows: the whole frame is the p50 column already, and
// the present is what the frame has beyond the columns before it (the
// tables keep the columns they had before it was timed).
bool stageColumn(int stage, bool shadeColumn)
{
    return stage != int(Stage::Frame) && stage != int(Stage::Present) &&
           (shadeColumn || stage != int(Stage::Shade));
}

} // namespace

void printBenchmarkTable(FILE* out, const std::vector<BenchmarkLeg>& legs, bool shadeColumn)
{
    std::fprintf(out, "%-19s %7s %7s %7s %7s %7s", "leg", "fps", "p50", "p95", "p99", "worst");
    // The header and the rows below use the same stageColumn test and the same widths, which keeps
    // each figure under its stage's name.
    for (int s = 0; s < kStageCount; ++s)
        if (stageColumn(s, shadeColumn))
            std::fprintf(out, " %9s", kStageNames[s]);
    std::fprintf(out, "   (frame times and stage medians in ms)\n");
    for (const BenchmarkLeg& leg : legs)
    {
        const LegSummary summary = summarizeLeg(leg.frames);
        std::fprintf(out, "%-19s %7.1f %7.2f %7.2f %7.2f %7.2f", leg.name.c_str(), summary.fps,
                     summary.p50, summary.p95, summary.p99, summary.worst);
        for (int s = 0; s < kStageCount; ++s)
            if (stageColumn(s, shadeColumn))
                std::fprintf(out, " %9.3f", summary.stageMedian[s]);
        std::fprintf(out, "\n");
    }
    std::fflush(out);
}

bool writeBenchmarkCsv(const std::string& path, const std::vector<BenchmarkLeg>& legs,
                       std::string& error)
{
    // A stream, not snprintf: the engine's headers rename snprintf on Windows.
    std::ostringstream text;
    // The legs written here are the fixed-view ones: no shade stage.
    const auto written = [](int stage) { return stage != int(Stage::Shade); };
    // Fixed notation with four decimals applies to the stage times; the frame index is an integer
    // and is unaffected. The columns named here must keep the order in which the rows are written.
    text << std::fixed << std::setprecision(4) << "leg,frame";
    for (int s = 0; s < kStageCount; ++s)
        if (written(s))
            text << "," << kStageNames[s] << "_ms";
    text << ",chunks_meshed,chunks_held,quads_drawn,mesh_bytes\n";
    for (const BenchmarkLeg& leg : legs)
    {
        for (size_t i = 0; i < leg.frames.size(); ++i)
        {
            const FrameSample& frame = leg.frames[i];
            text << leg.name << "," << i;
            for (int s = 0; s < kStageCount; ++s)
                if (written(s))
                    text << "," << frame.stageMs[s];
            text << "," << frame.chunksMeshed << "," << frame.chunksHeld << "," << frame.quadsDrawn << ","
                 << frame.meshBytes << "\n";
        }
    }
    // A named copy, because str() returns a temporary and writeOutputFile is handed a bare pointer
    // and size into the text.
    const std::string bytes = text.str();
    std::string reason;
    if (!writeOutputFile(path, {{bytes.data(), bytes.size()}}, OutputRules(), reason))
    {
        error = "cannot write " + path + ": " + reason;
        return false;
    }
    return true;
}
