#pragma once
// The floor under the voxel picture's upload stage: a frame of bare OpenGL
// that does what that stage does, a glTexSubImage2D of the picture into a
// texture without mipmaps and a quad drawing it over the window, timed as
// the frame profile times the stage (the calls' own wall time, without
// waiting for the GL to finish). As in the program, each frame uploads
// into the texture the frame before drew. The benchmark tour measures it
// in its own window right after its legs, so that the stage and its floor
// come from one run.

#include <irrlicht.h>

// The median time in milliseconds of frames such frames of a side by side
// picture of 32-bit pixels (the target texture's format and pixel order),
// each between the driver's beginScene and endScene; a negative value when
// the driver is not OpenGL or frames is below 1. The GL state it touches is
// put back afterwards.
double rawUploadMedianMs(irr::video::IVideoDriver* driver, int side, int frames);

// The same for a picture of width by height pixels (the fine renderer's,
// of the window's size).
double rawUploadMedianMs(irr::video::IVideoDriver* driver, int width, int height, int frames);
