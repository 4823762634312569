#include "inspect/PanelTexture.h"

using namespace irr;

bool PanelTexture::beginDrawing(video::IVideoDriver* driver, const core::recti& area,
                                video::SColor backing)
{
    const core::dimension2du size(u32(area.getWidth()), u32(area.getHeight()));
    if (owner != driver || !texture || texture->getOriginalSize() != size)
    {
        // A texture of another driver went with that driver; one of this
        // driver but another size is replaced.
        if (owner == driver && texture)
            driver->removeTexture(texture);
        texture = nullptr;
        owner = driver;
        drawn = false;
        if (!driver->queryFeature(video::EVDF_RENDER_TO_TARGET))
            return false;
        texture = driver->addRenderTargetTexture(size, name, video::ECF_A8R8G8B8);
        // A texture rounded up to another size would show stretched or cut.
        if (texture && texture->getSize() != size)
        {
            driver->removeTexture(texture);
            texture = nullptr;
        }
    }
    if (!texture || !driver->setRenderTarget(texture, true, false, backing))
        return false;
    place = area;
    return true;
}

void PanelTexture::endDrawing(video::IVideoDriver* driver)
{
    driver->setRenderTarget(nullptr, false, false);
    drawn = true;
}

void PanelTexture::show(video::IVideoDriver* driver) const
{
    const core::recti whole(0, 0, place.getWidth(), place.getHeight());
    driver->draw2DImage(texture, place.UpperLeftCorner, whole, nullptr,
                        video::SColor(255, 255, 255, 255), true);
}
