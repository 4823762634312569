// The voxel picture as the window shows it does not depend on whether the
// target texture has mipmaps: it is only ever drawn enlarged, from its top
// level. The demo's first voxel picture is uploaded into a texture made
// with mipmaps and into one made without, each drawn over the window as the
// frame draws it, and read back as F12 reads the window.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include <irrlicht.h>

#include "GlWindow.h"
#include "ReferenceScene.h"
#include "TessaraProcess.h"
#include "app/DemoImages.h"
#include "app/TargetTexture.h"
#include "inspect/Screenshot.h"

using namespace irr;

namespace e2e {
namespace {

// Uploads picture into a freshly loaded target texture, made with or
// without mipmaps, draws it over the window and reads the back buffer.
std::vector<u32> drawnPicture(GlWindow& window, bool mipmaps, const std::vector<u32>& picture)
{
    video::IVideoDriver* driver = window.driver;
    driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, mipmaps);
    video::ITexture* texture = loadTargetTexture(window.device, "target256x256.png");
    if (!texture || !canTraceInto(texture))
        return {};
    // Uploaded twice, as frame after frame does: the engine rebuilds the
    // mipmaps of such a texture at every unlock.
    for (int upload = 0; upload < 2; ++upload)
    {
        void* pixels = texture->lock(video::ETLM_WRITE_ONLY, 0);
        if (!pixels)
            return {};
        std::memcpy(pixels, picture.data(), picture.size() * sizeof(u32));
        texture->unlock();
    }
    const core::dimension2du size = texture->getOriginalSize();
    const core::dimension2du screen = driver->getScreenSize();
    driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    driver->draw2DImage(texture, core::recti(0, 0, s32(screen.Width), s32(screen.Height)),
                        core::recti(0, 0, s32(size.Width), s32(size.Height)), nullptr, nullptr,
                        false);
    const std::vector<u32> shown = window.readBack();
    driver->endScene();
    driver->removeTexture(texture);
    return shown;
}

TEST(TargetPicture, TheWindowShowsTheSamePixelsWithAndWithoutMipmaps)
{
    ReferenceScene reference(programFolder());
    ASSERT_TRUE(reference.ready());
    std::vector<u32> picture;
    const ReferenceScene::Trace traced = reference.trace(false, picture);
    ASSERT_GT(traced.rays, 0);

    GlWindow window("TargetPicture");
    ASSERT_TRUE(window.ready()) << window.error();
    const std::vector<u32> withMipmaps = drawnPicture(window, true, picture);
    const std::vector<u32> without = drawnPicture(window, false, picture);

    ASSERT_EQ(without.size(), size_t(800 * 600));
    // The picture shows: terrain colours, not a cleared window.
    const std::set<u32> colours(without.begin(), without.end());
    EXPECT_GT(colours.size(), 16u);
    EXPECT_EQ(differingPixels(withMipmaps, without), 0u) << "pixels that changed with the mipmaps";
}

} // namespace
} // namespace e2e
