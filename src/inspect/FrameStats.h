#pragma once
// The figures the profile reports: percentiles of a set of frame times and
// the average of the frames of the last second.

#include <cstddef>
#include <vector>

// The nearest-rank percentile (0 to 100) of values: the smallest value
// that at least percent of the values do not exceed. 0 for no values;
// percent below 0 counts as 0 (the least value), above 100 as 100.
double percentile(std::vector<double> values, double percent);

// The middle value, or the mean of the two middle ones; 0 for no values.
double median(std::vector<double> values);

// Averages a per-frame figure over the frames of the last windowMs
// milliseconds. Each frame is added with the time it ended; a frame older
// than the newest by windowMs or more drops out. Holds at most capacity
// frames (the oldest go first), so it never allocates after construction.
class RollingAverage
{
public:
    explicit RollingAverage(double windowMs = 1000.0, size_t capacity = 1024);

    void add(double timeMs, double value);
    double average() const;    // 0 when empty
    size_t count() const { return count_; }
    void clear() { count_ = 0; sum_ = 0.0; }

private:
    struct Sample
    {
        double timeMs;
        double value;
    };
    std::vector<Sample> samples_;  // ring of capacity entries
    size_t first_ = 0;             // oldest sample
    size_t count_ = 0;
    double sum_ = 0.0;
    double windowMs_;
};
