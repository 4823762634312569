/*
 * Times how long it takes to hand a picture to OpenGL and draw it over the window, with bare GL
 * calls and, if asked, through the engine's textures. measureRound makes the textures when they
 * are missing, runs the frames and stores one median per round for each path; floorMs and
 * enginePathMs then take the median of those. Both kinds of frame share fillPixels and
 * frameNumber, and both write their pixels before the clock starts. measureRound opens and closes
 * scenes itself, so it must be called outside the caller's own beginScene and endScene.
 */
#include "inspect/UploadFloor.h"

#include <chrono>

#ifdef _WIN32
#include <windows.h>
#endif
#include <GL/gl.h>

#include "inspect/FrameStats.h"

// The pixel format the engine's OpenGL driver gives an A8R8G8B8 texture;
// the Windows headers stop at OpenGL 1.1.
#ifndef GL_BGRA_EXT
#define GL_BGRA_EXT 0x80E1
#endif
#ifndef GL_UNSIGNED_INT_8_8_8_8_REV
#define GL_UNSIGNED_INT_8_8_8_8_REV 0x8367
#endif

using namespace irr;

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsBetween(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// The texture over the whole window, in normalized device coordinates;
// texture row 0 at the top, as the 2D image drawing shows it.
void drawOverWindow(GLuint texture)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-1.0f, -1.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(1.0f, -1.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
}

// The GL state the bare frames change, saved on construction and put back
// on destruction, so that the engine's idea of the state stays true.
struct SavedGlState
{
    // Identity matrices let drawOverWindow give its corners directly in device coordinates. Depth
    // test, lighting and blending are turned off so that nothing hides or tints the quad, and
    // white leaves the texels unchanged where the texture is multiplied by the current colour.
    SavedGlState()
    {
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    // Each matrix stack is popped in its own mode, so the mode is set before each pop.
    ~SavedGlState()
    {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopAttrib();
        glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    }
    // A copy would pop the matrix and attribute stacks a second time.
    SavedGlState(const SavedGlState&) = delete;
    SavedGlState& operator=(const SavedGlState&) = delete;

    GLint bound = 0;
};

} // namespace

UploadFloor::UploadFloor(int width, int height, bool withEnginePath)
    : width(width), height(height), withEngine(withEnginePath)
{
}

void UploadFloor::fillPixels(u32* into, u32 pitchInPixels)
{
    // Every pixel written anew each frame, as the trace writes them.
    for (int y = 0; y < height; ++y)
    {
        u32* row = into + size_t(y) * pitchInPixels;
        // Adding frameNumber moves the pattern one pixel to the left with each frame, so an upload
        // never repeats the data of the frame before. With a width of 100, row 2 of frame 5 starts
        // at 205, the value its second pixel had in frame 4.
        const size_t first = size_t(y) * size_t(width) + frameNumber;
        for (int x = 0; x < width; ++x)
            row[x] = 0xFF000000u | u32((first + size_t(x)) * 2654435761u >> 8);
    }
}

double UploadFloor::bareFrame(video::IVideoDriver* driver)
{
    const GLuint texture = glTextures[frameNumber % 2];
    // Filled before the clock starts: making the picture is not part of the upload.
    fillPixels(pixels.data(), u32(width));
    ++frameNumber;
    driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    double ms;
    {
        // This scope ends before endScene, so the engine finds its state restored when it finishes
        // the frame. Saving and restoring both lie outside the timed span.
        const SavedGlState saved;
        const Clock::time_point start = Clock::now();
        glBindTexture(GL_TEXTURE_2D, texture);
        // The format and type together read each u32 as alpha, red, green, blue from the highest
        // byte down. The call has taken its copy of the pixels when it returns, so the next frame
        // may overwrite them.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA_EXT,
                        GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
        drawOverWindow(texture);
        ms = millisecondsBetween(start, Clock::now());
    }
    driver->endScene();
    return ms;
}

double UploadFloor::engineFrame(video::IVideoDriver* driver)
{
    video::ITexture* texture = engineTextures[frameNumber % 2];
    driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    // Stays negative when the lock fails, which tells measureRound to leave the frame out; the
    // scene is still closed and the frame counted.
    double ms = -1.0;
    if (void* locked = texture->lock(video::ETLM_WRITE_ONLY, 0))
    {
        // getPitch gives bytes, fillPixels wants pixels of 4 bytes each.
        fillPixels(static_cast<u32*>(locked), texture->getPitch() / 4);
        // From the unlock to the end of the drawing: the upload stage.
        const Clock::time_point start = Clock::now();
        texture->unlock();
        const core::dimension2du screen = driver->getScreenSize();
        driver->draw2DImage(texture, core::recti(0, 0, s32(screen.Width), s32(screen.Height)),
                            core::recti(0, 0, width, height), nullptr, nullptr, false);
        ms = millisecondsBetween(start, Clock::now());
    }
    ++frameNumber;
    driver->endScene();
    return ms;
}

bool UploadFloor::measureRound(video::IVideoDriver* driver, int frames)
{
    if (!driver || driver->getDriverType() != video::EDT_OPENGL || frames < 1 || width < 1 ||
        height < 1)
        return false;
    // A zero name means the textures are not there yet: true in the first round and again after
    // release.
    if (glTextures[0] == 0)
    {
        const SavedGlState saved;
        glGenTextures(2, glTextures);
        for (GLuint texture : glTextures)
        {
            glBindTexture(GL_TEXTURE_2D, texture);
            // The default minifying filter expects mipmaps, and without them the texture would be
            // incomplete and not be drawn.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            // A null picture only reserves the storage, which glTexSubImage2D needs to exist
            // before it can fill it.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA_EXT,
                         GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
        }
        pixels.assign(size_t(width) * size_t(height), 0u);
    }
    if (withEngine && !engineTextures[0])
    {
        // The flag holds for every texture the driver creates, so its old value is kept and set
        // again after these two.
        const bool mipmaps = driver->getTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS);
        driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
        const core::dimension2du size{u32(width), u32(height)};
        engineTextures[0] = driver->addTexture(size, "upload floor 0", video::ECF_A8R8G8B8);
        engineTextures[1] = driver->addTexture(size, "upload floor 1", video::ECF_A8R8G8B8);
        driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, mipmaps);
    }
    // If either engine texture could not be made, the round still runs and counts, with bare
    // frames alone.
    const bool engine = withEngine && engineTextures[0] && engineTextures[1];

    std::vector<double> bare, throughEngine;
    bare.reserve(size_t(frames));
    throughEngine.reserve(size_t(frames));
    for (int frame = 0; frame < frames; ++frame)
    {
        // The two kinds take turns within one loop, so a slow spell of the machine falls on both
        // and not on one alone.
        bare.push_back(bareFrame(driver));
        if (engine)
        {
            const double ms = engineFrame(driver);
            if (ms >= 0.0)
                throughEngine.push_back(ms);
        }
    }
    // At least one frame has run, so bare is not empty. The engine's list can be empty if every
    // lock failed, and then gets no entry for this round.
    floorRounds.push_back(median(bare));
    if (!throughEngine.empty())
        engineRounds.push_back(median(throughEngine));
    return true;
}

double UploadFloor::floorMs() const
{
    // One disturbed round hardly moves the result: medians of 1.0, 1.2 and 4.0 ms give 1.2.
    return floorRounds.empty() ? -1.0 : median(floorRounds);
}

double UploadFloor::enginePathMs() const
{
    return engineRounds.empty() ? -1.0 : median(engineRounds);
}

void UploadFloor::release(video::IVideoDriver* driver)
{
    if (glTextures[0] != 0)
        glDeleteTextures(2, glTextures);
    // Zero names and null pointers make a second call harmless and let a later measureRound create
    // the textures again. The rounds already measured are kept.
    glTextures[0] = glTextures[1] = 0;
    for (video::ITexture*& texture : engineTextures)
    {
        // Without a driver the engine's textures are only forgotten here, not removed.
        if (texture && driver)
            driver->removeTexture(texture);
        texture = nullptr;
    }
}
