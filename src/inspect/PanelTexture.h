#pragma once
// A 2D panel drawn once into a render-target texture and then shown each
// frame with one image draw. Text costs the GL driver a draw per glyph, so
// a panel of text redrawn every frame costs far more than its picture.
//
// The texture is cleared to the panel's backing colour; opaque ink drawn
// into it keeps full alpha, so blending the texture over the window gives
// the same pixels as drawing the backing and then the ink there.
// Drivers without render targets get no texture: the caller draws the
// panel directly, every frame.

#include <irrlicht.h>

class PanelTexture
{
public:
    // name: the texture's name in the driver, one per panel.
    explicit PanelTexture(const char* name) : name(name) {}

    // Starts drawing into the panel's texture (made on first use, and again
    // for another driver), cleared to backing; 2D drawing then takes the
    // panel's upper left corner as (0, 0). False when the driver has no
    // render target of this size: nothing was changed.
    bool beginDrawing(irr::video::IVideoDriver* driver, const irr::core::recti& area,
                      irr::video::SColor backing);

    // Back to drawing into the window.
    void endDrawing(irr::video::IVideoDriver* driver);

    // True when the texture holds a picture drawn for this driver.
    bool holdsPicture(irr::video::IVideoDriver* driver) const
    {
        return drawn && owner == driver;
    }
    // The same, drawn to be shown at area.
    bool holdsPicture(irr::video::IVideoDriver* driver, const irr::core::recti& area) const
    {
        return holdsPicture(driver) && place == area;
    }

    // Shows the picture at the panel's place in the window.
    void show(irr::video::IVideoDriver* driver) const;

    // The picture is out of date (the texture is kept).
    void forget() { drawn = false; }

private:
    const char* name;
    irr::video::ITexture* texture = nullptr;
    irr::video::IVideoDriver* owner = nullptr;  // the driver that made texture
    irr::core::recti place;
    bool drawn = false;
};
