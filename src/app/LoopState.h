#pragma once
// What the keyboard receiver records and the frame loop reads: the held
// keys, the render mode and the emission step. The loop owns it; the
// receiver writes into it.

#include <irrlicht.h>

#include "particles/EmissionRate.h"
#include "voxel/LightRule.h"

struct LoopState
{
    // True while the key with that engine key code is held down.
    bool keyDown[irr::KEY_KEY_CODES_COUNT] = {};

    // true = polygon mode (the scene node draws); false = ray-cast voxel mode.
    bool polygonMode = true;
    // In voxel mode: drawn by the whole-scene renderer from the polygon
    // mode's camera (V) instead of the fixed-view ray caster.
    bool fineRenderer = false;

    // Whether the picture shown is seen from the polygon mode's camera, so
    // that the mouse turns and zooms it.
    bool cameraShown() const { return polygonMode || fineRenderer; }

    // How faces are lit (L steps through the modes); it outlasts mode
    // switches, map changes and reloads.
    LightMode light = LightMode::Flat;

    // The step of the emission ladder [ and ] choose; it outlasts map
    // changes and reloads, which make the emitters anew.
    int emissionStep = kSceneEmissionStep;
    // Set by [ and ]: the loop shows the rate from the frame that sees it.
    bool emissionStepPressed = false;
    // The loop's clock reading (ms) until which the rate label stands.
    irr::u32 emissionLabelUntilMs = 0;

    // The viewer's PageDown (+1) and PageUp (-1) since the last frame: the
    // files to step by.
    int fileStep = 0;
};
