#pragma once
// The generator's own pseudo-random numbers (splitmix64), so that the data
// files come out the same on every machine and standard library.

#include <cstdint>

class SeededRandom
{
public:
    explicit SeededRandom(uint64_t seed) : state(seed) {}

    uint64_t next();

    // Uniform in [0, 1).
    double unit();

    // Uniform whole number in [low, high].
    int range(int low, int high);

    uint64_t state;
};
