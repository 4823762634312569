#include "app/GlPictureDraw.h"

#ifdef _WIN32
#include <windows.h>
#endif
#include <GL/gl.h>

// Past OpenGL 1.1, where the Windows headers stop.
#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif
#ifndef GL_ACTIVE_TEXTURE
#define GL_ACTIVE_TEXTURE 0x84E0
#endif
#ifndef GL_TEXTURE0
#define GL_TEXTURE0 0x84C0
#endif

using namespace irr;

namespace {

bool firstUnitActive()
{
    // A GL of one texture unit knows no active unit and leaves the value.
    GLint active = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    return active == GL_TEXTURE0;
}

} // namespace

unsigned boundGlTextureName(video::IVideoDriver* driver, const core::dimension2du& size)
{
    if (!driver || driver->getDriverType() != video::EDT_OPENGL || !firstUnitActive())
        return 0;
    GLint bound = 0, wide = 0, high = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &wide);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &high);
    if (bound <= 0 || wide != GLint(size.Width) || high != GLint(size.Height))
        return 0;
    return unsigned(bound);
}

bool drawGlPicture(unsigned name, const core::dimension2du& textureSize,
                   const core::dimension2du& source, const core::dimension2du& screen)
{
    if (name == 0 || textureSize.Width == 0 || textureSize.Height == 0 || !firstUnitActive())
        return false;
    // The texture state is saved by hand: the GL's own save and restore of
    // it covers every texture unit and costs the software GL more than the
    // drawing saves.
    GLint bound = 0, environment = GL_MODULATE;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &environment);
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT | GL_POLYGON_BIT |
                 GL_TRANSFORM_BIT | GL_VIEWPORT_BIT | GL_CURRENT_BIT);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    // The engine's 2D projection: pixels, y down, and its 3/8 pixel shift.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, double(screen.Width), double(screen.Height), 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(0.375f, 0.375f, 0.0f);
    glViewport(0, 0, GLsizei(screen.Width), GLsizei(screen.Height));

    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, GLuint(name));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

    // Texture coordinates as the engine works them out from the source
    // rectangle, row 0 at the top.
    const f32 right = f32(source.Width) * (1.0f / f32(textureSize.Width));
    const f32 bottom = f32(source.Height) * (1.0f / f32(textureSize.Height));
    const f32 wide = f32(screen.Width), high = f32(screen.Height);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(right, 0.0f);
    glVertex2f(wide, 0.0f);
    glTexCoord2f(right, bottom);
    glVertex2f(wide, high);
    glTexCoord2f(0.0f, bottom);
    glVertex2f(0.0f, high);
    glEnd();

    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glPopAttrib();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, environment);
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    return true;
}
