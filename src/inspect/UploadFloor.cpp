#include "inspect/UploadFloor.h"

#include <chrono>
#include <vector>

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

} // namespace

double rawUploadMedianMs(video::IVideoDriver* driver, int side, int frames)
{
    return rawUploadMedianMs(driver, side, side, frames);
}

double rawUploadMedianMs(video::IVideoDriver* driver, int width, int height, int frames)
{
    if (!driver || driver->getDriverType() != video::EDT_OPENGL || frames < 1 || width < 1 ||
        height < 1)
        return -1.0;
    GLint bound = 0;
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

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA_EXT,
                 GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);

    // Every pixel written anew each frame, as the trace writes them.
    std::vector<u32> pixels(size_t(width) * size_t(height));
    std::vector<double> times;
    times.reserve(size_t(frames));
    for (int frame = 0; frame < frames; ++frame)
    {
        for (size_t p = 0; p < pixels.size(); ++p)
            pixels[p] = 0xFF000000u | u32((p + size_t(frame)) * 2654435761u >> 8);
        driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        const auto start = std::chrono::steady_clock::now();
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA_EXT,
                        GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
        drawOverWindow(texture);
        const auto end = std::chrono::steady_clock::now();
        driver->endScene();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }

    glDeleteTextures(1, &texture);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    return median(times);
}
