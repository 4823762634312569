#pragma once
// What the frame loop holds while it runs as the viewer (`tessara FILE`):
// the files to step through, the model shown and its label. The scene is
// the ordinary scene node set up for one model (scene/ModelViewing.cpp).

#include <string>
#include <irrlicht.h>

#include "app/ViewedModelFile.h"
#include "app/ViewerFiles.h"

struct DemoLoop;

struct ModelViewer
{
    ViewerFiles files;
    ViewedModel model;   // the one shown; its volume is handed to the scene
    std::string label;   // the lines the HUD shows about it
};

// "NAME\nW x H x D cells\nN voxels\nQ greedy quads": the file's name
// without its folder, the sizes along x, y (up) and z.
std::string viewerLabel(const ViewedModel& model, irr::u32 greedyQuads);

// Points the camera's orbit at the model the scene shows, framing all it
// sweeps while turning, and fills the label.
void frameViewedModel(DemoLoop& loop);

// The file PageUp or PageDown asked for, if any: the next one (in the
// direction asked) that reads replaces the model; one that does not read
// is named on standard error and passed over.
void stepViewedFile(DemoLoop& loop);

// The frame's camera step in the viewer: on the orbit about the model.
void placeViewerCamera(DemoLoop& loop);
