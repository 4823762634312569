#include "formats/HeightmapImage.h"

#include <algorithm>
#include <array>

using namespace irr;

// Median cut over a histogram of 5 bits per channel: the box of bins with
// the most pixels is split at the pixel median of its widest channel until
// there are maxColours boxes or none can be split; a box's colour is the
// mean of its pixels' full colours.

namespace {

struct Bin
{
    u32 key;        // r5 << 10 | g5 << 5 | b5
    u32 count;
    u64 sum[3];
};

struct Box
{
    size_t first, last;  // bins [first, last)
    u64 pixels;
};

int channelOf(u32 key, int channel)
{
    return int((key >> (10 - 5 * channel)) & 31);
}

// The widest channel of the box and its width.
int widestChannel(const std::vector<Bin>& bins, const Box& box, int& width)
{
    int best = 0;
    width = -1;
    for (int c = 0; c < 3; ++c)
    {
        int low = 31, high = 0;
        for (size_t i = box.first; i < box.last; ++i)
        {
            low = std::min(low, channelOf(bins[i].key, c));
            high = std::max(high, channelOf(bins[i].key, c));
        }
        if (high - low > width)
        {
            width = high - low;
            best = c;
        }
    }
    return best;
}

} // namespace

void reduceColours(const RgbImage& image, int maxColours, std::vector<u8>& paletteRGBA,
                   std::vector<u8>& pixelEntry)
{
    const size_t pixels = size_t(image.width) * image.height;
    std::vector<Bin> table(32768);
    for (u32 k = 0; k < 32768; ++k)
        table[k] = {k, 0, {0, 0, 0}};
    for (size_t p = 0; p < pixels; ++p)
    {
        const u8* c = image.rgb.data() + p * 3;
        Bin& bin = table[(u32(c[0] >> 3) << 10) | (u32(c[1] >> 3) << 5) | u32(c[2] >> 3)];
        ++bin.count;
        for (int ch = 0; ch < 3; ++ch)
            bin.sum[ch] += c[ch];
    }
    std::vector<Bin> bins;
    for (const Bin& bin : table)
        if (bin.count > 0)
            bins.push_back(bin);

    std::vector<Box> boxes = {{0, bins.size(), pixels}};
    while (int(boxes.size()) < maxColours)
    {
        // The most crowded box that holds more than one bin.
        int chosen = -1;
        for (size_t b = 0; b < boxes.size(); ++b)
            if (boxes[b].last - boxes[b].first > 1 && (chosen < 0 || boxes[b].pixels > boxes[size_t(chosen)].pixels))
                chosen = int(b);
        if (chosen < 0)
            break;
        Box& box = boxes[size_t(chosen)];
        int width;
        const int channel = widestChannel(bins, box, width);
        std::sort(bins.begin() + std::ptrdiff_t(box.first), bins.begin() + std::ptrdiff_t(box.last),
                  [channel](const Bin& a, const Bin& b) {
                      const int ca = channelOf(a.key, channel), cb = channelOf(b.key, channel);
                      return ca != cb ? ca < cb : a.key < b.key;
                  });
        // The first bin past half the box's pixels starts the second half;
        // each half keeps at least one bin.
        u64 seen = 0;
        size_t split = box.first + 1;
        for (size_t i = box.first; i + 1 < box.last; ++i)
        {
            seen += bins[i].count;
            split = i + 1;
            if (seen * 2 >= box.pixels)
                break;
        }
        const Box upper = {split, box.last, box.pixels - seen};
        box.last = split;
        box.pixels = seen;
        boxes.push_back(upper);
    }

    // Boxes in the order of their bins' keys, so the palette does not
    // depend on the order of the splits.
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.first < b.first; });
    std::vector<u8> entryOfKey(32768, 0);
    paletteRGBA.clear();
    for (size_t b = 0; b < boxes.size(); ++b)
    {
        u64 sum[3] = {0, 0, 0};
        for (size_t i = boxes[b].first; i < boxes[b].last; ++i)
        {
            for (int ch = 0; ch < 3; ++ch)
                sum[ch] += bins[i].sum[ch];
            entryOfKey[bins[i].key] = u8(b);
        }
        const u64 n = std::max<u64>(boxes[b].pixels, 1);
        paletteRGBA.insert(paletteRGBA.end(), {u8((sum[0] + n / 2) / n), u8((sum[1] + n / 2) / n),
                                               u8((sum[2] + n / 2) / n), 255});
    }
    pixelEntry.resize(pixels);
    for (size_t p = 0; p < pixels; ++p)
    {
        const u8* c = image.rgb.data() + p * 3;
        pixelEntry[p] = entryOfKey[(u32(c[0] >> 3) << 10) | (u32(c[1] >> 3) << 5) | u32(c[2] >> 3)];
    }
}
