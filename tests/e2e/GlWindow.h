#pragma once
// An OpenGL engine device in this test process, with its window on a
// private virtual X server: for tests that draw with the real driver and
// read back what it drew, as F12 reads the window.

#include <memory>
#include <string>
#include <vector>

#include <irrlicht.h>

#include "Xvfb.h"

namespace e2e {

class GlWindow
{
public:
    // Starts the server and opens an 800 by 600 window on it; working in
    // the program's folder, where its data and textures are found. Check
    // ready() and error().
    explicit GlWindow(const std::string& name);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    bool ready() const { return device != nullptr; }
    const std::string& error() const { return error_; }

    // The back buffer (A8R8G8B8, top row first) as drawn since beginScene;
    // empty when it cannot be read. Call before endScene.
    std::vector<irr::u32> readBack();

    irr::IrrlichtDevice* device = nullptr;
    irr::video::IVideoDriver* driver = nullptr;

private:
    std::unique_ptr<Xvfb> server_;
    std::string error_;
    std::string previousFolder_;
};

// How many pixels of a and b differ (all of them when the sizes differ).
size_t differingPixels(const std::vector<irr::u32>& a, const std::vector<irr::u32>& b);

} // namespace e2e
