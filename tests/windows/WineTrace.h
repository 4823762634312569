#pragma once
// Reading what a run under wine left behind: the engine's own log on
// standard output, and wine's loader trace (WINEDEBUG=+pid,+loaddll) on
// standard error. Together they tell which video driver the engine chose
// without the program printing anything of its own.

#include <set>
#include <string>
#include <vector>

namespace e2e {
namespace windows {

// The engine's "Using renderer: ..." lines, in order, without the prefix:
// "Direct3D 9.0", "OpenGL 4.5", ... The engine writes one whenever it
// starts to create a driver, also for one that then fails.
std::vector<std::string> renderersTried(const std::string& engineLog);

// True when the engine logged that it could not create the Direct3D 9
// driver (and so went on to the next in the program's list).
bool direct3D9Failed(const std::string& engineLog);

// The modules (lower-case file names such as "d3d9.dll") that the loader
// trace shows loaded into the process that loaded the program file
// program (such as "tessara.exe"). wine's own service processes write to
// the same trace and are left out. Empty when the program never loaded.
std::set<std::string> modulesLoadedWith(const std::string& loaderTrace,
                                        const std::string& program);

} // namespace windows
} // namespace e2e
