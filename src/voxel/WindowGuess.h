#pragma once
// Where the terrain's window will stand at the next draw, guessed from how
// it moved lately: a scroll goes on in one direction, a step a frame. A
// window that moved by a step (at most a chunk along x and z, none in y)
// in one of the last few draws is taken to go on by that step; at rest for
// longer, or after a jump or a change of size, it is taken to stay.

#include <irrlicht.h>

class WindowGuess
{
public:
    // Takes the window of this draw; returns the guess for the next one.
    irr::core::aabbox3df next(const irr::core::aabbox3df& now);
    // Where a camera at viewer stands then: one that follows the window
    // moves by the same step.
    irr::core::vector3df nextViewer(const irr::core::vector3df& viewer) const { return viewer + step; }

private:
    irr::core::aabbox3df last;
    bool seen = false;
    irr::core::vector3df step{0, 0, 0};  // the last step taken, or none
    int drawsAtRest = 0;                 // draws since the window last moved
};
