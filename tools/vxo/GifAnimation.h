#pragma once
// An animated GIF built in memory, frame by frame, through giflib: frames
// of one size that loop for ever, each with a colour table of its own.
//
// A table per frame lets each frame be written as soon as it is drawn, so
// that only one frame is ever held, and keeps every colour of a frame exact
// whenever the frame has at most 256 of them; only a frame with more is
// reduced to 256 (giflib's median cut).

#include <string>
#include <vector>
#include <irrlicht.h>

struct GifFileType;

class GifAnimation
{
public:
    // Frames of width by height pixels, each shown for delay hundredths of
    // a second.
    GifAnimation(int width, int height, int delay);
    ~GifAnimation();
    GifAnimation(const GifAnimation&) = delete;
    GifAnimation& operator=(const GifAnimation&) = delete;

    // Appends a frame: width * height pixels, row by row from the top
    // (alpha is not kept). False, with the reason, when giflib fails.
    bool addFrame(const std::vector<irr::video::SColor>& pixels, std::string& error);

    // Ends the file; bytes then holds all of it. False, with the reason,
    // when giflib fails or a frame failed before.
    bool finish(std::vector<irr::u8>& bytes, std::string& error);

private:
    bool fail(int giflibError, std::string& error);

    int width, height, delay;
    std::vector<irr::u8> written;  // the file so far
    GifFileType* gif = nullptr;    // null once finished or failed
    bool failed = false;
};
