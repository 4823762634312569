// The HUD's bitmap font as the engine reads it.

#include <cstring>

#include <gtest/gtest.h>

#include "NullDevice.h"
#include "app/Hud.h"

using namespace irr;

namespace {

gui::IGUIFont* loadHudFont(NullDevice& null)
{
    return null.device->getGUIEnvironment()->getFont("data/fontcourier.bmp");
}

core::stringw widen(const char* text)
{
    core::stringw wide;
    for (const char* p = text; *p; ++p)
        wide.append(wchar_t(static_cast<unsigned char>(*p)));
    return wide;
}

} // namespace

TEST(HudFont, LoadsAsMonospacedSevenByTwelveCells)
{
    NullDevice null;
    gui::IGUIFont* font = loadHudFont(null);
    ASSERT_NE(font, nullptr);
    // Every printable character has its own cell of the same size: a lost or
    // merged marker would shift the characters after it and change a width.
    for (int code = 32; code <= 126; ++code)
    {
        const wchar_t text[2] = {wchar_t(code), 0};
        const core::dimension2du size = font->getDimension(text);
        EXPECT_EQ(size.Width, 7u) << "character " << code;
        EXPECT_EQ(size.Height, 12u) << "character " << code;
        EXPECT_EQ(font->getCharacterFromPos(text, 3), 0) << "character " << code;
    }
    EXPECT_EQ(font->getCharacterFromPos(L"Polygons:12345", 7 * 9 + 1), 9);
}

TEST(HudFont, HudTextsFitTheirPlaces)
{
    NullDevice null;
    gui::IGUIFont* font = loadHudFont(null);
    ASSERT_NE(font, nullptr);

    // The help text starts at x = 200; its longest line has 40 characters
    // (the trailing blank included).
    const core::dimension2du help = font->getDimension(widen(kHelpText).c_str());
    EXPECT_EQ(help.Width, 40u * 7u);
    EXPECT_EQ(help.Height, 5u * 12u);
    EXPECT_LE(200u + help.Width, 800u);

    // The status block at x = 0 must end before the help text begins.
    char status[128];
    formatStatusText(status, sizeof status, 9999, 1234567, 16384, 999999);
    const core::dimension2du block = font->getDimension(widen(status).c_str());
    EXPECT_LT(block.Width, 200u);
    EXPECT_EQ(block.Height, 4u * 12u);
}

// The sheet itself: white ink, which the draw colour tints, and around every
// ink pixel, on all eight sides, either more ink or a dark outline, so the
// text keeps an edge over light ground; no dark pixel away from the ink.
TEST(HudFont, WhiteInkHasADarkOutlineAllAround)
{
    NullDevice null;
    video::IImage* sheet = null.driver->createImageFromFile("data/fontcourier.bmp");
    ASSERT_NE(sheet, nullptr);
    const core::dimension2du size = sheet->getDimension();
    const video::SColor background = sheet->getPixel(2, 0);
    const video::SColor topLeftMarker = sheet->getPixel(0, 0);
    const video::SColor lowerRightMarker = sheet->getPixel(1, 0);
    const auto isInk = [](video::SColor c) { return (c.color & 0xFFFFFF) == 0xFFFFFF; };
    const auto isDark = [](video::SColor c) {
        return c.getRed() <= 32 && c.getGreen() <= 32 && c.getBlue() <= 32;
    };
    ASSERT_FALSE(isDark(background));
    ASSERT_FALSE(isInk(background));

    int inkPixels = 0, outlinePixels = 0;
    for (u32 y = 0; y < size.Height; ++y)
        for (u32 x = 0; x < size.Width; ++x)
        {
            const video::SColor c = sheet->getPixel(x, y);
            if (c == background || c == topLeftMarker || c == lowerRightMarker)
                continue;
            bool inkNearby = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    const int nx = int(x) + dx, ny = int(y) + dy;
                    if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= int(size.Width) ||
                        ny >= int(size.Height))
                        continue;
                    const video::SColor n = sheet->getPixel(u32(nx), u32(ny));
                    inkNearby |= isInk(n);
                    if (isInk(c))
                    {
                        EXPECT_TRUE(isInk(n) || isDark(n))
                            << "ink at " << x << "," << y << " meets " << std::hex << n.color
                            << std::dec << " at " << nx << "," << ny;
                    }
                }
            if (isInk(c))
                ++inkPixels;
            else
            {
                EXPECT_TRUE(isDark(c)) << "pixel " << x << "," << y << " is " << std::hex << c.color;
                EXPECT_TRUE(inkNearby) << "dark pixel away from the ink at " << x << "," << y;
                ++outlinePixels;
            }
        }
    sheet->drop();
    EXPECT_GT(inkPixels, 95 * 4);  // every printable character but the space has ink
    EXPECT_GT(outlinePixels, inkPixels);
}
