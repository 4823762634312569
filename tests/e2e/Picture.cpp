/*
 * Measures and compares pictures held as rows of 0xRRGGBB pixels, and carries them to and from
 * image files through Irrlicht's null driver. Picture::at does no bounds check, so the region
 * measures first cut their region with clip, and callers may pass one that reaches past the edges.
 * meanDifference and changedFraction walk both pixel vectors by one index and so settle a size
 * mismatch first, while bestShift checks each shifted position instead. Saving and loading each
 * create a device of their own and drop it on return, so no state passes between calls.
 */
#include "Picture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <irrlicht.h>
#include <string>
#include <unistd.h>
#include <unordered_set>

using namespace irr;

namespace e2e {

namespace {

// The null driver reads and writes images without a display or log lines.
class ImageDevice
{
public:
    ImageDevice()
    {
        SIrrlichtCreationParameters params;
        params.DriverType = video::EDT_NULL;
        params.LoggingLevel = ELL_NONE;
        // Null when no device can be made, so savePng and loadImage test it before use.
        device = createDeviceEx(params);
    }
    ~ImageDevice()
    {
        if (device)
            device->drop();
    }
    // A copy would drop the same device a second time.
    ImageDevice(const ImageDevice&) = delete;
    ImageDevice& operator=(const ImageDevice&) = delete;

