#pragma once
// The generator's parts, one per kind of data file. Each writes its files
// below folder and returns false (after saying why on stderr) on failure.

#include <string>
#include <irrlicht.h>

bool writeTargetTexture(irr::video::IVideoDriver* driver, const std::string& folder);
