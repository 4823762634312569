/*
 * Turns a font sheet into glyphs with their white pixels, then uses them to recover text from a
 * picture. The constructor finds the cells by their marker colours and leaves a message in error_
 * when it fails; reading takes the first glyph as the space, so check ready() first. Each line is
 * read from left to right, moving on by the width of the glyph matched, so one wrong width shifts
 * the rest of that line. The status figures are parsed from these lines, while the help lines are
 * returned as read.
 */
#include "HudReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "TessaraProcess.h"

namespace e2e {

namespace {

struct Cell
{
    int left = 0;
    int top = 0;
    int right = -1;  // set by the lower-right marker: one past the last column
    int bottom = -1;
};

} // namespace

std::string hudFontPath()
{
    return programFolder() + "/data/fontcourier.bmp";
}

HudFont::HudFont(const std::string& sheetPath)
{
    const Picture sheet = loadImage(sheetPath);
    if (sheet.width < 3 || sheet.height < 1)
    {
        error_ = "cannot read the font sheet " + sheetPath;
        return;
    }
    const Rgb topLeft = sheet.at(0, 0);
    const Rgb lowerRight = sheet.at(1, 0);
    const Rgb background = sheet.at(2, 0);

    // The engine paints (1, 0) over with the background before it scans,
    // so the marker that names the colour closes no cell.
    std::vector<Cell> cells;
    // Both the number of finished cells and the index of the oldest open one: two cells opened
    // side by side are closed as 0, then 1. Cells still open at the end lie past this count and
    // are ignored.
    size_t closed = 0;
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x)
        {
            const Rgb c = (x == 1 && y == 0) ? background : sheet.at(x, y);
            if (c == topLeft)
                cells.push_back(Cell{x, y});
            else if (c == lowerRight)
            {
                if (closed == cells.size())
                {
                    error_ = "a lower-right marker without a cell at (" + std::to_string(x) + ", " +
                             std::to_string(y) + ")";
                    return;
                }
                cells[closed].right = x;
                cells[closed].bottom = y;
                ++closed;
            }
        }
    if (closed == 0)
    {
        error_ = "no glyph cells in " + sheetPath;
        return;
    }

    // Stops at code 126, so at most 95 cells are used. The code comes from k, so a dropped cell
    // does not shift the characters after it.
    for (size_t k = 0; k < closed && 32 + k < 127; ++k)
    {
        const Cell& cell = cells[k];
        Glyph glyph;
        glyph.code = char(32 + k);
        glyph.width = cell.right - cell.left;
        glyph.height = cell.bottom - cell.top;
        // Dropping empty cells also keeps every width positive, without which readLine could stop
        // advancing.
        if (glyph.width <= 0 || glyph.height <= 0)
            continue;
        for (int y = 0; y < glyph.height; ++y)
            for (int x = 0; x < glyph.width; ++x)
                if (sheet.at(cell.left + x, cell.top + y) == kWhite)
                    glyph.ink.push_back(y * glyph.width + x);
        lineHeight_ = std::max(lineHeight_, glyph.height);
        glyphs_.push_back(glyph);
    }
    // The first cell may have been dropped above, and readLine relies on the front glyph being the
    // space.
    if (glyphs_.empty() || glyphs_.front().code != ' ')
        error_ = "the font sheet has no space cell";
}

// Returns exactly lineCount entries, empty ones included, so callers may index them without
// checking the size.
std::vector<std::string> HudFont::read(const Picture& picture, int left, int top, int maxWidth,
                                       int lineCount) const
{
    std::vector<std::string> lines;
    for (int line = 0; line < lineCount; ++line)
        lines.push_back(readLine(picture, left, top + line * lineHeight_, maxWidth));
    return lines;
}

