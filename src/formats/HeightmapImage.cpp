#include "formats/HeightmapImage.h"
#include "formats/PngImage.h"
#include "memory/LargePages.h"

#include <algorithm>
#include <cstring>

using namespace irr;

namespace {

// The bands, as stored (the demo lightens every colour half way to white
// on load), from the deep water up. Each band has the colour of the
// column tops that end in it and of the cells below the top (cliff faces).
struct Band
{
    f32 top;       // the band covers heights below top * (height - 1)
    u8 surface[3];
    u8 side[3];
};

const Band kBands[] = {
    {0.10f, {1, 45, 177}, {1, 45, 177}},        // deep water
    {0.17f, {45, 117, 213}, {45, 117, 213}},    // shallow water
    {0.24f, {225, 201, 89}, {205, 180, 80}},    // sand
    {0.40f, {113, 189, 9}, {145, 81, 13}},      // meadow, earth below
    {0.56f, {61, 153, 1}, {119, 65, 9}},        // grass
    {0.70f, {25, 109, 1}, {97, 41, 5}},         // dark grass
    {0.84f, {121, 113, 105}, {97, 89, 83}},     // rock
    {2.00f, {245, 245, 249}, {151, 147, 145}},  // snow over rock
};
const int kBandCount = int(sizeof kBands / sizeof kBands[0]);

// A small hash of the column, so that band edges wander by a cell
// instead of following the contour lines exactly.
int columnJitter(u32 x, u32 z)
{
    u32 h = x * 73856093u ^ z * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return int(h % 3) - 1;
}

int bandAt(s32 level, s32 height)
{
    for (int b = 0; b < kBandCount; ++b)
        if (f32(level) < kBands[b].top * f32(height - 1))
            return b;
    return kBandCount - 1;
}

// Palette: band b's surface colour is value 2b + 1, its side 2b + 2.
void addBandPalette(std::vector<u8>& palette)
{
    for (const Band& band : kBands)
        for (const u8* colour : {band.surface, band.side})
            palette.insert(palette.end(), {colour[0], colour[1], colour[2], 255});
}

} // namespace

bool decodeImage(video::IVideoDriver* driver, io::IFileSystem* files, const u8* bytes, size_t size,
                 const char* name, RgbImage& image, std::string& error)
{
    image = RgbImage();
    video::IImage* decoded = decodePngImage(driver, files, bytes, size, name, kHeightmapMaxSide, error);
    if (!decoded)
        return false;
    const core::dimension2du dims = decoded->getDimension();
    image.width = dims.Width;
    image.height = dims.Height;
    image.rgb.resize(size_t(dims.Width) * dims.Height * 3);
    u8* out = image.rgb.data();
    for (u32 y = 0; y < dims.Height; ++y)
        for (u32 x = 0; x < dims.Width; ++x, out += 3)
        {
            const video::SColor c = decoded->getPixel(x, y);
            out[0] = u8(c.getRed());
            out[1] = u8(c.getGreen());
            out[2] = u8(c.getBlue());
        }
    decoded->drop();
    return true;
}

u8 lumaOf(u8 red, u8 green, u8 blue)
{
    return u8((299 * u32(red) + 587 * u32(green) + 114 * u32(blue) + 500) / 1000);
}

s32 columnHeight(u8 grey, s32 height)
{
    return 1 + s32((2 * u32(grey) * u32(height - 1) + 255) / 510);
}

