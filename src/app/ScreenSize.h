#pragma once
// The screen the window opens on, and whether a window of a given size fits
// on it. The engine's list of video modes cannot tell here (its Linux build
// has no video mode extension), so the size comes from the system itself.

#include <string>
#include <irrlicht.h>

struct _XDisplay;

// A look at the screen before the window opens. On X the connection stays
// open until this goes away: kept past the engine's own connection, it
// spares a server with no other client the reset that its closing would
// cause just before the window connects.
class ScreenLook
{
public:
    ScreenLook();
    ~ScreenLook();
    ScreenLook(const ScreenLook&) = delete;
    ScreenLook& operator=(const ScreenLook&) = delete;

    // 0 by 0 when the screen could not be read.
    irr::core::dimension2du size() const { return size_; }

private:
    _XDisplay* display_ = nullptr;
    irr::core::dimension2du size_{0, 0};
};

// True when a window of size fits on a screen of that size, or the screen's
// size is unknown (0 by 0). Otherwise error says so in one line.
bool windowFitsScreen(const irr::core::dimension2du& size, const irr::core::dimension2du& screen,
                      std::string& error);
