/*
 * Advances a 64-bit state by a fixed odd step and scrambles it for output, so the seed alone
 * decides the sequence behind unit and range.
 */
#include "SeededRandom.h"

uint64_t SeededRandom::next()
{
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double SeededRandom::unit()
{
    return double(next() >> 11) * (1.0 / 9007199254740992.0);  // 53 bits
}

int SeededRandom::range(int low, int high)
{
    return low + int(next() % uint64_t(high - low + 1));
}
