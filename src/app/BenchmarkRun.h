#pragma once
// tessara --benchmark: the fixed tour without input. Each heightmap in
// polygon mode, then voxel mode straight and diagonal, scrolling across the
// map in x and then in z with the particles running, from the same random
// seed every run; then the table on standard output.

#include <string>

struct DemoLoop;

// Runs the tour in a started demo, frames measured frames per leg; writes
// every frame's stage times to csvPath unless it is empty. The status:
// 0 done, 1 when the window closed or the CSV could not be written.
int runBenchmark(DemoLoop& loop, int frames, const std::string& csvPath);
