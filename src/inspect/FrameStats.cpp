/*
 * Sorts or partitions its own copy of the values for percentile and median, and keeps a running
 * sum over a ring of timed samples for the rolling average. add drops old samples as it stores a
 * new one, so average only has to divide.
 */
#include "inspect/FrameStats.h"

#include <algorithm>
#include <cmath>

double percentile(std::vector<double> values, double percent)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const double clamped = std::min(100.0, std::max(0.0, percent));
    // Rank 1 .. n; the 0th percentile is the least value.
    const double rank = std::ceil(clamped / 100.0 * double(values.size()));
    // With 4 values, 50 percent gives rank 2, index 1; 0 percent gives rank 0 and takes index 0.
    const size_t index = rank < 1.0 ? 0 : size_t(rank) - 1;
    return values[std::min(index, values.size() - 1)];
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    const size_t half = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + half, values.end());
    const double upper = values[half];
    if (values.size() % 2 == 1)
        return upper;
    // nth_element left nothing above upper in the first half, so its largest is the lower middle:
    // 1, 2, 3, 4 gives (2 + 3) / 2 = 2.5.
    const double lower = *std::max_element(values.begin(), values.begin() + half);
    return (lower + upper) / 2.0;
}

RollingAverage::RollingAverage(double windowMs, size_t capacity)
    : samples_(std::max<size_t>(capacity, 1)), windowMs_(windowMs)
{
}

void RollingAverage::add(double timeMs, double value)
{
    if (count_ == samples_.size())
    {
        sum_ -= samples_[first_].value;
        first_ = (first_ + 1) % samples_.size();
        --count_;
    }
    samples_[(first_ + count_) % samples_.size()] = Sample{timeMs, value};
    ++count_;
    sum_ += value;
    // The new sample has age 0, so it stays as long as windowMs_ is positive.
    while (count_ > 0 && timeMs - samples_[first_].timeMs >= windowMs_)
    {
        sum_ -= samples_[first_].value;
        first_ = (first_ + 1) % samples_.size();
        --count_;
    }
    // A lone sample is its own sum: rounding left by the dropped ones goes.
    if (count_ == 1)
        sum_ = value;
}

double RollingAverage::average() const
{
    return count_ == 0 ? 0.0 : sum_ / double(count_);
}
