/*
 * Feeds whole frames to giflib, whose output callback appends the encoded bytes to a vector. The
 * constructor writes the screen header and loop block, addFrame writes a control block, an image
 * descriptor and the rows, and finish closes the encoder and hands the bytes over. Failures set
 * one lasting flag, so a failure in the constructor shows at the first addFrame or finish. After
 * finish the encoder pointer is null, which refuses further frames.
 */
#include "GifAnimation.h"

#include <unordered_map>

#include <gif_lib.h>

using namespace irr;

namespace {

// giflib's write callback: UserData is the vector given to EGifOpen, and returning the full length
// tells giflib that everything was written.
int appendToBytes(GifFileType* gif, const GifByteType* data, int length)
{
    std::vector<u8>& bytes = *static_cast<std::vector<u8>*>(gif->UserData);
    bytes.insert(bytes.end(), data, data + length);
    return length;
}

// A table of the pixels' own colours, and each pixel's index into it; null
// when there are more than 256 colours.
ColorMapObject* exactColours(const std::vector<video::SColor>& pixels, std::vector<GifPixelType>& indices)
{
    std::unordered_map<u32, int> indexOf;
    std::vector<GifColorType> colours;
    indices.resize(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i)
    {
        // Alpha is masked off, so pixels that differ only in alpha share one entry.
        const u32 rgb = pixels[i].color & 0xFFFFFF;
        auto found = indexOf.find(rgb);
        if (found == indexOf.end())
        {
            // Stops at the 257th distinct colour. The indices are then only partly filled, and
            // reducedColours writes them all again.
            if (colours.size() == 256)
                return nullptr;
            found = indexOf.emplace(rgb, int(colours.size())).first;
            colours.push_back({GifByteType(rgb >> 16), GifByteType(rgb >> 8), GifByteType(rgb)});
        }
        indices[i] = GifPixelType(found->second);
    }
    // A GIF table has a power of two entries, two at least.
    const int entries = 1 << GifBitSize(int(colours.size() < 2 ? 2 : colours.size()));
    // Pads the table with black up to the power of two: 5 colours need 3 bits, so 8 entries, the
    // last three unused by any pixel.
    colours.resize(size_t(entries), GifColorType{0, 0, 0});
    return GifMakeMapObject(entries, colours.data());
}

// The 256 colours giflib's median cut chooses for the pixels, and each
// pixel's index into them.
ColorMapObject* reducedColours(const std::vector<video::SColor>& pixels, int width, int height,
                               std::vector<GifPixelType>& indices)
{
    // GifQuantizeBuffer takes the channels as three separate planes.
    std::vector<GifByteType> red(pixels.size()), green(pixels.size()), blue(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i)
    {
        red[i] = GifByteType(pixels[i].getRed());
        green[i] = GifByteType(pixels[i].getGreen());
        blue[i] = GifByteType(pixels[i].getBlue());
    }
    indices.resize(pixels.size());
    GifColorType table[256];
    int entries = 256;
    if (GifQuantizeBuffer(unsigned(width), unsigned(height), &entries, red.data(), green.data(), blue.data(),
                          indices.data(), table) != GIF_OK)
        return nullptr;
    return GifMakeMapObject(256, table);
}

} // namespace

GifAnimation::GifAnimation(int width, int height, int delay) : width(width), height(height), delay(delay)
{
    int error = 0;
    // giflib keeps the address of written and appends through it, so the vector must live at the
    // same place until the encoder is closed; the deleted copy operations help to ensure that.
    gif = EGifOpen(&written, appendToBytes, &error);
    if (!gif)
    {
        failed = true;
        return;
    }
    // Selects GIF89a, the version that defines the extension blocks used for looping and frame
    // delays.
    EGifSetGifVersion(gif, true);
    // No table for the whole file: every frame brings its own.
    if (EGifPutScreenDesc(gif, width, height, 8, 0, nullptr) != GIF_OK)
    {
        failed = true;
        return;
    }
    // The application block that makes viewers loop for ever (count 0).
    const GifByteType loopForEver[3] = {1, 0, 0};
    failed = EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
             EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") != GIF_OK ||
             EGifPutExtensionBlock(gif, 3, loopForEver) != GIF_OK || EGifPutExtensionTrailer(gif) != GIF_OK;
}

GifAnimation::~GifAnimation()
{
    if (gif)
        EGifCloseFile(gif, nullptr);
}

bool GifAnimation::fail(int giflibError, std::string& error)
{
    // Sticky: once one write has failed the stream is incomplete, so later addFrame and finish
    // calls fail as well.
    failed = true;
    const char* words = GifErrorString(giflibError);
    error = std::string("the GIF library failed") + (words ? std::string(": ") + words : std::string());
    return false;
}

bool GifAnimation::addFrame(const std::vector<video::SColor>& pixels, std::string& error)
{
    if (failed || !gif)
        return fail(gif ? gif->Error : 0, error);
    std::vector<GifPixelType> indices;
    ColorMapObject* table = exactColours(pixels, indices);
    if (!table)
        table = reducedColours(pixels, width, height, indices);
    if (!table)
        return fail(E_GIF_ERR_NOT_ENOUGH_MEM, error);

    GraphicsControlBlock control{};
    // Frames cover the whole screen and have no transparent pixels, so the previous one can stay
    // until it is painted over.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = delay;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType controlBytes[4];
    const size_t controlLength = EGifGCBToExtension(&control, controlBytes);
    bool ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(controlLength), controlBytes) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, width, height, false, table) == GIF_OK;
    // The condition on ok stops at the first failed row, and also skips the rows when the
    // descriptor could not be written.
    for (int row = 0; ok && row < height; ++row)
        ok = EGifPutLine(gif, indices.data() + size_t(row) * size_t(width), width) == GIF_OK;
    // EGifPutImageDesc keeps its own copy of the table, so this one is freed here on success and
    // failure alike.
    GifFreeMapObject(table);
    return ok || fail(gif->Error, error);
}

bool GifAnimation::finish(std::vector<u8>& bytes, std::string& error)
{
    if (failed || !gif)
        return fail(gif ? gif->Error : 0, error);
    int closeError = 0;
    // Closing writes the GIF trailer through the callback, so written is complete only after this
    // call.
    const int closed = EGifCloseFile(gif, &closeError);
    // The encoder is gone whether or not closing succeeded; null keeps the destructor from closing
    // it again.
    gif = nullptr;
    if (closed != GIF_OK)
        return fail(closeError, error);
    bytes.swap(written);
    return true;
}
