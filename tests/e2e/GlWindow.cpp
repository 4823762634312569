/*
 * Opens an engine device on its own X server and turns its back buffer into plain vectors that
 * tests can compare. The constructor stops at the first failure, leaving device null and the
 * reason in error_. Callers therefore check ready() before they draw or read back.
 */
#include "GlWindow.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "TessaraProcess.h"
#include "inspect/Screenshot.h"

using namespace irr;

namespace e2e {

GlWindow::GlWindow(const std::string& name)
{
    server_.reset(new Xvfb(logsFolder() + "/" + name + ".xvfb.log", 800, 600));
    if (!server_->started())
    {
        error_ = "no X server: " + server_->error();
        return;
    }
    // The engine's X connection takes its server from DISPLAY, so this must come before
    // createDeviceEx.
    setenv("DISPLAY", server_->display().c_str(), 1);
    SIrrlichtCreationParameters params;
    params.DriverType = video::EDT_OPENGL;
    params.LoggingLevel = ELL_NONE;
    params.WindowSize = core::dimension2du(800, 600);
    device = createDeviceEx(params);
    if (!device)
    {
        error_ = "no OpenGL window on " + server_->display();
        return;
    }
    driver = device->getVideoDriver();
    // Saved only once a device exists, which is why the destructor restores it only then.
    previousFolder_ = std::filesystem::current_path().string();
    std::filesystem::current_path(programFolder());
}

GlWindow::~GlWindow()
{
    if (device)
    {
        // The window closes while its server still exists, as server_ is destroyed after this
        // body.
        device->drop();
        std::filesystem::current_path(previousFolder_);
    }
}

std::vector<u32> GlWindow::readBack()
{
    std::vector<u32> pixels;
    video::IImage* image = readBackBuffer(driver);
    if (!image)
        return pixels;
    const core::dimension2du size = image->getDimension();
    pixels.reserve(size_t(size.Width) * size.Height);
    for (u32 y = 0; y < size.Height; ++y)
        for (u32 x = 0; x < size.Width; ++x)
            pixels.push_back(image->getPixel(x, y).color);
    image->drop();
    return pixels;
}

size_t differingPixels(const std::vector<u32>& a, const std::vector<u32>& b)
{
    // An empty, failed read against a full 800 by 600 picture thus counts 480000 differences, not
    // 0.
    if (a.size() != b.size())
        return std::max(a.size(), b.size());
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); ++i)
        differing += a[i] != b[i] ? 1 : 0;
    return differing;
}

} // namespace e2e
