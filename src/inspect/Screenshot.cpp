/*
 * Copies the frame out of the driver's back buffer into an engine image, and writes such an image
 * as a PNG under a time-stamped name. readBackBuffer chooses the Direct3D 9 or the OpenGL route by
 * the driver's type, and both give an opaque image with its top row first, or null. The image
 * belongs to the caller: saveScreenshot only reads it and does not drop it. Reading and saving are
 * separate steps, so only the reading has to happen before the buffers are swapped.
 */
#include "inspect/Screenshot.h"

#include <cstdio>
#include <ctime>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <d3d9.h>
#endif
#include <GL/gl.h>

#include "output/ImageBytes.h"
#include "output/OutputFile.h"
#include "output/OutputPath.h"
#include "output/StampedName.h"

using namespace irr;

std::string screenshotName(const std::tm& t, int suffix)
{
    return stampedName(t, suffix, ".png");
}

std::string freeScreenshotPath(const std::string& folder)
{
    return freeStampedStem(folder, localTimeNow(), {".png"}) + ".png";
}

#ifdef _WIN32
namespace {

// Direct3D 9: the back buffer copied to system memory. Null for a back
// buffer that is not 32 bits a pixel (the window takes the desktop's depth).
video::IImage* readDirect3D9BackBuffer(video::IVideoDriver* driver)
{
    IDirect3DDevice9* device =
        static_cast<IDirect3DDevice9*>(driver->getExposedVideoData().D3D9.D3DDev9);
    if (!device)
        return nullptr;
    IDirect3DSurface9* back = nullptr;
    // GetBackBuffer adds a reference to the surface, so every path after this one must reach the
    // Release at the end.
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) || !back)
        return nullptr;
    video::IImage* image = nullptr;
    D3DSURFACE_DESC desc;
    IDirect3DSurface9* copy = nullptr;
    // Each step runs only if the one before succeeded, and any failure leaves image null.
    // GetRenderTargetData demands a system memory surface of the same size and format as its
    // source, so the copy is made from the back buffer's own description.
    if (SUCCEEDED(back->GetDesc(&desc)) &&
        (desc.Format == D3DFMT_X8R8G8B8 || desc.Format == D3DFMT_A8R8G8B8) &&
        SUCCEEDED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                      D3DPOOL_SYSTEMMEM, &copy, nullptr)) &&
        SUCCEEDED(device->GetRenderTargetData(back, copy)))
    {
        D3DLOCKED_RECT locked;
        if (SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
        {
            image = driver->createImage(video::ECF_A8R8G8B8,
                                        core::dimension2du(desc.Width, desc.Height));
            // image is tested in the loop condition, not by an early return, so that a failed
            // createImage still unlocks and releases the surfaces.
            for (u32 y = 0; image && y < desc.Height; ++y)
            {
                // Pitch counts bytes and may be larger than four times the width, so the row is
                // found with a byte pointer before it is read as pixels.
                const u32* row = reinterpret_cast<const u32*>(
                    static_cast<const u8*>(locked.pBits) + size_t(y) * size_t(locked.Pitch));
                // The top byte of an X8R8G8B8 pixel has no defined value; setting it makes the
                // picture opaque.
                for (u32 x = 0; x < desc.Width; ++x)
                    image->setPixel(x, y, video::SColor(0xFF000000u | row[x]));
            }
            copy->UnlockRect();
        }
    }
    // The copy may exist even though a later step failed, so it is released apart from the success
    // path.
    if (copy)
        copy->Release();
    back->Release();
    return image;
}

} // namespace
#endif

video::IImage* readBackBuffer(video::IVideoDriver* driver)
{
#ifdef _WIN32
    if (driver->getDriverType() == video::EDT_DIRECT3D9)
        return readDirect3D9BackBuffer(driver);
#endif
    if (driver->getDriverType() != video::EDT_OPENGL)
        return nullptr;
    const core::dimension2du size = driver->getScreenSize();
    if (size.Width == 0 || size.Height == 0)
        return nullptr;
    std::vector<u8> rgba(size_t(size.Width) * size.Height * 4);
    // Errors left by earlier calls are not this read's (the queue is short).
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
    // Rows are packed without padding, which the size of rgba and the row arithmetic below both
    // assume.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, GLsizei(size.Width), GLsizei(size.Height), GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    if (glGetError() != GL_NO_ERROR)
        return nullptr;

    // OpenGL's rows run bottom up; the image's top down. The window has no
    // use for alpha: the picture is opaque.
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, size);
    if (!image)
        return nullptr;
    for (u32 y = 0; y < size.Height; ++y)
    {
        // In a picture 600 rows high, image row 0 comes from buffer row 599.
        const u8* row = rgba.data() + size_t(size.Height - 1 - y) * size.Width * 4;
        for (u32 x = 0; x < size.Width; ++x)
            image->setPixel(x, y, video::SColor(255, row[4 * x], row[4 * x + 1], row[4 * x + 2]));
    }
    return image;
}

bool saveScreenshot(video::IVideoDriver* driver, video::IImage* image, const std::string& folder)
{
    if (!image)
    {
        std::fprintf(stderr, "tessara: screenshot failed: the driver gave no picture\n");
        return false;
    }
    // Encoded once, ahead of the loop, so that a name already taken costs only another write.
    std::vector<u8> png;
    if (!encodeImage(driver, image, "screenshot.png", png))
    {
        std::fprintf(stderr, "tessara: screenshot failed: the engine cannot encode a PNG\n");
        return false;
    }
    // Only a name no file holds yet: another program (or another copy of
    // this one) may have taken the free name since it was chosen.
    OutputRules rules;
    rules.newFileOnly = true;
    std::string path, reason;
    bool taken = true;
    // taken starts true to let the first attempt run. After that only a name reported as taken
    // leads to another try, with a newly chosen path; any other failure ends the loop at once, and
    // 100 attempts are the limit.
    for (int attempt = 0; taken && attempt < 100; ++attempt)
    {
        path = freeScreenshotPath(folder);
        if (writeOutputFile(path, {{png.data(), png.size()}}, rules, reason, &taken))
        {
            std::printf("%s\n", path.c_str());
            // Flushed so that a program reading the output through a pipe gets the path right
            // away.
            std::fflush(stdout);
            return true;
        }
    }
    // Path and reason are those of the last attempt.
    std::fprintf(stderr, "tessara: cannot write screenshot %s: %s\n", path.c_str(), reason.c_str());
    return false;
}