bool buildHeightmapTerrain(const RgbImage& heights, const RgbImage* colours, s32 height,
                           PlainVolume& terrain, std::string& error)
{
    terrain = PlainVolume();
    const u32 w = heights.width, d = heights.height;
    if (height < 1 || height > 256)
    {
        error = "the height must be 1 to 256";
        return false;
    }
    if (w == 0 || d == 0)
    {
        error = "the image is empty";
        return false;
    }
    if (w > kHeightmapMaxSide || d > kHeightmapMaxSide)
    {
        error = "the image is " + std::to_string(w) + " by " + std::to_string(d) +
                " pixels, more than 4096 on a side";
        return false;
    }
    if (s64(w) * d * height > kHeightmapMaxCells)
    {
        error = "the terrain would have " + std::to_string(s64(w) * d * height) +
                " cells, more than 2^28";
        return false;
    }
    if (colours && (colours->width != w || colours->height != d))
    {
        error = "the colour image is " + std::to_string(colours->width) + " by " +
                std::to_string(colours->height) + ", the heightmap " + std::to_string(w) + " by " +
                std::to_string(d);
        return false;
    }

    // Per column (x, z): its height and its colour value, or its band jitter.
    const size_t columns = size_t(w) * d;
    std::vector<u8> top(columns), value(columns);
    std::vector<u8> pixelEntry, paletteRGBA;
    if (colours)
        reduceColours(*colours, kHeightmapMaxColours, paletteRGBA, pixelEntry);
    else
        addBandPalette(paletteRGBA);
    terrain.palette = paletteOfRGBA(paletteRGBA);
    for (u32 z = 0; z < d; ++z)
        for (u32 x = 0; x < w; ++x)
        {
            const size_t pixel = size_t(d - 1 - z) * w + x;
            const u8* p = heights.rgb.data() + pixel * 3;
            const size_t column = size_t(z) * w + x;
            top[column] = u8(columnHeight(lumaOf(p[0], p[1], p[2]), height) - 1);
            value[column] = colours ? u8(pixelEntry[pixel] + 1) : u8(columnJitter(x, z) + 1);
        }

    terrain.sizeX = s32(w);
    terrain.sizeY = height;
    terrain.sizeZ = s32(d);
    terrain.cells.reserve(columns * size_t(height));
    adviseLargePages(terrain.cells.data(), terrain.cells.capacity());
    terrain.cells.assign(columns * size_t(height), 0);
    const u8* tops = top.data();
    const u8* values = value.data();

    // The columns grouped by the layer of their top: from one layer to the
    // next only the columns that end there change, unless a band edge
    // changes the colour of the cliffs.
    std::vector<size_t> firstWithTop(size_t(height) + 1, 0);
    for (size_t c = 0; c < columns; ++c)
        ++firstWithTop[size_t(tops[c]) + 1];
    for (s32 t = 0; t < height; ++t)
        firstWithTop[size_t(t) + 1] += firstWithTop[size_t(t)];
    std::vector<u32> byTop(columns);
    {
        std::vector<size_t> next(firstWithTop.begin(), firstWithTop.end() - 1);
        for (size_t c = 0; c < columns; ++c)
            byTop[next[tops[c]]++] = u32(c);
    }

    u8 previousSide[3] = {0, 0, 0};
    for (s32 y = 0; y < height; ++y)
    {
        // One layer: each column is side (below its top), surface (its
        // top) or empty, in which case the zero stays.
        u8* layer = terrain.cells.data() + size_t(y) * columns;
        u8 surface[3], side[3];
        for (int j = 0; j < 3; ++j)
        {
            const int band = bandAt(y + j - 1, height);
            surface[j] = u8(2 * band + 1);
            side[j] = u8(2 * band + 2);
        }
        const bool cliffsAsBelow = y > 0 && (colours || std::equal(side, side + 3, previousSide));
        std::copy(side, side + 3, previousSide);
        if (!cliffsAsBelow)
        {
            for (size_t c = 0; c < columns; ++c)
                if (y <= tops[c])
                    layer[c] = colours ? values[c] : y == tops[c] ? surface[values[c]] : side[values[c]];
            continue;
        }
        std::memcpy(layer, layer - columns, columns);
        for (size_t i = firstWithTop[size_t(y) - 1]; i < firstWithTop[size_t(y)]; ++i)
            layer[byTop[i]] = 0;  // the columns that ended one layer down
        if (!colours)
            for (size_t i = firstWithTop[size_t(y)]; i < firstWithTop[size_t(y) + 1]; ++i)
                layer[byTop[i]] = surface[values[byTop[i]]];
    }
    return true;
}
