#include "app/Hud.h"

#include <cstdio>

using namespace irr;

const char* const kHelpText =
    "Arrows:move\n'M':change map\n'R':change render mode (polygon/voxels) \n"
    "'P':change perspective (voxel mode)\n'W':wireframe (polygon mode)";

void formatStatusText(char* buffer, size_t bufferSize, s32 fps, s32 polygons, s32 rays, s32 traces)
{
    std::snprintf(buffer, bufferSize, "FPS:%d\nPolygons:%d\nRays:%d\nTraces:%d",
                  fps, polygons, rays, traces);
}

void drawHudText(gui::IGUIFont* font, const char* text, const core::recti& where)
{
    core::stringw wide;
    for (const char* c = text; *c; ++c)
        wide.append(wchar_t(static_cast<unsigned char>(*c)));
    font->draw(wide, where, video::SColor(255, 255, 255, 255), false, false, nullptr);
}