    IrrlichtDevice* device;
};

// The largest of the three channel differences, not their sum: (10, 20, 30) against (13, 20, 22)
// gives 8. One tolerance can so be held against all channels at once.
unsigned channelDistance(Rgb a, Rgb b)
{
    // The channels are unsigned and 3 - 5 would wrap round to a huge value, hence the int casts
    // before subtracting.
    const int dr = std::abs(int(red(a)) - int(red(b)));
    const int dg = std::abs(int(green(a)) - int(green(b)));
    const int db = std::abs(int(blue(a)) - int(blue(b)));
    return unsigned(std::max(dr, std::max(dg, db)));
}

} // namespace

Region clip(const Picture& picture, Region region)
{
    region.left = std::max(region.left, 0);
    region.top = std::max(region.top, 0);
    region.right = std::min(region.right, picture.width);
    region.bottom = std::min(region.bottom, picture.height);
    // A region wholly outside comes out inverted: left 900, right 950 in a picture 800 wide is now
    // 900 to 800. Raising right to left makes it empty, so loops over it do not run and its width
    // is not negative; left itself may still lie past the edge.
    if (region.right < region.left)
        region.right = region.left;
    if (region.bottom < region.top)
        region.bottom = region.top;
    return region;
}

Picture crop(const Picture& picture, Region region)
{
    region = clip(picture, region);
    Picture part;
    part.width = region.right - region.left;
    part.height = region.bottom - region.top;
    // Pushed in the row order that at() reads back. A region empty on one axis gives no pixels,
    // though the other size may stay above zero.
    for (int y = region.top; y < region.bottom; ++y)
        for (int x = region.left; x < region.right; ++x)
            part.pixels.push_back(picture.at(x, y));
    return part;
}

int countPixels(const Picture& picture, Region region, Rgb colour)
{
    return countPixelsWhere(picture, region, [colour](Rgb c) { return c == colour; });
}

int countPixelsWhere(const Picture& picture, Region region, const std::function<bool(Rgb)>& test)
{
    region = clip(picture, region);
    int count = 0;
    for (int y = region.top; y < region.bottom; ++y)
        for (int x = region.left; x < region.right; ++x)
            count += test(picture.at(x, y)) ? 1 : 0;
    return count;
}

int distinctColours(const Picture& picture, Region region)
{
    region = clip(picture, region);
    std::unordered_set<Rgb> seen;
    for (int y = region.top; y < region.bottom; ++y)
        for (int x = region.left; x < region.right; ++x)
            seen.insert(picture.at(x, y));
    return int(seen.size());
}

double blackFraction(const Picture& picture, Region region)
{
    region = clip(picture, region);
    const long area = long(region.right - region.left) * long(region.bottom - region.top);
    // Without this an empty region would divide 0 by 0 and give NaN.
    if (area == 0)
        return 0.0;
    return double(countPixels(picture, region, kBlack)) / double(area);
}

Region boundsOf(const Picture& picture, Region region, Rgb colour)
{
    region = clip(picture, region);
    Region bounds;
    bool found = false;
    for (int y = region.top; y < region.bottom; ++y)
        for (int x = region.left; x < region.right; ++x)
        {
            if (picture.at(x, y) != colour)
                continue;
            // The scan runs downwards, so the first hit fixes top for good, while left and right
            // can still widen in later rows. Hits at (3, 1) and (1, 2) give left 1, top 1, right
            // 4, bottom 3.
            if (!found)
                bounds = Region{x, y, x + 1, y + 1};
            bounds.left = std::min(bounds.left, x);
            bounds.right = std::max(bounds.right, x + 1);
            bounds.bottom = y + 1;
            found = true;
        }
    return bounds;
}

std::vector<Band> rowBands(const Picture& picture, Region region, Rgb colour)
{
    region = clip(picture, region);
    std::vector<Band> bands;
    bool inBand = false;
    for (int y = region.top; y < region.bottom; ++y)
    {
        bool found = false;
        for (int x = region.left; x < region.right && !found; ++x)
            found = picture.at(x, y) == colour;
        // inBand tells whether the row above held the colour, so a hit either opens a band or
        // lengthens the last one, which must then exist. Hits in rows 0, 1 and 4 give the bands 0
        // to 2 and 4 to 5.
        if (found && !inBand)
            bands.push_back(Band{y, y + 1});
        else if (found)
            bands.back().bottom = y + 1;
        inBand = found;
    }
    return bands;
}

double meanDifference(const Picture& a, const Picture& b)
{
    if (a.width != b.width || a.height != b.height)
        return 255.0;
    if (a.pixels.empty())
        return 0.0;
    double sum = 0.0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
    {
        sum += std::abs(int(red(a.pixels[i])) - int(red(b.pixels[i])));
        sum += std::abs(int(green(a.pixels[i])) - int(green(b.pixels[i])));
        sum += std::abs(int(blue(a.pixels[i])) - int(blue(b.pixels[i])));
    }
    // One pixel of eight going from black to white gives 765 / 24 = 31.875.
    return sum / (3.0 * double(a.pixels.size()));
}

double changedFraction(const Picture& a, const Picture& b, unsigned tolerance)
{
    if (a.width != b.width || a.height != b.height)
        return 1.0;
    if (a.pixels.empty())
        return 0.0;
    size_t changed = 0;
    // Strictly more than the tolerance counts: a channel difference of 40 at tolerance 40 is no
    // change.
    for (size_t i = 0; i < a.pixels.size(); ++i)
        changed += channelDistance(a.pixels[i], b.pixels[i]) > tolerance;
    return double(changed) / double(a.pixels.size());
}

// Tries each offset in turn, so the cost is the number of offsets times the samples: maxDx 2 and
// maxDy 1 already mean 5 * 3 = 15 passes over the region.
Shift bestShift(const Picture& a, const Picture& b, Region region, int maxDx, int maxDy, int step)
{
    region = clip(a, region);
    Shift best;
    // A step of 0 would keep the sampling loops from advancing.
    if (step < 1)
        step = 1;
    for (int dy = -maxDy; dy <= maxDy; ++dy)
        for (int dx = -maxDx; dx <= maxDx; ++dx)
        {
            double sum = 0.0;
            long samples = 0;
            for (int y = region.top; y < region.bottom; y += step)
            {
                if (y + dy < 0 || y + dy >= b.height)
                    continue;
                for (int x = region.left; x < region.right; x += step)
                {
                    if (x + dx < 0 || x + dx >= b.width)
                        continue;
                    const Rgb p = a.at(x, y);
                    const Rgb q = b.at(x + dx, y + dy);
                    sum += std::abs(int(red(p)) - int(red(q))) +
                           std::abs(int(green(p)) - int(green(q))) +
                           std::abs(int(blue(p)) - int(blue(q)));
                    ++samples;
                }
            }
            // At this offset no sample of the region falls on b, so there is no mean to take.
            if (samples == 0)
                continue;
            // Divided by this offset's own sample count, so an offset that pushes part of the
            // region off b gains nothing from its smaller sum.
            const double difference = sum / (3.0 * double(samples));
            // Distance is |dx| + |dy|. On a flat picture all offsets tie and (0, 0) wins; between
            // two equally near ones, such as (-1, 0) and (1, 0), the one scanned first stays.
            const bool closer = std::abs(dx) + std::abs(dy) < std::abs(best.dx) + std::abs(best.dy);
            if (difference < best.difference || (difference == best.difference && closer))
                best = Shift{dx, dy, difference};
        }
    return best;
}

bool savePng(const Picture& picture, const std::string& path)
{
    ImageDevice images;
    if (!images.device || picture.empty())
    {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(),
                     picture.empty() ? "the picture is empty" : "no null device");
        return false;
    }
    video::IVideoDriver* driver = images.device->getVideoDriver();
    video::IImage* image = driver->createImage(
        video::ECF_A8R8G8B8, core::dimension2du(u32(picture.width), u32(picture.height)));
    u32* out = static_cast<u32*>(image->lock());
    // The pitch is in bytes and a row may be longer than its pixels, so rows are stepped by pitch
    // / 4 values of 32 bits, not by width.
    const u32 pitch = image->getPitch() / 4;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            out[u32(y) * pitch + u32(x)] = 0xFF000000u | picture.at(x, y);
    image->unlock();
    // Written beside the path under a name of this process, then renamed
    // over it: two test runs saving the same picture never mix their bytes.
    const std::string::size_type slash = path.rfind('/');
    // Keeps the slash, so "out/a.png" is written as "out/.partial-42-a.png" in process 42. Staying
    // in the same folder lets rename replace the target in one step, and the kept ending tells
    // Irrlicht which format to write.
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string partial =
        folder + ".partial-" + std::to_string(getpid()) + "-" + path.substr(folder.size());
    bool written = driver->writeImageToFile(image, partial.c_str());
    image->drop();
    written = written && std::rename(partial.c_str(), path.c_str()) == 0;
    if (!written)
    {
        // Clears away what a failed write or rename left behind; a picture already at path stays
        // as it was.
        std::remove(partial.c_str());
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    }
    return written;
}

Picture loadImage(const std::string& path)
{
    Picture picture;
    ImageDevice images;
    if (!images.device)
        return picture;
    video::IImage* image = images.device->getVideoDriver()->createImageFromFile(path.c_str());
    if (!image)
        return picture;
    const core::dimension2du size = image->getDimension();
    picture.width = int(size.Width);
    picture.height = int(size.Height);
    picture.pixels.resize(size_t(size.Width) * size.Height);
    // getPixel also gives alpha in the top byte. It is masked off so that loaded pixels compare
    // equal to plain Rgb values.
    for (u32 y = 0; y < size.Height; ++y)
        for (u32 x = 0; x < size.Width; ++x)
            picture.pixels[size_t(y) * size.Width + x] = image->getPixel(x, y).color & 0xFFFFFF;
    image->drop();
    return picture;
}

} // namespace e2e
