#include "formats/PngImage.h"

#include "formats/PngHeader.h"

using namespace irr;

namespace {

// Only the engine's PNG loader is asked: trying every loader in turn, as
// createImageFromFile does after a failed load, hands the bytes to readers
// of other formats, some of which seek before the start of a short file
// held in memory.
video::IImageLoader* pngLoader(video::IVideoDriver* driver)
{
    for (u32 i = 0; i < driver->getImageLoaderCount(); ++i)
        if (driver->getImageLoader(i)->isALoadableFileExtension("image.png"))
            return driver->getImageLoader(i);
    return nullptr;
}

} // namespace

video::IImage* decodePngImage(video::IVideoDriver* driver, io::IFileSystem* files, const u8* bytes,
                              size_t size, const char* name, u32 maxSide, std::string& error)
{
    PngHeader header;
    if (!checkPngHeader(bytes, size, maxSide, header, error))
        return nullptr;
    video::IImageLoader* loader = pngLoader(driver);
    io::IReadFile* file = loader && size <= size_t(0x7FFFFFFF)
                              ? files->createMemoryReadFile(const_cast<u8*>(bytes), s32(size), name, false)
                              : nullptr;
    video::IImage* decoded = file ? loader->loadImage(file) : nullptr;
    if (file)
        file->drop();
    if (!decoded)
    {
        error = "the image does not decode";
        return nullptr;
    }
    if (decoded->getDimension() != core::dimension2du(header.width, header.height))
    {
        decoded->drop();
        error = "the image decodes to another size than its header states";
        return nullptr;
    }
    return decoded;
}
