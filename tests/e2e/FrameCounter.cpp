// Preloaded into the program under test: counts the frames it presents by
// wrapping glXSwapBuffers, which the engine calls once per endScene, and
// keeps the count as decimal text at the start of the file named by
// TESSARA_FRAME_COUNT_FILE. The test reads it to drive the program frame by
// frame instead of by the clock, which valgrind slows down unpredictably.

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

// GLX's own types, as <GL/glx.h> declares them.
struct _XDisplay;
using GLXDrawable = unsigned long;

namespace {

using SwapBuffers = void (*)(_XDisplay*, GLXDrawable);

unsigned long gFrames = 0;
int gCountFile = -2;  // -2: not opened yet; -1: no file to write

void writeCount()
{
    if (gCountFile == -2)
    {
        const char* path = std::getenv("TESSARA_FRAME_COUNT_FILE");
        gCountFile = path ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    }
    if (gCountFile < 0)
        return;
    // Fixed width, so a shorter count never leaves digits of a longer one.
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%20lu\n", gFrames);
    if (length > 0)
        (void)!pwrite(gCountFile, text, size_t(length), 0);
}

} // namespace

extern "C" void glXSwapBuffers(_XDisplay* display, GLXDrawable drawable)
{
    static const SwapBuffers next = reinterpret_cast<SwapBuffers>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    if (next)
        next(display, drawable);
    ++gFrames;
    writeCount();
}
