#pragma once
// F12: a PNG of what the window shows, named after the local time.
//
// The engine's createScreenShot reads the OpenGL front buffer
// (glReadBuffer(GL_FRONT)), whenever it is called. With Mesa under Xvfb the
// front buffer of the double-buffered window reads black before and after
// the swap, while the back buffer holds the frame; on a real screen the
// front buffer holds only the pixels of the window that are not covered.
// Its Direct3D 9 driver reads the desktop's front buffer (GetFrontBufferData)
// under the window, which under wine reads black. So the picture is read
// from the back buffer once everything is drawn and before the driver's end
// of scene swaps it (OpenGL: glReadPixels of GL_BACK; Direct3D 9: the back
// buffer copied by GetRenderTargetData). Other drivers use the engine's
// createScreenShot after the swap.

#include <ctime>
#include <string>

#include <irrlicht.h>

// "tessara-YYYYMMDD-HHMMSS.png" for that local time, with "-N" before the
// extension when N > 0.
std::string screenshotName(const std::tm& localTime, int suffix);

// folder/name for the current local time, with the first suffix (none,
// then -1, -2, ...) that names nothing yet: no file, folder or link.
std::string freeScreenshotPath(const std::string& folder);

// The back buffer as the frame left it (OpenGL and Direct3D 9; null for
// other drivers or when it cannot be read).
// Call after the last drawing and before endScene.
irr::video::IImage* readBackBuffer(irr::video::IVideoDriver* driver);

// Writes image as a new file of a free name in folder (never over anything
// that stands there, output/OutputFile.h) and prints the path on standard
// output; prints the path and the reason on standard error when it cannot.
// True when written.
bool saveScreenshot(irr::video::IVideoDriver* driver, irr::video::IImage* image,
                    const std::string& folder);
