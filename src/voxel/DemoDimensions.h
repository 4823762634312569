#pragma once
// The demo's dimensions in one place: the window it opens, the part of the
// terrain it shows (which the ray caster's grid holds), and the texture the
// rays are written into. Only start-up reads the window's size from here:
// every view draws from the size the driver reports.

#include <irrlicht.h>

// The window the demo opens, in pixels.
const irr::u32 kScreenWidth = 800;
const irr::u32 kScreenHeight = 600;

// The terrain window, in cells: its width (x) and depth (z), and the
// height of the view box (y) for the shipped 64-layer maps. A terrain of
// another height gets a view box of its own height (the scene node's
// windowHeight) and a grid fitted to it (VoxelRaycaster::fitTerrainHeight).
const irr::s32 kWindowSide = 128;
const irr::s32 kWindowHeight = 64;

// The ray caster's grid holds the terrain window (of a shipped map).
const irr::s32 kGridSizeX = kWindowSide;
const irr::s32 kGridSizeY = kWindowHeight;
const irr::s32 kGridSizeZ = kWindowSide;

// The texture the rays are written into: kTextureSide rows of kTextureSide
// 32-bit ARGB pixels, the top row first.
const irr::s32 kTextureSide = 256;
