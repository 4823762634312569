// tessara-shot OUT.png [--wait-ms N] [--timeout-ms T]
//
// On the X display named by DISPLAY, waits up to T ms (default 30000) for
// the "Tessara Demo" window, lets the program run N ms more (default 3000)
// and writes the window's pixels to OUT.png. Exits 0 on success, 1 when no
// window appears in time or the picture cannot be taken or written, 2 on
// bad arguments.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Deadline.h"
#include "Picture.h"
#include "XSession.h"

namespace {

const char* const kUsage = "usage: tessara-shot OUT.png [--wait-ms N] [--timeout-ms T]\n";

bool parseMilliseconds(const char* text, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string outPath;
    long waitMs = 3000;
    long timeoutMs = 30000;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        long* option = arg == "--wait-ms" ? &waitMs : arg == "--timeout-ms" ? &timeoutMs : nullptr;
        if (option)
        {
            if (i + 1 >= argc || !parseMilliseconds(argv[i + 1], *option))
            {
                std::fprintf(stderr, "tessara-shot: %s needs a number of milliseconds\n%s",
                             arg.c_str(), kUsage);
                return 2;
            }
            ++i;
        }
        else if (outPath.empty() && !arg.empty() && arg[0] != '-')
            outPath = arg;
        else
        {
            std::fprintf(stderr, "tessara-shot: unexpected argument '%s'\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }
    if (outPath.empty())
    {
        std::fputs(kUsage, stderr);
        return 2;
    }

    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
    {
        std::fprintf(stderr, "tessara-shot: DISPLAY is not set\n");
        return 1;
    }
    e2e::XSession x(display);
    if (!x.connected())
    {
        std::fprintf(stderr, "tessara-shot: %s\n", x.error().c_str());
        return 1;
    }

    const char* const title = "Tessara Demo";
    const e2e::WindowId window = x.waitForWindow(title, e2e::Milliseconds(timeoutMs));
    if (!window)
    {
        std::fprintf(stderr, "tessara-shot: no window titled \"%s\" appeared on %s within %ld ms\n",
                     title, display, timeoutMs);
        return 1;
    }
    e2e::pause(e2e::Milliseconds(waitMs));

    const e2e::Picture picture = x.grab(window);
    if (picture.empty())
    {
        std::fprintf(stderr, "tessara-shot: the window \"%s\" closed before its picture was taken\n",
                     title);
        return 1;
    }
    if (!e2e::savePng(picture, outPath))
    {
        std::fprintf(stderr, "tessara-shot: cannot write %s\n", outPath.c_str());
        return 1;
    }
    return 0;
}
