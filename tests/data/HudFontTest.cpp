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
