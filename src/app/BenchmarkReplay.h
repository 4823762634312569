#pragma once
// The polygon frame against the drawing of its own geometry alone. After
// the tour's legs the window stands still in polygon mode while the
// particles carve the terrain; those frames are timed, then the scene as
// the last of them left it is drawn again and again, nothing updated or
// meshed: once with every mesh from the vertex arrays, once from buffer
// objects. What the frame takes beyond the buffer-object replay is the
// frame's own work and waste.

#include <cstdio>

struct DemoLoop;

struct ReplayFigures
{
    double frameMs = 0.0;          // median of the live frames
    double fromArraysMs = 0.0;     // median replay, every mesh from its arrays
    double fromBuffersMs = 0.0;    // median replay, from buffer objects where the driver has them
};

// Runs frames live frames and frames replays of each kind in the started
// demo (which it leaves in polygon mode); false when the window closed.
bool runPolygonReplay(DemoLoop& loop, int frames, ReplayFigures& figures);

// The line "benchmark polygon replay: ..." with the three figures.
void printPolygonReplay(FILE* out, const ReplayFigures& figures);
