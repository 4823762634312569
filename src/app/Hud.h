#pragma once
// The heads-up display: a four-line status block and the key help.

#include <cstddef>
#include <irrlicht.h>

extern const char* const kHelpText;

// Formats "FPS:..\nPolygons:..\nRays:..\nTraces:.." into buffer.
void formatStatusText(char* buffer, size_t bufferSize, irr::s32 fps, irr::s32 polygons,
                      irr::s32 rays, irr::s32 traces);

// Draws text, widened byte by byte, in opaque white from the rectangle's corner.
void drawHudText(irr::gui::IGUIFont* font, const char* text, const irr::core::recti& where);
