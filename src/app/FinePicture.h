#pragma once
// The texture the fine renderer shades into: one texel per pixel of its
// picture, made at the picture's size and made anew when that changes
// (the window was resized), without mipmaps. A lock hands out the engine's
// memory copy of it; the unlock uploads that to the driver. With OpenGL
// the picture is drawn by bare GL calls (app/GlPictureDraw.h), cheaper
// for the software GL to rasterize; the engine draws it elsewhere.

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
    // The same through the engine's 2D image drawing, whatever the driver:
    // what draw shows where it cannot draw by itself.
    void drawThroughEngine(irr::video::IVideoDriver* driver,
                           const irr::core::dimension2du& screen) const;

    // Gives the texture back to the driver (before the driver goes).
    void release(irr::video::IVideoDriver* driver);

    const irr::core::dimension2du& size() const { return pictureSize; }
    // True when draw uses bare GL calls rather than the engine's drawing.
    bool drawnByItself() const { return glName != 0; }

private:
    irr::video::ITexture* texture = nullptr;  // owned by the driver's texture cache
    irr::core::dimension2du pictureSize;      // the part of the texture the picture covers
    irr::u32 pitch = 0;                       // pixels from one row to the next
    unsigned glName = 0;                      // the texture's OpenGL name; 0: draw through the engine
};
