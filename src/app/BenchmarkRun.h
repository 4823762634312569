#pragma once
// tessara --benchmark: the fixed tour without input. Each heightmap in
// polygon mode, then voxel mode straight and diagonal, then the fine
// renderer's picture at 800x600 and at 1920x1080 (stretched over a window
// of another size) from the resting camera and at 800x600 from a turned
// one, scrolling across the map in x and then in z with the
// particles running, from the same random seed every run; then a table of
// the first three modes' legs and one of the fine renderer's on standard
// output. The CSV holds the first three modes' frames.

#include <string>
#include <irrlicht.h>

struct DemoLoop;

// Posts a release of key to the device, as the keyboard sends a command.
void postKeyRelease(DemoLoop& loop, irr::EKEY_CODE key);

// Runs frames passes of the loop; false when the window closed or Q ended
// the loop early.
bool runFrames(DemoLoop& loop, int frames);

// Runs the tour in a started demo, frames measured frames per leg; writes
// every frame's stage times to csvPath unless it is empty. The status:
// 0 done, 1 when the window closed or the CSV could not be written.
int runBenchmark(DemoLoop& loop, int frames, const std::string& csvPath);
