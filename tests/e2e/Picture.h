#pragma once
// A window's pixels as a person sees them, and the measures the tests judge
// pictures by. Pixels are 0xRRGGBB (no alpha), row 0 at the top.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

using Rgb = std::uint32_t;

inline Rgb rgb(unsigned r, unsigned g, unsigned b) { return (r << 16) | (g << 8) | b; }
inline unsigned red(Rgb c) { return (c >> 16) & 0xFF; }
inline unsigned green(Rgb c) { return (c >> 8) & 0xFF; }
inline unsigned blue(Rgb c) { return c & 0xFF; }

const Rgb kWhite = 0xFFFFFF;
const Rgb kBlack = 0x000000;

// Half-open: x in [left, right), y in [top, bottom).
struct Region
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // width * height, row by row

    bool empty() const { return pixels.empty(); }
    Rgb at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    Region whole() const { return Region{0, 0, width, height}; }
};

// The region cut down to the picture.
Region clip(const Picture& picture, Region region);
// The pixels of the region (clipped to the picture) as a picture of its own.
Picture crop(const Picture& picture, Region region);

int countPixels(const Picture& picture, Region region, Rgb colour);
// The pixels of region (clipped to the picture) for which test holds.
int countPixelsWhere(const Picture& picture, Region region, const std::function<bool(Rgb)>& test);
int distinctColours(const Picture& picture, Region region);
// Share of the region's pixels that are pure black, 0 for an empty region.
double blackFraction(const Picture& picture, Region region);

// The smallest region holding every pixel of that colour inside region;
// an empty Region (all zero) when there is none.
Region boundsOf(const Picture& picture, Region region, Rgb colour);

// Rows of the region holding the colour, grouped into runs of adjacent rows:
// one text line of that colour gives one band.
struct Band
{
    int top = 0;
    int bottom = 0;  // one past the last row
};
std::vector<Band> rowBands(const Picture& picture, Region region, Rgb colour);

// How different two pictures of one size are: the mean over all pixels and
// channels of the absolute channel difference, 0 (same) to 255. Pictures of
// different sizes give 255.
double meanDifference(const Picture& a, const Picture& b);
// The channel difference the tests take as noise (rounding of the drawing,
// scaling of the window) rather than as a change of what is shown.
const unsigned kPixelTolerance = 8;

// Share of pixels whose colours differ in any channel by more than tolerance.
double changedFraction(const Picture& a, const Picture& b, unsigned tolerance = 0);

// The offset that best lays region of a onto b: b(x + dx, y + dy) matches
// a(x, y) with the least mean channel difference, for |dx| <= maxDx and
// |dy| <= maxDy, sampling every step-th pixel. Shows which way and how far
// a picture's content moved. Ties go to the smaller offset.
struct Shift
{
    int dx = 0;
    int dy = 0;
    double difference = 255.0;  // mean channel difference at that offset
};
Shift bestShift(const Picture& a, const Picture& b, Region region, int maxDx, int maxDy,
                int step = 2);

// Writes the picture as a PNG through the engine's null driver, whole or
// not at all; false with a message on stderr when it cannot.
bool savePng(const Picture& picture, const std::string& path);
// Reads a PNG (or any image the engine reads); empty on failure.
Picture loadImage(const std::string& path);

} // namespace e2e
