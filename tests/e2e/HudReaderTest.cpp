// The HUD reader on pictures laid out here the way the engine lays out the
// font: glyph after glyph, each as wide as its cell, a line as high as the
// tallest cell. What surrounds the white ink (the scene, an outline drawn
// with the glyphs) must not change what is read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HudReader.h"

namespace e2e {
namespace {

enum class Surround
{
    Black,       // the clear colour
    Snow,        // bright, but not pure white
    Outlined,    // a dark ring around every ink pixel
    Stripes,     // a scene of bright and dark columns
};

struct Case
{
    const char* name;
    Surround surround;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

Rgb backgroundAt(Surround surround, int x, int /*y*/)
{
    switch (surround)
    {
    case Surround::Snow:
        return rgb(250, 250, 252);
    case Surround::Stripes:
        return (x / 3) % 2 ? rgb(230, 240, 250) : rgb(20, 60, 20);
    default:
        return kBlack;
    }
}

const Glyph* glyphFor(const HudFont& font, char code)
{
    for (const Glyph& glyph : font.glyphs())
        if (glyph.code == code)
            return &glyph;
    return nullptr;
}

// The lines drawn in white from (left, top) over the surround.
Picture draw(const HudFont& font, const std::vector<std::string>& lines, int left, int top,
             Surround surround)
{
    Picture p;
    p.width = 400;
    p.height = 100;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.pixels.push_back(backgroundAt(surround, x, y));
    const auto put = [&](int x, int y, Rgb colour) {
        if (x >= 0 && y >= 0 && x < p.width && y < p.height)
            p.pixels[size_t(y) * size_t(p.width) + size_t(x)] = colour;
    };
    for (size_t line = 0; line < lines.size(); ++line)
    {
        int x = left;
        const int y = top + int(line) * font.lineHeight();
        for (char c : lines[line])
        {
            const Glyph* glyph = glyphFor(font, c);
            if (!glyph)
                continue;
            if (surround == Surround::Outlined)
                for (int offset : glyph->ink)
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            put(x + offset % glyph->width + dx, y + offset / glyph->width + dy,
                                rgb(10, 10, 10));
            for (int offset : glyph->ink)
                put(x + offset % glyph->width, y + offset / glyph->width, kWhite);
            x += glyph->width;
        }
    }
    return p;
}

class HudReaderTest : public ::testing::TestWithParam<Case>
{
protected:
    HudReaderTest() : font(hudFontPath()) {}
    HudFont font;
};

TEST_P(HudReaderTest, ReadsEveryCharacterOverAnySurround)
{
    ASSERT_TRUE(font.ready()) << font.error();
    // Every printable character once, and glyphs whose ink lies inside
    // another's (1 in 4, - in +, . in :, ' in ") next to each other.
    std::string all;
    for (char c = '!'; c <= '~'; ++c)
        all += c;
    const std::vector<std::string> lines = {
        all.substr(0, 47), all.substr(47), "14070 12265 -+.:'\" il1 O0o", "a  b",
    };
    const Picture p = draw(font, lines, 3, 2, GetParam().surround);
    EXPECT_EQ(font.read(p, 3, 2, 397, 4), lines);
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, HudReaderTest,
                         ::testing::Values(Case{"Black", Surround::Black}, Case{"Snow", Surround::Snow},
                                           Case{"Outlined", Surround::Outlined},
                                           Case{"Stripes", Surround::Stripes}),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(HudReader, StatusFiguresNeedEveryLineInItsExactForm)
{
    const HudFont font(hudFontPath());
    ASSERT_TRUE(font.ready()) << font.error();
    struct Status
    {
        std::vector<std::string> lines;
        bool complete;
        long rays;
    };
    const Status cases[] = {
        {{"FPS:60", "Polygons:15320", "Rays:14070", "Traces:40718"}, true, 14070},
        {{"FPS:0", "Polygons:0", "Rays:0", "Traces:0"}, true, 0},
        {{"FPS:60", "Polygons:15320", "Rays:", "Traces:40718"}, false, -1},
        {{"FPS:60", "Polygons:15320", "Rays:14O70", "Traces:40718"}, false, -1},
        {{"FPS:60", "Polygons:15320", "Rays:14070"}, false, 14070},
        {{"FPS:60", "Polygon:15320", "Rays:14070", "Traces:40718"}, false, -1},
    };
    for (const Status& c : cases)
    {
        const StatusFigures read = readStatus(font, draw(font, c.lines, 0, 0, Surround::Black));
        EXPECT_EQ(read.complete, c.complete) << read.text;
        if (c.complete)
        {
            EXPECT_EQ(read.rays, c.rays) << read.text;
        }
    }
}

TEST(HudReader, AGlyphMissingSomeInkIsNotReadAsThatGlyph)
{
    const HudFont font(hudFontPath());
    ASSERT_TRUE(font.ready()) << font.error();
    Picture p = draw(font, {"ab"}, 0, 0, Surround::Black);
    const Glyph* a = glyphFor(font, 'a');
    ASSERT_NE(a, nullptr);
    // One ink pixel of the 'a' goes dark: whatever is read there, it is not
    // an 'a', and the 'b' after it is still read in its place.
    const int offset = a->ink.front();
    p.pixels[size_t(offset / a->width) * size_t(p.width) + size_t(offset % a->width)] = kBlack;
    const std::vector<std::string> read = font.read(p, 0, 0, 100, 1);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].substr(1), "b");
    EXPECT_NE(read[0][0], 'a');
}

} // namespace
} // namespace e2e
