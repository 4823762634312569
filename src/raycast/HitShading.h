#pragma once
// Colours of the ray caster's hits: the palette colour of the hit cell,
// darkened for an open front or side face and then by distance and height.

#include <emmintrin.h>
#include <irrlicht.h>

#include "voxel/CubeMesh.h"
#include "voxel/VoxelObject.h"

// The same value to the bit as SColor(colour).getInterpolated(opaque black,
// d): d clamped to 0 .. 1 the engine's way, each channel c * d and the alpha
// a * d + 255 * (1 - d), in single precision, the four in one register.
// Every sum is at least 0, so the engine's floor(x + 0.5) is the truncation
// of x + 0.5, which needs no call into the maths library.
inline irr::u32 darkenTowardBlack(irr::u32 colour, irr::f32 d)
{
    d = irr::core::clamp(d, 0.f, 1.f);
    const irr::f32 inv = 1.0f - d;
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_cvtsi32_si128(irr::s32(colour));
    const __m128i channels = _mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero);
    // Lanes blue, green, red, alpha; black adds 0 to the colours.
    const __m128 scaled = _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(channels), _mm_set1_ps(d)),
                                     _mm_setr_ps(0.0f, 0.0f, 0.0f, 255.0f * inv));
    const __m128i rounded = _mm_cvttps_epi32(_mm_add_ps(scaled, _mm_set1_ps(0.5f)));
    const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(rounded, zero), zero);
    return irr::u32(_mm_cvtsi128_si32(packed));
}

// The palette colours of one frame with their face darkening applied: an
// open front face 0.8 of the way from black, else an open side 0.7, else
// the colour itself. The colours are fixed by the grid's palette, which is
// the same for a whole frame, so each cell value is darkened once, when it
// is first hit, instead of once per ray.
class FaceShades
{
public:
    explicit FaceShades(const VoxelObject& grid)
        : palette(grid.palette), paletteSize(grid.paletteSize)
    {
        for (bool& k : known)
            k = false;
    }

    irr::u32 colour(irr::u8 value, irr::s32 faceFlags)
    {
        const irr::s32 shade = (faceFlags & FACE_FRONT) ? 0
                               : (faceFlags & (FACE_LEFT | FACE_RIGHT)) ? 1
                                                                        : 2;
        const irr::s32 slot = shade * 256 + value;
        if (!known[slot])
        {
            shades[slot] = shaded(value, shade);
            known[slot] = true;
        }
        return shades[slot];
    }

private:
    irr::u32 shaded(irr::u8 value, irr::s32 shade) const
    {
        // A value the palette does not name (a terrain stamped before its
        // palette was merged) shows the colour a fresh palette entry has.
        const irr::video::SColor base =
            value <= paletteSize ? palette[value - 1] : irr::video::SColor(0xFFFFFFFF);
        const irr::video::SColor black(0xFF000000);
        if (shade == 0)
            return base.getInterpolated(black, 0.8f).color;
        if (shade == 1)
            return base.getInterpolated(black, 0.7f).color;
        return base.color;
    }

    const irr::video::SColor* palette;
    irr::s32 paletteSize;
    irr::u32 shades[3 * 256];
    bool known[3 * 256];
};
