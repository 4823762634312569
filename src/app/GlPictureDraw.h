#pragma once
// The whole-scene renderer's picture drawn over the window with bare
// OpenGL calls instead of the engine's 2D image drawing. The engine draws a
// 2D image with its texture colour modulated by the vertex colour, which
// the software GL rasterizes at a third more cost per pixel than a texture
// that replaces the colour; the pixels are the same (white modulates to
// the texel itself, and nearest sampling inside the texture picks the same
// texel whatever the wrap mode). The quad is placed as the engine places
// its 2D images, so that a stretched picture samples the same texels too.

#include <irrlicht.h>

// The OpenGL name of the texture bound to the first texture unit when it
// is of size, else 0 (the driver is not OpenGL, another unit is the active
// one, the texture bound is another). Right after the engine made a
// texture, that texture's name: the engine binds it to load it.
unsigned boundGlTextureName(irr::video::IVideoDriver* driver, const irr::core::dimension2du& size);

// Draws source (pixels of a texture of textureSize) of the GL texture name
// stretched over the screen, nearest texel for each pixel, as the engine's
// draw2DImage would without its alpha. Every GL state it touches is put
// back, but for the filtering and wrap of the texture name itself. False, drawing nothing, when the GL is not in a state it can draw
// from (another texture unit active): the caller draws through the engine.
bool drawGlPicture(unsigned name, const irr::core::dimension2du& textureSize,
                   const irr::core::dimension2du& source, const irr::core::dimension2du& screen);
