/*
 * Hashes the four integer corners around a point with the seed and blends their values with eased
 * weights. fractal and ridged add such samples at halving periods and divide by the summed
 * weights, which keeps the result in [0, 1]. Nothing is stored between calls, so points may be
 * visited in any order.
 */
#include "ValueNoise.h"

#include <cmath>

namespace {

double smooth(double t)
{
    // The slope is zero at t = 0 and t = 1, so neighbouring cells join without a crease.
    return t * t * (3.0 - 2.0 * t);
}

} // namespace

double ValueNoise::lattice(int64_t x, int64_t z) const
{
    uint64_t h = seed ^ (uint64_t(x) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(z) * 0xC2B2AE3D27D4EB4Full);
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    h ^= h >> 31;
    return double(h >> 11) * (1.0 / 9007199254740992.0);
}

double ValueNoise::sample(double x, double z, double period) const
{
    const double u = x / period, v = z / period;
    // A plain cast would round toward zero; with floor, u = -0.25 gives cell -1 and fraction 0.75.
    const double fu = std::floor(u), fv = std::floor(v);
    const int64_t iu = int64_t(fu), iv = int64_t(fv);
    const double tu = smooth(u - fu), tv = smooth(v - fv);
    const double a = lattice(iu, iv), b = lattice(iu + 1, iv);
    const double c = lattice(iu, iv + 1), d = lattice(iu + 1, iv + 1);
    const double top = a + (b - a) * tu, bottom = c + (d - c) * tu;
    return top + (bottom - top) * tv;
}

double ValueNoise::fractal(double x, double z, double period, int octaves, double gain) const
{
    double sum = 0.0, weight = 1.0, total = 0.0;
    for (int o = 0; o < octaves; ++o)
    {
        // Each octave is shifted so that lattice points do not line up.
        sum += weight * sample(x + 37.0 * o, z - 91.0 * o, period);
        total += weight;
        weight *= gain;
        period *= 0.5;
    }
    return sum / total;
}

double ValueNoise::ridged(double x, double z, double period, int octaves) const
{
    double sum = 0.0, weight = 1.0, total = 0.0;
    for (int o = 0; o < octaves; ++o)
    {
        const double n = sample(x - 53.0 * o, z + 17.0 * o, period);
        sum += weight * (1.0 - std::fabs(2.0 * n - 1.0));
        total += weight;
        weight *= 0.5;
        period *= 0.5;
    }
    return sum / total;
}
