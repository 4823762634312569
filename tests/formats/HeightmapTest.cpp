// Heightmap images made into terrains: decoding through the engine's
// loaders, the column heights, the orientation, the colours and the limits.

#include <gtest/gtest.h>

#include <set>

#include "NullDevice.h"
#include "VoxFixture.h"
#include "formats/HeightmapImage.h"
#include "formats/PngHeader.h"

using namespace irr;

namespace {

// Decodes with the null device's driver and file system, so no window is needed. The name passed
// along is the same for all inputs, also for those that are no PNG.
bool decode(NullDevice& engine, const Bytes& png, RgbImage& image, std::string& error)
{
    return decodeImage(engine.driver, engine.device->getFileSystem(), png.data(), png.size(), "map.png",
                       image, error);
}

// Takes one grey per pixel, row by row from the top, and repeats it for red, green and blue. greys
// must hold width times height values.
RgbImage greyImage(u32 width, u32 height, const std::vector<u8>& greys)
{
    RgbImage image;
    image.width = width;
    image.height = height;
    for (u8 g : greys)
        image.rgb.insert(image.rgb.end(), {g, g, g});
    return image;
}

// Cells of column (x, z) that are solid, counted from the bottom.
int columnCells(const PlainVolume& v, int x, int z)
{
    int solid = 0;
    // Cells are stored with x running fastest, then z, then y, so one step up skips a whole layer
    // of sizeX times sizeZ cells. This counts the solid cells but doesn't notice gaps between
    // them.
    for (int y = 0; y < v.sizeY; ++y)
        solid += v.cells[size_t(x + v.sizeX * (z + v.sizeZ * y))] != 0;
    return solid;
}

} // namespace

// The same 2 by 2 picture (grey levels 0, 85, 170, 255, the first row at
// the top) in every pixel format the loader takes; each comes out as the
// same grey levels, which are what the heights are made from.
TEST(HeightmapImage, DecodesEveryPngPixelFormatToTheSameGreys)
{
    NullDevice engine;
    const Bytes greys = {0, 85, 170, 255};
    Bytes rgb, rgba, greyAlpha, grey16, rgb16;
    for (u8 g : greys)
    {
        rgb.insert(rgb.end(), {g, g, g});
        rgba.insert(rgba.end(), {g, g, g, 255});
        greyAlpha.insert(greyAlpha.end(), {g, 255});
        // PNG stores 16-bit samples with the high byte first. The low byte 0x7F must not change
        // the result, which has to be the high byte alone.
        grey16.insert(grey16.end(), {g, 0x7F});
        rgb16.insert(rgb16.end(), {g, 0, g, 0, g, 0});
    }
    // Entry i is the grey 85 times i, so the indices 0, 1, 2, 3 give the same four levels as
    // greys.
    const Bytes palette = {0, 0, 0, 85, 85, 85, 170, 170, 170, 255, 255, 255};
    struct Case { const char* name; Bytes png; };
    // The third and fourth arguments are PNG's colour type and bit depth: type 0 is grey, 2 is
    // RGB, 3 is a palette, 4 is grey with alpha and 6 is RGB with alpha.
    const Case cases[] = {
        {"grey 8", pngFile(2, 2, 0, 8, greys)},
        {"grey 16", pngFile(2, 2, 0, 16, grey16)},
        {"grey alpha", pngFile(2, 2, 4, 8, greyAlpha)},
        {"rgb 8", pngFile(2, 2, 2, 8, rgb)},
        {"rgb 16", pngFile(2, 2, 2, 16, rgb16)},
        {"rgba 8", pngFile(2, 2, 6, 8, rgba)},
        {"paletted 8", pngFile(2, 2, 3, 8, {0, 1, 2, 3}, palette)},
        {"paletted 2", pngFile(2, 2, 3, 2, {0x10, 0xB0}, palette)},  // 2-bit indices 0 1, 2 3
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RgbImage image;
        std::string error;
        ASSERT_TRUE(decode(engine, c.png, image, error)) << error;
        ASSERT_EQ(image.width, 2u);
        ASSERT_EQ(image.height, 2u);
        for (size_t p = 0; p < 4; ++p)
            EXPECT_EQ(lumaOf(image.rgb[p * 3], image.rgb[p * 3 + 1], image.rgb[p * 3 + 2]), greys[p]) << p;
    }
}

