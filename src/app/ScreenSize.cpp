/*
 * Asks the system for the screen's size once, when a ScreenLook is built, and compares a requested
 * window size with it. A size that could not be read stays 0 by 0, and the comparison lets that
 * through, so failing to read the screen does not refuse a window.
 */
#include "app/ScreenSize.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <X11/Xlib.h>
#endif

using namespace irr;

#ifdef _WIN32
ScreenLook::ScreenLook()
{
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    if (width > 0 && height > 0)
        size_ = core::dimension2du(u32(width), u32(height));
}

ScreenLook::~ScreenLook() = default;
#else
ScreenLook::ScreenLook() : display_(XOpenDisplay(nullptr))
{
    if (!display_)
        return;
    const int screen = DefaultScreen(display_);
    const int width = DisplayWidth(display_, screen), height = DisplayHeight(display_, screen);
    if (width > 0 && height > 0)
        size_ = core::dimension2du(u32(width), u32(height));
}

ScreenLook::~ScreenLook()
{
    if (display_)
        XCloseDisplay(display_);
}
#endif

bool windowFitsScreen(const core::dimension2du& size, const core::dimension2du& screen,
                      std::string& error)
{
    const bool unknown = screen.Width == 0 || screen.Height == 0;
    // Equal sides still fit: 1920x1080 passes on a 1920x1080 screen, 1920x1081 does not.
    if (unknown || (size.Width <= screen.Width && size.Height <= screen.Height))
        return true;
    error = "--size " + std::to_string(size.Width) + "x" + std::to_string(size.Height) +
            " is larger than the screen (" + std::to_string(screen.Width) + "x" +
            std::to_string(screen.Height) + ")";
    return false;
}
