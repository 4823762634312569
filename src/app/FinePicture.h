#pragma once
// The texture the fine renderer shades into: one texel per pixel of its
// picture, made at the picture's size and made anew when that changes
// (the window was resized), without mipmaps. A lock hands out the engine's
// memory copy of it; the unlock uploads that to the driver.

#include <irrlicht.h>

class FinePicture
{
public:
    FinePicture() = default;
    FinePicture(const FinePicture&) = delete;
    FinePicture& operator=(const FinePicture&) = delete;

    // A texture of size on driver, made now unless the one held has that
    // size already; false when the driver gives none (nothing to draw).
    bool fit(irr::video::IVideoDriver* driver, const irr::core::dimension2du& size);

    // The picture's pixels, ARGB, pitchInPixels() apart, row 0 at the top;
    // null when the texture cannot be locked. unlock() hands them to the
    // driver.
    irr::u32* lock();
    void unlock();
    irr::u32 pitchInPixels() const { return pitch; }

    // Draws the picture over the whole screen: texel for pixel when the
    // sizes agree, stretched otherwise.
    void draw(irr::video::IVideoDriver* driver, const irr::core::dimension2du& screen) const;

    // Gives the texture back to the driver (before the driver goes).
    void release(irr::video::IVideoDriver* driver);

    const irr::core::dimension2du& size() const { return pictureSize; }

private:
    irr::video::ITexture* texture = nullptr;  // owned by the driver's texture cache
    irr::core::dimension2du pictureSize;      // the part of the texture the picture covers
    irr::u32 pitch = 0;                       // pixels from one row to the next
};
