#pragma once
// The polygon frame against the drawing of its own geometry alone. After
// the tour's legs the window stands still in polygon mode while the
// particles carve the terrain; those frames are timed, then the scene as
// the last of them left it is drawn again and again, nothing updated or
// meshed: once with every mesh from the vertex arrays, once from buffer
// objects. What the frame takes beyond the buffer-object replay is the
// frame's own work and waste.
//
// One such pass gave ratios from 1.01 to 1.19 from tour to tour, so the
// live frames and the replays are interleaved in rounds (live frames, then
// both replays of the scene those frames left), each round's figures are
// medians, and the figures are medians over the rounds. The live frames
// that meshed a chunk (carving) are counted apart: that is work a frame
// does and a replay does not.

#include <cstdio>

struct DemoLoop;

struct ReplayFigures
{
    double frameMs = 0.0;          // median of the live frames
    double fromArraysMs = 0.0;     // median replay, every mesh from its arrays
    double fromBuffersMs = 0.0;    // median replay, from buffer objects where the driver has them
    int rounds = 0;
    int framesPerRound = 0;
    double roundRatio = 0.0;       // median over the rounds of live over buffer-object replay
    double lowestRatio = 0.0, highestRatio = 0.0;  // of the rounds
    int liveFrames = 0;
    int meshingFrames = 0;         // live frames that meshed at least one chunk
    double frameWithoutMeshingMs = 0.0;  // median of the other live frames; 0 when none
};

// Rounds of frames live frames and frames replays of each kind in all (at
// most five rounds, at least one frame of each kind per round) in the
// started demo, which it leaves in polygon mode; false when the window
// closed.
bool runPolygonReplay(DemoLoop& loop, int frames, ReplayFigures& figures);

// The line "benchmark polygon replay: ..." with the three figures.
void printPolygonReplay(FILE* out, const ReplayFigures& figures);

// The line "benchmark polygon replay rounds: ..." with the rounds' ratios
// and the live frames with and without meshing; nothing without rounds.
void printPolygonReplayRounds(FILE* out, const ReplayFigures& figures);
