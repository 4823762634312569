// Percentiles, medians and the one-second average behind the overlay and
// the benchmark table.

#include <gtest/gtest.h>

#include <vector>

#include "inspect/FrameStats.h"

namespace {

// Checks the statistics on small inputs whose answers can be worked out by hand. The percentile
// and median tests run tables of independent cases through plain functions. The rolling average
// keeps state instead, so in its tests each expected value depends on the samples added before it,
// and the order of the calls matters.
struct PercentileCase
{
    const char* what;
    std::vector<double> values;
    double percent;
    double expected;
};

// The rank is the percentage of the count, rounded up and at least 1, and the result is always one
// of the values. For two values, 50 gives rank 1, while 50.1 gives 1.002 and so rank 2.
TEST(FrameStats, PercentileIsTheNearestRank)
{
    // Once sorted, each value equals its own rank, so a wrong result shows directly which rank was
    // picked.
    const std::vector<double> hundred = [] {
        std::vector<double> v;
        for (int i = 100; i >= 1; --i)  // unsorted on purpose
            v.push_back(i);
        return v;
    }();
    const PercentileCase cases[] = {
        {"no values", {}, 50, 0.0},
        {"one value, any percent", {7.5}, 99, 7.5},
        {"one value, 0th", {7.5}, 0, 7.5},
        {"two values, 50th is the lower", {4, 2}, 50, 2},
        {"two values, just past 50th is the upper", {4, 2}, 50.1, 4},
        {"p0 is the least", hundred, 0, 1},
        {"p50 of 1..100", hundred, 50, 50},
        {"p95 of 1..100", hundred, 95, 95},
        {"p99 of 1..100", hundred, 99, 99},
        {"p100 is the worst", hundred, 100, 100},
        {"p99 of 10 values is the worst", {1, 2, 3, 4, 5, 6, 7, 8, 9, 30}, 99, 30},
        {"p95 of 20 values is the 19th", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
                                          18, 19, 20}, 95, 19},
        {"below 0 counts as 0", {3, 1, 2}, -5, 1},
        {"above 100 counts as 100", {3, 1, 2}, 250, 3},
        {"duplicates", {5, 5, 5, 1}, 50, 5},
    };
    for (const PercentileCase& c : cases)
        EXPECT_DOUBLE_EQ(percentile(c.values, c.percent), c.expected) << c.what;
}

// An even count averages the two middle values: 4, 1, 3, 2 gives 2.5, where the 50th percentile
// would pick 2.
TEST(FrameStats, MedianOfOddAndEvenCounts)
{
    const struct
    {
        std::vector<double> values;
        double expected;
    } cases[] = {
        {{}, 0.0},
        {{3}, 3},
        {{9, 1, 5}, 5},
        {{4, 1, 3, 2}, 2.5},
        {{10, 10, 0, 0}, 5},
        {{2, 2, 2, 9}, 2},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(median(c.values), c.expected) << ::testing::PrintToString(c.values);
}

TEST(FrameStats, RollingAverageKeepsTheLastWindow)
{
    RollingAverage average(1000.0);
    EXPECT_EQ(average.count(), 0u);
    EXPECT_DOUBLE_EQ(average.average(), 0.0);

    average.add(0, 10);
    average.add(500, 20);
    EXPECT_DOUBLE_EQ(average.average(), 15.0);
    // A frame exactly one window older than the newest drops out.
    average.add(1000, 30);
    EXPECT_EQ(average.count(), 2u);
    // The sample from time 0 is gone, which leaves (20 + 30) / 2.
    EXPECT_DOUBLE_EQ(average.average(), 25.0);
    // A long pause leaves only the newest frame.
    average.add(5000, 4);
    EXPECT_EQ(average.count(), 1u);
    EXPECT_DOUBLE_EQ(average.average(), 4.0);

    average.clear();
    EXPECT_EQ(average.count(), 0u);
    average.add(6000, 8);
    // A sum left over from before the clear would show here.
    EXPECT_DOUBLE_EQ(average.average(), 8.0);
}

TEST(FrameStats, RollingAverageDropsTheOldestWhenFull)
{
    // Four slots: frames faster than the window fills them; the average is
    // then over the newest four.
    RollingAverage average(1000.0, 4);
    // All six times lie within 5 ms, so only the lack of slots can push out 10 and 20.
    for (int i = 1; i <= 6; ++i)
        average.add(i, i * 10.0);
    EXPECT_EQ(average.count(), 4u);
    EXPECT_DOUBLE_EQ(average.average(), (30 + 40 + 50 + 60) / 4.0);
}

} // namespace
