#pragma once
// The heads-up display: a four-line status block, the key help, and the
// corner labels of the pause and the emission rate.

#include <cstddef>
#include <irrlicht.h>

extern const char* const kHelpText;

// Formats "FPS:..\nPolygons:..\nRays:..\nTraces:.." into buffer.
void formatStatusText(char* buffer, size_t bufferSize, irr::s32 fps, irr::s32 polygons,
                      irr::s32 rays, irr::s32 traces);

// Draws text, widened byte by byte, in opaque white from the rectangle's corner.
void drawHudText(irr::gui::IGUIFont* font, const char* text, const irr::core::recti& where);

// Draws the corner labels right-aligned at the window's top right, from the
// screen size the driver reports, clear of the status block and the help
// text: "paused" on the first line while paused, and rateLabel (unless
// null) on the line below.
void drawCornerLabels(irr::gui::IGUIFont* font, const irr::core::dimension2du& screen,
                      bool paused, const char* rateLabel);
