#pragma once
// Drawing a turning model cut to the view box: whatever part of it lies
// outside the box is clipped away by the driver's clip planes, as the
// terrain window ends at the box.

#include <irrlicht.h>

#include "voxel/VoxelObject.h"

// The box a model can fill while it turns about its vertical axis at
// position (the centre of its centred mesh): its footprint's circle, from
// its bottom to its top.
irr::core::aabbox3df turningModelBox(const VoxelObject& model, irr::core::vector3df position);

// Draws model turned by rotation (degrees) and moved to position, whatever
// the position; the sides of viewBox that modelBox reaches past clip it
// for this draw alone. The world transform is restored.
void drawModelInBox(irr::video::IVideoDriver* driver, VoxelObject& model,
                    irr::core::vector3df position, irr::core::vector3df rotation,
                    const irr::core::aabbox3df& viewBox, const irr::core::aabbox3df& modelBox);
