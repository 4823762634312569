#pragma once
// Reads the HUD's texts back out of a screenshot. The HUD font is a bitmap
// font the project generates, so every glyph's pixels are known: the reader
// takes them from the font sheet at test time and matches the glyphs' white
// ink, cell by cell, where the engine lays the text out (each glyph as wide
// as its cell, each line as high as the tallest cell). Pixels of a cell that
// are not ink are left free, so whatever the sheet draws around the ink
// (a dark outline, a shadow) and whatever the scene shows there do not
// matter, as long as the scene is not pure white under the ink's gaps.

#include <string>
#include <vector>

#include "Picture.h"

namespace e2e {

struct Glyph
{
    char code = ' ';
    int width = 0;
    int height = 0;
    std::vector<int> ink;  // offsets y * width + x of the cell's white pixels
};

class HudFont
{
public:
    // Reads the engine's bitmap-font sheet: marker colours in row 0 (the
    // top-left marker at (0, 0), the lower-right one at (1, 0), the
    // background at (2, 0)); each top-left marker opens a cell, each
    // lower-right marker closes the oldest open one; cell k is character
    // 32 + k. Check ready() and error().
    explicit HudFont(const std::string& sheetPath);

    bool ready() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::vector<Glyph>& glyphs() const { return glyphs_; }
    int lineHeight() const { return lineHeight_; }

    // The lines of text drawn in white with their first glyph at (left,
    // top), each at most maxWidth pixels wide; trailing blanks dropped. A
    // cell that holds white pixels but no glyph reads as '?'.
    std::vector<std::string> read(const Picture& picture, int left, int top, int maxWidth,
                                  int lineCount) const;

private:
    std::string readLine(const Picture& picture, int left, int top, int maxWidth) const;

    std::vector<Glyph> glyphs_;
    int lineHeight_ = 0;
    std::string error_;
};

// The generated font the program loads.
std::string hudFontPath();

// The four figures of the status text at the window's top left. complete
// is false unless all four lines read exactly as "FPS:n", "Polygons:n",
// "Rays:n" and "Traces:n"; text holds what was read, for messages.
struct StatusFigures
{
    bool complete = false;
    long fps = -1;
    long polygons = -1;
    long rays = -1;
    long traces = -1;
    std::string text;
};

StatusFigures readStatus(const HudFont& font, const Picture& picture);
// The five lines of the key help at (200, 0).
std::vector<std::string> readHelp(const HudFont& font, const Picture& picture);

} // namespace e2e
