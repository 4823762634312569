#pragma once
// The HUD font and the target texture, each made by the engine from the
// bytes its file check read: the file is opened once.

#include <irrlicht.h>

// The bitmap font of the file at path, through the GUI environment's
// getFont; null when the file fails its check (one line on standard error
// says why) or the engine finds no font in it.
irr::gui::IGUIFont* loadHudFont(irr::IrrlichtDevice* device, const char* path);

// The texture of the PNG file at path, named by its absolute path as the
// driver's getTexture names it; null, after one line on standard error
// saying why, when the file fails its check or does not decode.
irr::video::ITexture* loadTargetTexture(irr::IrrlichtDevice* device, const char* path);