// Four kinds of bad input: nothing at all, text, a PNG cut at 30 bytes and a picture of size 0 by
// 0. The cut falls inside the header chunk's CRC, which ends at byte 33. Each one must also leave
// a message.
TEST(HeightmapImage, RefusesBytesThatAreNoImage)
{
    NullDevice engine;
    const Bytes good = pngFile(2, 2, 0, 8, {1, 2, 3, 4});
    const Bytes cases[] = {Bytes(), Bytes{'n', 'o', 'p', 'e'}, Bytes(good.begin(), good.begin() + 30),
                           pngFile(0, 0, 0, 8, {})};
    for (const Bytes& bytes : cases)
    {
        RgbImage image;
        std::string error;
        EXPECT_FALSE(decode(engine, bytes, image, error)) << bytes.size();
        EXPECT_FALSE(error.empty());
    }
}

// The header's sizes are read before the engine decodes anything: sizes
// whose 4 w h wraps at 32 bits, and headers announcing gigabytes over a few
// bytes, are refused at once, as are damaged headers; the limit's edge and
// an interlaced picture decode.
TEST(HeightmapImage, ChecksTheHeaderBeforeDecoding)
{
    NullDevice engine;
    const Bytes good = pngFile(2, 2, 0, 8, {1, 2, 3, 4});
    Bytes badCrc = good;
    // 8 bytes of signature, 4 of length, 4 of type and 13 of header data come first, so byte 29 is
    // the first of the CRC.
    badCrc[29] ^= 0x80;
    // Wraps header data in a file without any image data. The expected messages name the header's
    // fault, which shows that the header is judged before the missing data matters.
    auto withHeader = [](const Bytes& headerData) {
        return joined({pngSignature(), pngChunk("IHDR", headerData), pngChunk("IEND", Bytes())});
    };
    // Offsets into the 13 header bytes: width at 0, height at 4, bit depth at 8, colour type at 9,
    // then compression, filter and interlace at 10, 11 and 12.
    auto headerWith = [](size_t at, u8 value) {
        Bytes data = pngHeaderData(2, 2, 0, 8);
        data[at] = value;
        return data;
    };
    // Adam7 on 2 by 2: pass 1 holds (0, 0), pass 6 (1, 0), pass 7 the second row.
    const Bytes interlaced = joined({pngSignature(), pngChunk("IHDR", pngHeaderData(2, 2, 0, 8, 1)),
                                     pngChunk("IDAT", zlibStored({0, 10, 0, 20, 0, 30, 40})),
                                     pngChunk("IEND", Bytes())});
    const std::string tooLarge = " pixels, more than 4096 on a side";
    struct Case { const char* name; Bytes png; const std::string error; };
    // An empty error marks a case that must decode. The last argument of pngOfZeroRows is the
    // number of rows supplied, so the huge pictures carry none. For 32768 by 32769, 4 w h is 2^32
    // + 2^17, which wraps to 131072 in 32 bits and would look like a small picture. The last case
    // has a valid header but one of its two rows, so it gets past the header check and fails in
    // the decoder.
    const Case cases[] = {
        {"4096 by 1", pngOfZeroRows(4096, 1, 0, 8, 1), ""},
        {"1 by 4096", pngOfZeroRows(1, 4096, 0, 1, 4096), ""},
        {"interlaced", interlaced, ""},
        {"4097 by 1", pngOfZeroRows(4097, 1, 0, 8, 1), "the image is 4097 by 1" + tooLarge},
        {"1 by 4097", pngOfZeroRows(1, 4097, 0, 1, 4097), "the image is 1 by 4097" + tooLarge},
        {"32768 by 32769 RGBA", pngOfZeroRows(32768, 32769, 6, 8, 0), "the image is 32768 by 32769" + tooLarge},
        {"20000 by 20000", pngOfZeroRows(20000, 20000, 0, 1, 0), "the image is 20000 by 20000" + tooLarge},
        {"10^6 by 10^6", pngOfZeroRows(1000000, 1000000, 6, 16, 0), "the image is 1000000 by 1000000" + tooLarge},
        {"signature only", Bytes(good.begin(), good.begin() + 8), "the PNG header is cut short (8 of 33 bytes)"},
        {"IHDR cut in its sizes", Bytes(good.begin(), good.begin() + 19),
         "the PNG header is cut short (19 of 33 bytes)"},
        {"IHDR cut in its CRC", Bytes(good.begin(), good.begin() + 32), "the PNG header is cut short (32 of 33 bytes)"},
        {"a damaged CRC", badCrc, "the PNG header's CRC does not match"},
        {"IEND first", joined({pngSignature(), pngChunk("IEND", Bytes()), pngChunk("IHDR", pngHeaderData(2, 2, 0, 8))}),
         "the PNG does not start with a 13-byte IHDR chunk"},
        {"a 12-byte IHDR", withHeader(Bytes(12, 1)), "the PNG does not start with a 13-byte IHDR chunk"},
        {"width 0", withHeader(pngHeaderData(0, 2, 0, 8)), "the PNG header states a width or height of 0"},
        {"height 2^31", withHeader(pngHeaderData(2, 0x80000000u, 0, 8)),
         "the PNG header states a width or height above 2^31 - 1"},
        {"colour type 5", withHeader(pngHeaderData(2, 2, 5, 8)),
         "the PNG header states colour type 5 at 8 bits, which PNG does not define"},
        {"grey at 3 bits", withHeader(pngHeaderData(2, 2, 0, 3)),
         "the PNG header states colour type 0 at 3 bits, which PNG does not define"},
        {"RGB at 4 bits", withHeader(pngHeaderData(2, 2, 2, 4)),
         "the PNG header states colour type 2 at 4 bits, which PNG does not define"},
        {"palette at 16 bits", withHeader(pngHeaderData(2, 2, 3, 16)),
         "the PNG header states colour type 3 at 16 bits, which PNG does not define"},
        {"compression 1", withHeader(headerWith(10, 1)),
         "the PNG header states a compression, filter or interlace method that PNG does not define"},
        {"filter 1", withHeader(headerWith(11, 1)),
         "the PNG header states a compression, filter or interlace method that PNG does not define"},
        {"interlace 2", withHeader(headerWith(12, 2)),
         "the PNG header states a compression, filter or interlace method that PNG does not define"},
        {"rows missing", pngOfZeroRows(2, 2, 0, 8, 1), "the image does not decode"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RgbImage image;
        std::string error;
        // Success and an empty expected message must go together; the next line then compares the
        // message word for word.
        EXPECT_EQ(decode(engine, c.png, image, error), c.error.empty());
        EXPECT_EQ(error, c.error);
        if (c.error.empty())
        {
            // For pictures that decode, the sizes read from the header must agree with those of
            // the decoded image.
            PngHeader header;
            ASSERT_TRUE(readPngHeader(c.png.data(), c.png.size(), header, error));
            EXPECT_EQ(image.width, header.width);
            EXPECT_EQ(image.height, header.height);
        }
    }
    RgbImage image;
    std::string error;
    ASSERT_TRUE(decode(engine, interlaced, image, error));
    // Each row of a pass starts with a filter byte of 0, so the samples are 10, 20, 30 and 40. A
    // decoder that ignored the passes would misread those bytes.
    EXPECT_EQ(image.rgb, Bytes({10, 10, 10, 20, 20, 20, 30, 30, 30, 40, 40, 40}));
}

TEST(HeightmapImage, LumaRoundsTheWeightedSum)
{
    struct Case { u8 r, g, b, luma; };
    // The noted values follow from the weights 0.299, 0.587 and 0.114. For (10, 20, 30) that is
    // 2.99 + 11.74 + 3.42 = 18.15, so 18. The weights add up to 1, which keeps white at 255.
    const Case cases[] = {
        {0, 0, 0, 0}, {255, 255, 255, 255}, {255, 0, 0, 76},  // 76.245
        {0, 255, 0, 150},                                     // 149.685
        {0, 0, 255, 29},                                      // 29.07
        {10, 20, 30, 18},                                     // 18.15
        {100, 50, 0, 59},                                     // 59.25
    };
    for (const Case& c : cases)
        EXPECT_EQ(lumaOf(c.r, c.g, c.b), c.luma) << int(c.r) << " " << int(c.g) << " " << int(c.b);
}

TEST(HeightmapImage, ColumnHeightIsOnePlusTheRoundedScaledGrey)
{
    struct Case { u8 grey; s32 height; s32 cells; };
    // The expected count is 1 + round(grey * (height - 1) / 255). Grey 128 at height 64 gives 128
    // * 63 / 255 = 31.62, so 32 + 1 = 33. The 1 keeps a cell in the column even at grey 0, and
    // full grey reaches exactly the height. At height 1 there is nothing to scale, so every grey
    // gives one cell.
    const Case cases[] = {
        {0, 64, 1},    {255, 64, 64},  {128, 64, 33},  // 31.62 rounds up
        {127, 64, 32},                                 // 31.38 rounds down
        {0, 1, 1},     {255, 1, 1},    {255, 256, 256}, {1, 256, 2}, {2, 3, 1},
        {64, 3, 2},                                    // 0.50196 rounds up
    };
    for (const Case& c : cases)
        EXPECT_EQ(columnHeight(c.grey, c.height), c.cells) << int(c.grey) << " at " << c.height;
}

// Pixel (x, row) makes column (x, rows - 1 - row): the top row is the far
// edge (largest z), and x runs as in the picture.
TEST(HeightmapTerrain, ReadsTheImageAsAMap)
{
    // 3 wide, 2 high: top row 0, 255, 0; bottom row 255, 0, 0.
    const RgbImage image = greyImage(3, 2, {0, 255, 0, 255, 0, 0});
    PlainVolume terrain;
    std::string error;
    // Without a colour image the colours come from height bands. At height 8, grey 0 makes 1 cell
    // and grey 255 makes 8.
    ASSERT_TRUE(buildHeightmapTerrain(image, nullptr, 8, terrain, error)) << error;
    EXPECT_EQ(terrain.sizeX, 3);
    EXPECT_EQ(terrain.sizeY, 8);
    EXPECT_EQ(terrain.sizeZ, 2);
    // This pixel is in row 1 of 2, so z is 2 - 1 - 1 = 0. A terrain that kept the row as z would
    // have 1 cell here.
    EXPECT_EQ(columnCells(terrain, 0, 0), 8);  // bottom-left pixel
    EXPECT_EQ(columnCells(terrain, 1, 0), 1);
    EXPECT_EQ(columnCells(terrain, 0, 1), 1);  // top-left pixel
    EXPECT_EQ(columnCells(terrain, 1, 1), 8);
    EXPECT_EQ(columnCells(terrain, 2, 1), 1);
    // Columns are solid from the ground up, and every value has a colour.
    for (size_t c = 0; c < terrain.cells.size(); ++c)
        EXPECT_LE(terrain.cells[c], terrain.palette.size());
    // columnCells only counts, so this looks at the lowest cells one by one: if as many as were
    // counted are solid from the ground, the column has no gap.
    for (int x = 0; x < 3; ++x)
        for (int z = 0; z < 2; ++z)
            for (int y = 0; y < columnCells(terrain, x, z); ++y)
                EXPECT_NE(terrain.cells[size_t(x + 3 * (z + 2 * y))], 0) << x << " " << y << " " << z;
}

// The bands without a colour image: the lowest land is water, the highest
// snow, and the faces under a column's top differ from its top in the
// grass bands (earth under the turf).
TEST(HeightmapTerrain, BandsRunFromWaterToSnow)
{
    // Grey 81 gives 1 + round(20.01) = 21 cells: a top at height 20.
    const RgbImage image = greyImage(3, 1, {0, 255, 81});
    // The picture has one row, so z is 0 throughout. At height 64 the columns hold 1, 64 and 21
    // cells.
    PlainVolume terrain;
    std::string error;
    ASSERT_TRUE(buildHeightmapTerrain(image, nullptr, 64, terrain, error)) << error;
    auto colourAt = [&terrain](int x, int y) {
        const u8 value = terrain.cells[size_t(x + terrain.sizeX * terrain.sizeZ * y)];
        // Cell value 0 is empty and value v uses palette entry v - 1. The positions asked for
        // below are all meant to be solid; an empty one would index before the first entry.
        const video::SColor e = terrain.palette[size_t(value - 1)];
        return std::vector<int>{int(e.getRed()), int(e.getGreen()), int(e.getBlue())};
    };
    // The comparisons between channels leave the exact shades free to change as long as water
    // stays blue, snow white, turf green and earth brown.
    const std::vector<int> water = colourAt(0, 0);
    EXPECT_GT(water[2], water[0] + 80) << "the low column is blue";
    const std::vector<int> snow = colourAt(1, 63);
    for (int channel : snow)
        EXPECT_GT(channel, 230) << "the top of the high column is white";
    // Both cells are at height 20. In column 2 that is the top; in column 1 it lies deep under the
    // top at 63, so any difference in colour comes from being covered, not from the height.
    const std::vector<int> meadowTop = colourAt(2, 20), meadowSide = colourAt(1, 20);
    EXPECT_GT(meadowTop[1], meadowTop[0] + 40) << "green on top";
    EXPECT_GT(meadowSide[0], meadowSide[1] + 40) << "brown earth in the cliff";
    EXPECT_LE(terrain.palette.size(), 64u);
}

TEST(HeightmapTerrain, TakesColumnColoursFromTheColourImage)
{
    const RgbImage heights = greyImage(2, 2, {10, 20, 30, 40});
    RgbImage colours;
    colours.width = 2;
    colours.height = 2;
    colours.rgb = {200, 0, 0, 0, 200, 0, 0, 0, 200, 200, 200, 0};
    PlainVolume terrain;
    std::string error;
    ASSERT_TRUE(buildHeightmapTerrain(heights, &colours, 16, terrain, error)) << error;
    // Four different colours in the picture need exactly four entries, with none added for the
    // bands.
    ASSERT_EQ(terrain.palette.size(), 4u);
    // Column (0, 1) comes from pixel (0, 0): red, all its cells.
    const u8 value = terrain.cells[size_t(0 + 2 * 1)];
    // Guards the lookup below, since 0 would mean an empty cell with no palette entry.
    ASSERT_GT(value, 0);
    const video::SColor e = terrain.palette[size_t(value - 1)];
    // The colour image has no alpha, so the entry must come out opaque.
    EXPECT_EQ((std::vector<u32>{e.getRed(), e.getGreen(), e.getBlue(), e.getAlpha()}),
              (std::vector<u32>{200, 0, 0, 255}));
}

TEST(HeightmapTerrain, RefusesSizesOutOfRange)
{
    const RgbImage small = greyImage(2, 2, {1, 2, 3, 4});
    // One pixel too wide but a single row high: at height 8 that is only 32776 cells, so the limit
    // on the side has to refuse it, not the one on cells.
    const RgbImage wide = greyImage(4097, 1, std::vector<u8>(4097, 9));
    RgbImage otherSize = greyImage(2, 3, std::vector<u8>(6, 9));
    // Both sides are within 4096 and the height is within 256, so only the cell limit can refuse
    // this one. A layer has 2^22 cells; 64 layers would be exactly 2^28, and the 65th goes over.
    RgbImage many;  // 4096 by 1024 at height 65: 2^28 + 2^22 cells
    many.width = 4096;
    many.height = 1024;
    many.rgb.assign(size_t(4096) * 1024 * 3, 0);
    struct Case { const char* name; const RgbImage* heights; const RgbImage* colours; s32 height; };
    // Heights 0 and 257 lie just outside the range 1 to 256. The colours of another size differ
    // from the heights in one row only.
    const Case cases[] = {
        {"height 0", &small, nullptr, 0},
        {"height 257", &small, nullptr, 257},
        {"wider than 4096", &wide, nullptr, 8},
        {"above 2^28 cells", &many, nullptr, 65},
        {"colours of another size", &small, &otherSize, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlainVolume terrain;
        std::string error;
        EXPECT_FALSE(buildHeightmapTerrain(*c.heights, c.colours, c.height, terrain, error));
        EXPECT_FALSE(error.empty());
        // A refused build must not leave a partly filled terrain behind.
        EXPECT_TRUE(terrain.cells.empty());
    }
}

// Median cut keeps a picture of at most 64 colours exactly and brings a
// picture of thousands down to 64 entries that stay near their pixels.
TEST(ColourReduction, KeepsFewColoursAndCutsManyTo64)
{
    RgbImage few;
    few.width = 8;
    few.height = 1;
    for (int i = 0; i < 8; ++i)
        few.rgb.insert(few.rgb.end(), {u8(i * 32), u8(255 - i * 32), u8(i * 8)});
    // palette receives four bytes per colour, and entry one palette index per pixel.
    std::vector<u8> palette, entry;
    reduceColours(few, 64, palette, entry);
    // Eight colours give eight entries, not a table padded to the limit of 64.
    ASSERT_EQ(palette.size(), 8u * 4);
    // Colours are compared through each pixel's entry, so the order of the palette doesn't matter.
    for (int i = 0; i < 8; ++i)
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_EQ(palette[entry[size_t(i)] * 4 + ch], few.rgb[size_t(i) * 3 + ch]) << i;

    RgbImage many;
    // Red follows x, green follows y and blue runs against red, so all 16384 pixels have different
    // colours.
    many.width = 256;
    many.height = 64;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            many.rgb.insert(many.rgb.end(), {u8(x), u8(y * 4), u8(255 - x)});
    // Reuses the vectors of the first part, so the call must replace their contents and not
    // append: the size below would otherwise be off.
    reduceColours(many, 64, palette, entry);
    EXPECT_EQ(palette.size(), 64u * 4);
    std::set<u8> used(entry.begin(), entry.end());
    // Each entry has to serve at least one pixel; unused or repeated ones would waste part of the
    // 64.
    EXPECT_EQ(used.size(), 64u);
    int worst = 0;
    for (size_t p = 0; p < entry.size(); ++p)
        for (int ch = 0; ch < 3; ++ch)
            worst = std::max(worst, std::abs(int(palette[entry[p] * 4 + ch]) - int(many.rgb[p * 3 + ch])));
    // worst is the largest error in a single channel. An even cut into 8 by 8 boxes would span 32
    // levels of red and of green, putting pixels about 16 from the middle, so 48 leaves room for
    // uneven boxes but not for a pixel given a far-off entry.
    EXPECT_LT(worst, 48);
}
