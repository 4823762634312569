#pragma once
// Which faces a terrain chunk builds. The usual fixed camera looks toward +z
// from above the window's middle, so a chunk needs its tops, its fronts and
// the one side (both near the middle) that faces the middle. A camera that
// was turned or moved can stand anywhere: then a chunk builds each
// direction whose faces that position can see, and no other.

#include <irrlicht.h>

// Half the width of the band around the view's middle in which a chunk
// shows both of its side faces to the fixed camera.
const irr::f32 kSideBand = 8.0f;

// The fixed camera's faces for a chunk whose box has its centre at
// chunkCentreX, in a view whose middle is at viewCentreX.
irr::u32 restingFaces(irr::f32 chunkCentreX, irr::f32 viewCentreX);

// The faces of the chunk's box seen from viewer: a face toward +x lies at
// a plane x above the box's low x edge, so it can be seen only from a
// viewer beyond that edge, and so on for every direction (bottoms, as
// FACE_UNDERSIDE, from below the box's top). A viewer inside the box sees
// every direction.
irr::u32 facesSeenFrom(const irr::core::aabbox3df& chunk, const irr::core::vector3df& viewer);
