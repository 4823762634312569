// The voxel picture as the window shows it does not depend on whether the
// target texture has mipmaps: it is only ever drawn enlarged, from its top
// level. The demo's first voxel picture is uploaded into a texture made
// with mipmaps and into one made without, each drawn over the window as the
// frame draws it, and read back as F12 reads the window.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include <irrlicht.h>

#include "ReferenceScene.h"
#include "TessaraProcess.h"
#include "Xvfb.h"
#include "app/DemoImages.h"
#include "app/TargetTexture.h"
#include "inspect/Screenshot.h"

using namespace irr;

namespace e2e {
namespace {

struct WindowPixels
{
    bool read = false;
    std::vector<u32> argb;  // top row first
};

// Uploads picture into a freshly loaded target texture, made with or
// without mipmaps, draws it over the window and reads the back buffer.
WindowPixels drawnPicture(IrrlichtDevice* device, bool mipmaps, const std::vector<u32>& picture)
{
    WindowPixels shown;
    video::IVideoDriver* driver = device->getVideoDriver();
    driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, mipmaps);
    video::ITexture* texture = loadTargetTexture(device, "target256x256.png");
    if (!texture || !canTraceInto(texture))
        return shown;
    // Uploaded twice, as frame after frame does: the engine rebuilds the
    // mipmaps of such a texture at every unlock.
    for (int upload = 0; upload < 2; ++upload)
    {
        void* pixels = texture->lock(video::ETLM_WRITE_ONLY, 0);
        if (!pixels)
            return shown;
        std::memcpy(pixels, picture.data(), picture.size() * sizeof(u32));
        texture->unlock();
    }
    const core::dimension2du size = texture->getOriginalSize();
    const core::dimension2du screen = driver->getScreenSize();
    driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    driver->draw2DImage(texture, core::recti(0, 0, s32(screen.Width), s32(screen.Height)),
                        core::recti(0, 0, s32(size.Width), s32(size.Height)), nullptr, nullptr,
                        false);
    video::IImage* image = readBackBuffer(driver);
    driver->endScene();
    driver->removeTexture(texture);
    if (!image)
        return shown;
    const core::dimension2du imageSize = image->getDimension();
    for (u32 y = 0; y < imageSize.Height; ++y)
        for (u32 x = 0; x < imageSize.Width; ++x)
            shown.argb.push_back(image->getPixel(x, y).color);
    image->drop();
    shown.read = true;
    return shown;
}

TEST(TargetPicture, TheWindowShowsTheSamePixelsWithAndWithoutMipmaps)
{
    ReferenceScene reference(programFolder());
    ASSERT_TRUE(reference.ready());
    std::vector<u32> picture;
    const ReferenceScene::Trace traced = reference.trace(false, picture);
    ASSERT_GT(traced.rays, 0);

    Xvfb server(logsFolder() + "/TargetPicture.xvfb.log", 800, 600);
    ASSERT_TRUE(server.started()) << server.error();
    ASSERT_EQ(setenv("DISPLAY", server.display().c_str(), 1), 0);
    SIrrlichtCreationParameters params;
    params.DriverType = video::EDT_OPENGL;
    params.LoggingLevel = ELL_NONE;
    params.WindowSize = core::dimension2du(800, 600);
    IrrlichtDevice* device = createDeviceEx(params);
    ASSERT_NE(device, nullptr) << "no OpenGL window on " << server.display();
    // The texture is found where the program finds it, in its folder.
    const io::path previous = device->getFileSystem()->getWorkingDirectory();
    device->getFileSystem()->changeWorkingDirectoryTo(programFolder().c_str());

    const WindowPixels withMipmaps = drawnPicture(device, true, picture);
    const WindowPixels without = drawnPicture(device, false, picture);
    device->getFileSystem()->changeWorkingDirectoryTo(previous);
    device->drop();

    ASSERT_TRUE(withMipmaps.read && without.read);
    ASSERT_EQ(withMipmaps.argb.size(), size_t(800 * 600));
    // The picture shows: terrain colours, not a cleared window.
    const std::set<u32> colours(without.argb.begin(), without.argb.end());
    EXPECT_GT(colours.size(), 16u);
    size_t differing = 0;
    for (size_t i = 0; i < without.argb.size(); ++i)
        differing += withMipmaps.argb[i] != without.argb[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u) << "pixels that changed with the mipmaps";
}

} // namespace
} // namespace e2e
