#pragma once
// Model files for the viewer's tests: solid boxes as VXO volumes, and a
// .vox scene in the real format with nested groups, transforms and a
// rotation, whose flattened cells were worked out by hand.

#include <string>
#include <irrlicht.h>

#include "VoxFixture.h"
#include "volume/PlainVolume.h"

// A box of sizeX by sizeY (up) by sizeZ cells, every one value 1 in the
// stored colour.
PlainVolume solidBox(int sizeX, int sizeY, int sizeZ, irr::video::SColor stored);

// The bytes to path; false when they could not all be written.
bool writeBytes(const std::string& path, const Bytes& bytes);

// A version-200 scene: model 0 (one cell of index 1) kept at the origin,
// model 1 (3 by 4 by 5) holding cell (2, 1, 0) of index 2, quarter-turned
// (rotation byte 84) and moved by (10, 20, 30) under a chain of two groups
// and three transforms. Flattened, the file's cells are (0, 0, 0) and
// (8, 19, 31) (z up): in the program's axes a 9 by 32 (up) by 20 volume
// holding (0, 0, 0) and (8, 31, 19). Index 1 is stored red, index 2 blue.
Bytes turnedSceneVox();
const irr::video::SColor kTurnedSceneRed(255, 200, 0, 0);
const irr::video::SColor kTurnedSceneBlue(255, 0, 0, 200);

// The same structure with solid blocks, for pictures: model 0 a cube of
// side `side` of index 1, model 1 (side by side/2 by side) of index 2
// turned and moved beside it. Both colours as above.
Bytes solidSceneVox(int side);
