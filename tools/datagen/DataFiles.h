#pragma once
// The generator's parts, one per kind of data file. Each writes its files
// below folder and returns false (after saying why on stderr) on failure.

#include <string>
#include <irrlicht.h>

bool writeTargetTexture(irr::video::IVideoDriver* driver, const std::string& folder);

// data/fontcourier.bmp: the HUD's bitmap font.
bool writeHudFont(irr::video::IVideoDriver* driver, const std::string& folder);

// The eight models: data/cavity.vxo, artilery.vxo, soldier1.vxo, tank1.vxo,
// tank2.vxo, tank3.vxo, artilery2.vxo and balista.vxo.
bool writeModels(const std::string& folder);

// The four landscapes data/hm1.vxo to hm4.vxo, 256 by 64 by 256 cells.
bool writeHeightmaps(const std::string& folder);

// data/font.vxo: the 128 by 48 by 2 sheet of voxel glyphs.
bool writeGlyphVolume(const std::string& folder);
