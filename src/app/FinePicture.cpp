#include "app/FinePicture.h"

#include "app/GlPictureDraw.h"

#include <string>

using namespace irr;

bool FinePicture::fit(video::IVideoDriver* driver, const core::dimension2du& size)
{
    if (texture && pictureSize == size)
        return true;
    release(driver);
    if (size.Width == 0 || size.Height == 0)
        return false;
    // Without mipmaps: the engine would rebuild them on every unlock, and
    // the picture is drawn from the top level only. Of the window's size,
    // not rounded up to a power of two, where the driver can.
    const bool mipmaps = driver->getTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS);
    const bool anySize = driver->getTextureCreationFlag(video::ETCF_ALLOW_NON_POWER_2);
    driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
    driver->setTextureCreationFlag(video::ETCF_ALLOW_NON_POWER_2, true);
    const std::string name =
        "fine-picture-" + std::to_string(size.Width) + "x" + std::to_string(size.Height);
    texture = driver->addTexture(size, name.c_str(), video::ECF_A8R8G8B8);
    // Asked at once, while the engine has the new texture bound.
    glName = texture ? boundGlTextureName(driver, texture->getSize()) : 0;
    driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, mipmaps);
    driver->setTextureCreationFlag(video::ETCF_ALLOW_NON_POWER_2, anySize);
    if (!texture)
        return false;
    // A driver without textures of any size rounds them up: the picture
    // takes the upper left part.
    const core::dimension2du held = texture->getSize();
    if (texture->getColorFormat() != video::ECF_A8R8G8B8 || held.Width < size.Width ||
        held.Height < size.Height || texture->getPitch() < held.Width * 4)
    {
        release(driver);
        return false;
    }
    pictureSize = size;
    pitch = texture->getPitch() / 4;
    return true;
}

u32* FinePicture::lock()
{
    return texture ? static_cast<u32*>(texture->lock(video::ETLM_WRITE_ONLY, 0)) : nullptr;
}

void FinePicture::unlock()
{
    if (texture)
        texture->unlock();
}

void FinePicture::draw(video::IVideoDriver* driver, const core::dimension2du& screen) const
{
    if (!texture)
        return;
    if (glName == 0 || !drawGlPicture(glName, texture->getSize(), pictureSize, screen))
        drawThroughEngine(driver, screen);
}

void FinePicture::drawThroughEngine(video::IVideoDriver* driver,
                                    const core::dimension2du& screen) const
{
    if (!texture)
        return;
    const core::recti source(0, 0, s32(pictureSize.Width), s32(pictureSize.Height));
    if (screen == pictureSize)
        driver->draw2DImage(texture, core::position2di(0, 0), source, nullptr,
                            video::SColor(255, 255, 255, 255), false);
    else
        driver->draw2DImage(texture, core::recti(0, 0, s32(screen.Width), s32(screen.Height)),
                            source, nullptr, nullptr, false);
}

void FinePicture::release(video::IVideoDriver* driver)
{
    if (texture && driver)
        driver->removeTexture(texture);
    texture = nullptr;
    pictureSize = core::dimension2du(0, 0);
    pitch = 0;
    glName = 0;
}