std::string HudFont::readLine(const Picture& picture, int left, int top, int maxWidth) const
{
    const Glyph& space = glyphs_.front();
    const auto isWhite = [&](int x, int y) {
        // Pixels outside the picture count as not white, so a glyph whose ink is cut off by the
        // border does not match.
        return x >= 0 && y >= 0 && x < picture.width && y < picture.height &&
               picture.at(x, y) == kWhite;
    };
    const auto whiteIn = [&](int x0, int y0, int width, int height) {
        int count = 0;
        for (int y = y0; y < y0 + height; ++y)
            for (int x = x0; x < x0 + width; ++x)
                count += isWhite(x, y) ? 1 : 0;
        return count;
    };

    std::string text;
    int x = left;
    while (x + space.width <= left + maxWidth)
    {
        // The glyph all of whose ink is white there and which leaves the
        // fewest other white pixels in its cell; a glyph whose ink is part
        // of another's loses to it by those extra pixels.
        const Glyph* best = nullptr;
        int bestStray = std::numeric_limits<int>::max();
        for (const Glyph& glyph : glyphs_)
        {
            if (glyph.ink.empty() || x + glyph.width > left + maxWidth)
                continue;
            bool allInk = true;
            // An offset splits back into column and row: in a cell 8 wide, 19 is column 3 of row
            // 2.
            for (int offset : glyph.ink)
                if (!isWhite(x + offset % glyph.width, top + offset / glyph.width))
                {
                    allInk = false;
                    break;
                }
            if (!allInk)
                continue;
            const int stray = whiteIn(x, top, glyph.width, glyph.height) - int(glyph.ink.size());
            // If a glyph of 10 ink pixels lies inside one of 16 in an equal cell, it leaves 6
            // stray where the larger leaves 0. On equal strays the one with more ink wins. The
            // first match always beats the starting maximum, so best is set before any tie reads
            // it.
            if (stray < bestStray || (stray == bestStray && glyph.ink.size() > best->ink.size()))
            {
                best = &glyph;
                bestStray = stray;
            }
        }
        if (best)
        {
            text += best->code;
            x += best->width;
        }
        else
        {
            // The space has no ink to match, so it is recognised by the absence of white; an
            // unknown shape also advances by the space's width.
            text += whiteIn(x, top, space.width, space.height) == 0 ? ' ' : '?';
            x += space.width;
        }
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

namespace {

// The number after label when the whole line is label and a number.
bool readFigure(const std::string& line, const char* label, long& figure)
{
    const size_t length = std::strlen(label);
    // Allows one to ten characters after the label.
    if (line.compare(0, length, label) != 0 || line.size() == length || line.size() > length + 10)
        return false;
    long value = 0;
    for (size_t i = length; i < line.size(); ++i)
    {
        const char digit = line[i];
        // A minus counts only directly after the label and with something behind it, so "FPS:-"
        // fails.
        const bool negative = digit == '-' && i == length && line.size() > length + 1;
        if (negative)
            continue;
        if (digit < '0' || digit > '9')
            return false;
        value = value * 10 + (digit - '0');
    }
    // Written only on success, so a failed line keeps the caller's -1.
    figure = line[length] == '-' ? -value : value;
    return true;
}

} // namespace

StatusFigures readStatus(const HudFont& font, const Picture& picture)
{
    StatusFigures figures;
    // The key help starts at x = 200: the status text ends before it.
    const std::vector<std::string> lines = font.read(picture, 0, 0, 200, 4);
    for (const std::string& line : lines)
        figures.text += line + "\\n";
    // Stops at the first line that fails, leaving the later figures at -1 even if their lines are
    // readable.
    figures.complete = readFigure(lines[0], "FPS:", figures.fps) &&
                       readFigure(lines[1], "Polygons:", figures.polygons) &&
                       readFigure(lines[2], "Rays:", figures.rays) &&
                       readFigure(lines[3], "Traces:", figures.traces);
    return figures;
}

std::vector<std::string> readHelp(const HudFont& font, const Picture& picture)
{
    return font.read(picture, 200, 0, picture.width - 200, 5);
}

} // namespace e2e
