// Tessara Demo: a voxel terrain with turning models, drawn as polygons or
// by a software ray caster. One pass of the loop below is one frame.

#include "app/DemoLoop.h"

int main()
{
    DemoLoop loop;
    if (!startDemo(loop))
        return 1;

    // The device delivers key events inside run(), so every command runs
    // between two frames.
    while (loop.device->run() && runFrame(loop))
    {
    }

    stopDemo(loop);
    return 0;
}
