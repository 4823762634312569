#pragma once
// The boxes of terrain cells carved since the last look, for a keeper of
// something built from the terrain (a coarse copy for skipping empty
// space) that refreshes only what changed. More boxes than it holds, or
// none looked at for long, and it says so: the keeper then starts over.

#include <irrlicht.h>

class CarveLog
{
public:
    static const irr::s32 kCapacity = 256;

    struct Box
    {
        irr::s32 low[3];
        irr::s32 high[3];  // inclusive
    };

    // Notes the cells low .. high (inclusive) as carved.
    void note(const Box& box)
    {
        if (count < kCapacity)
            boxes[count++] = box;
        else
            overflowed = true;
    }

    // Forgets every box: the keeper has caught up.
    void clear()
    {
        count = 0;
        overflowed = false;
    }

    Box boxes[kCapacity];
    irr::s32 count = 0;
    bool overflowed = false;  // boxes were lost: whatever the keeper holds is stale
};
