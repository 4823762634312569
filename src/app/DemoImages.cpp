/*
 * Loads the HUD font and the target texture from bytes already read and checked, returning null
 * when a step fails.
 */
#include "app/DemoImages.h"

#include <string>
#include <vector>

#include "app/ImageFileCheck.h"
#include "app/MemoryFileArchive.h"
#include "formats/PngImage.h"
#include "voxel/DataFile.h"

using namespace irr;

gui::IGUIFont* loadHudFont(IrrlichtDevice* device, const char* path)
{
    std::vector<u8> bytes;
    if (!checkFontFile(path, bytes))
        return nullptr;
    // Must stay in scope until getFont returns, since getFont asks the file system for this same
    // path.
    const ScopedMemoryFile checked(device->getFileSystem(), path, bytes);
    return device->getGUIEnvironment()->getFont(path);
}

video::ITexture* loadTargetTexture(IrrlichtDevice* device, const char* path)
{
    std::vector<u8> bytes;
    if (!checkTextureFile(path, bytes))
        return nullptr;
    video::IVideoDriver* driver = device->getVideoDriver();
    io::IFileSystem* files = device->getFileSystem();
    std::string error;
    video::IImage* image =
        decodePngImage(driver, files, bytes.data(), bytes.size(), path, kLargestTextureSide, error);
    if (!image)
    {
        reportUnusableFile(path, error.c_str());
        return nullptr;
    }
    video::ITexture* texture = driver->addTexture(files->getAbsolutePath(path), image);
    // Gives up this function's reference to the decoded image; the texture belongs to the driver,
    // so callers must not drop it.
    image->drop();
    return texture;
}
