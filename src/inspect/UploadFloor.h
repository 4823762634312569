#pragma once
// The floor under a picture's upload stage: frames of bare OpenGL that do
// what that stage does, a glTexSubImage2D of the picture into a texture
// without mipmaps and a quad drawing it over the window, timed as the
// frame profile times the stage (the calls' own wall time, without waiting
// for the GL to finish). As in the program, the frames upload into two
// textures by turns, so that no upload waits for the drawing of the frame
// before from the same texture.
//
// A single run of such frames moved by a factor of four from one tour to
// the next, so the floor is measured in rounds: the benchmark tour runs one
// after each of the legs it stands under, in the window those legs left,
// and the floor is the median of the rounds' medians. Where asked, each
// round also times the engine's own path for the same picture frame by
// frame between the bare ones: two engine textures without mipmaps,
// locked, written, unlocked and drawn stretched with the engine's 2D image
// drawing, as voxel mode does.

#include <vector>

#include <irrlicht.h>

class UploadFloor
{
public:
    // A floor for pictures of width by height 32-bit pixels (the target
    // texture's format and pixel order); withEnginePath adds the engine's
    // path to every round.
    UploadFloor(int width, int height, bool withEnginePath);
    UploadFloor(const UploadFloor&) = delete;
    UploadFloor& operator=(const UploadFloor&) = delete;

    // One round of frames frames of each kind, each between the driver's
    // beginScene and endScene. False, measuring nothing, when the driver
    // is not OpenGL or frames is below 1. The GL state it touches is put
    // back afterwards.
    bool measureRound(irr::video::IVideoDriver* driver, int frames);

    // The median over the rounds of each round's median time in
    // milliseconds; negative before the first round.
    double floorMs() const;
    double enginePathMs() const;
    int rounds() const { return int(floorRounds.size()); }
    // Each round's median of the bare frames, in the order measured.
    const std::vector<double>& roundFloorsMs() const { return floorRounds; }

    // Gives the textures back, while the driver that made them stands
    // (otherwise they go with the driver and its context).
    void release(irr::video::IVideoDriver* driver);

private:
    double bareFrame(irr::video::IVideoDriver* driver);
    double engineFrame(irr::video::IVideoDriver* driver);
    void fillPixels(irr::u32* into, irr::u32 pitchInPixels);

    int width, height;
    bool withEngine;
    unsigned glTextures[2] = {0, 0};
    irr::video::ITexture* engineTextures[2] = {nullptr, nullptr};
    std::vector<irr::u32> pixels;
    unsigned frameNumber = 0;  // frames of either kind so far: the turns and the pattern
    std::vector<double> floorRounds, engineRounds;
};

