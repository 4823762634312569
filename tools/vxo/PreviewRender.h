#pragma once
// The picture `vxo preview` draws: a volume seen from a yaw and a pitch,
// each ray walked cell by cell to the first solid cell, whose face is
// shaded as the program's mesher shades it. The turntable draws its frames
// with the same renderer.

#include <vector>
#include <irrlicht.h>

#include "volume/PlainVolume.h"

// Sides a picture may have, in pixels.
const int kPreviewMinSide = 16;
const int kPreviewMaxSide = 4096;

struct PreviewView
{
    // Yaw 0 looks toward +z at the volume's front; pitch is the angle below
    // the horizon. Both in degrees.
    double yawDegrees = 30.0;
    double pitchDegrees = 35.0;
    int side = 480;  // the picture is side by side pixels
    // Lit by the program's rule of light (voxel/LightRule.h): stored
    // colours, the sun and corner occlusion; else shaded flat as the
    // program's default look.
    bool lit = false;
    // Shaded by height as the program's terrain is (over its height cut to
    // whole chunks of 16 layers); else as a model.
    bool terrain = false;
};

// Whether the file is named as the shipped heightmaps are (hm1.vxo and the
// like): such a file is drawn as terrain unless asked otherwise.
bool namedAsHeightmap(const char* path);

// The picture's pixels, row by row from the top, view.side by view.side.
// The colours are the volume's stored ones, drawn as the program draws them.
std::vector<irr::video::SColor> renderPreview(const PlainVolume& volume, const PreviewView& view);

// The pixels as an image file in the format the engine writes for fileName
// (by its extension); false when it has no writer for it.
bool encodePreviewImage(irr::video::IVideoDriver* driver, const std::vector<irr::video::SColor>& pixels,
                        int side, const char* fileName, std::vector<irr::u8>& bytes);
