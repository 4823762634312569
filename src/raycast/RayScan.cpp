#include "raycast/RayScan.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TESSARA_SCAN_SSE2 1
#endif

using namespace irr;

namespace {

// Every ray is scanned at most this many unit steps.
const s32 kScanSteps = 400;

// The space a ray may not leave: x 0 .. 127, y 0 and up, z up to 127. The
// top and the near side are open.
const s32 kSpaceLastX = 127;
const s32 kSpaceLastZ = 127;

} // namespace

#ifdef TESSARA_SCAN_SSE2

// Four rays in the four lanes of each register. Each lane adds its own
// direction with the same single-precision add and truncates with the same
// conversion as a scalar walk, so every lane sees exactly the positions the
// one-ray walk sees. Lanes that have found their exit keep moving but no
// longer record anything; the loop ends once every lane has its exit.
void scanRaySteps(const core::vector3df& origin, const core::vector3df* directions,
                  s32* entryStep, s32* exitStep)
{
    static_assert(kScanLanes == 4, "one SSE register of lanes");
    __m128 px = _mm_set1_ps(origin.X);
    __m128 py = _mm_set1_ps(origin.Y);
    __m128 pz = _mm_set1_ps(origin.Z);
    const __m128 dx = _mm_setr_ps(directions[0].X, directions[1].X, directions[2].X, directions[3].X);
    const __m128 dy = _mm_setr_ps(directions[0].Y, directions[1].Y, directions[2].Y, directions[3].Y);
    const __m128 dz = _mm_setr_ps(directions[0].Z, directions[1].Z, directions[2].Z, directions[3].Z);
    const __m128i zero = _mm_setzero_si128();
    const __m128i lastX = _mm_set1_epi32(kSpaceLastX);
    const __m128i lastZ = _mm_set1_epi32(kSpaceLastZ);

    __m128i entry = zero;
    __m128i exit = zero;
    for (s32 k = 0; k < kScanSteps; ++k)
    {
        px = _mm_add_ps(px, dx);
        py = _mm_add_ps(py, dy);
        pz = _mm_add_ps(pz, dz);
        const __m128i ix = _mm_cvttps_epi32(px);
        const __m128i iy = _mm_cvttps_epi32(py);
        const __m128i iz = _mm_cvttps_epi32(pz);
        const __m128i step = _mm_set1_epi32(k);
        // A count of 0 records nothing, so step 0 leaves both open.
        const __m128i running = _mm_cmpeq_epi32(exit, zero);
        const __m128i enters = _mm_and_si128(
            _mm_and_si128(_mm_cmpeq_epi32(iz, zero), _mm_cmpeq_epi32(entry, zero)), running);
        entry = _mm_or_si128(entry, _mm_and_si128(enters, step));
        const __m128i outside =
            _mm_or_si128(_mm_or_si128(_mm_cmplt_epi32(iy, zero), _mm_cmpgt_epi32(iz, lastZ)),
                         _mm_or_si128(_mm_cmpgt_epi32(ix, lastX), _mm_cmplt_epi32(ix, zero)));
        exit = _mm_or_si128(exit, _mm_and_si128(_mm_and_si128(outside, running), step));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(exit, zero)) == 0)
            break;
    }
    // Gone before it arrived, or never gone: nothing to trace.
    entry = _mm_andnot_si128(_mm_cmpgt_epi32(entry, exit), entry);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(entryStep), entry);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(exitStep), exit);
}

#else
#error "the ray scan needs SSE2 (every x86-64 target has it)"
#endif
