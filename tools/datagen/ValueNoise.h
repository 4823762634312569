#pragma once
// Smooth two-dimensional noise for the landscapes: a lattice of seeded
// random values, interpolated with a smoothstep and summed over octaves.
// Only integer hashing and plain arithmetic, so results do not depend on
// the machine.

#include <cstdint>

class ValueNoise
{
public:
    explicit ValueNoise(uint64_t seed) : seed(seed) {}

    // In [0, 1]; features about period cells apart.
    double sample(double x, double z, double period) const;

    // Octaves of halving period and gain, normalised back to [0, 1].
    double fractal(double x, double z, double period, int octaves, double gain = 0.5) const;

    // 1 - |2n - 1| of each octave: sharp crests, for mountain ridges.
    double ridged(double x, double z, double period, int octaves) const;

    uint64_t seed;

private:
    double lattice(int64_t x, int64_t z) const;
};
