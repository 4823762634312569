#pragma once
// One particle: the record that emitters step and affectors change. Lengths
// are in terrain cells (y up), times in milliseconds, speeds in cells per
// millisecond.

#include <irrlicht.h>

class particle
{
public:
    particle() : life(0), startLife(0), size(0), speed(0), color(0) {}

    irr::f32 life;                // ms left; at most 0 means the slot is free
    irr::f32 startLife;           // life given at emission; kept for reference only
    irr::core::vector3df pos;     // position in cells
    irr::core::vector3df dir;     // direction; the velocity is dir * speed
    irr::f32 size;                // edge of the square it is drawn as, in cells
    irr::f32 speed;               // cells per ms
    irr::video::SColor color;
};
