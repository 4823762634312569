#pragma once
// The Windows program under wine: one wine prefix shared by all the
// Windows tests (made once, on first use), the environment a run gets, and
// the end of every wine process of the prefix between tests.
//
// A wine prefix has one wineserver and one desktop process, which keep the
// X display of the program that started them: the tests therefore never run
// two wine programs at once (CTest holds them under one resource lock) and
// end the prefix's wineserver before they end their X server.

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Deadline.h"

namespace e2e {
namespace windows {

// The unpacked Windows package (tessara.exe, data/, target256x256.png), or
// the folder named by TESSARA_WINDOWS_PACKAGE when that is set.
std::string packageFolder();
std::string winePrefix();

// Makes the prefix if it is not there yet. Returns an empty string, or what
// went wrong.
std::string preparePrefix();

// Ends every process of the prefix and waits until its wineserver is gone.
void endWine();

// The environment of a run: no DISPLAY but the given one, this prefix, the
// loader's trace of every module load (WINEDEBUG=+pid,+loaddll, on stderr),
// and WINEDLLOVERRIDES. The .NET and HTML engines and the menu builder are
// always disabled; extraOverrides is added to them as it stands, e.g.
// "d3d9=" to make d3d9.dll unavailable.
std::vector<std::string> wineEnvironment(const std::string& display,
                                         const std::string& extraOverrides);

// tessara.exe as a child process, started from the package folder with
// its standard output and error in logsFolder()/name.stdout and .stderr.
class WindowsProgram
{
public:
    explicit WindowsProgram(const std::string& name);

    bool start(const std::string& display, const std::string& extraOverrides = "");

    ChildProcess& process() { return process_; }
    // What the program and the engine wrote.
    std::string standardOutput() const { return readFile(stdoutPath_); }
    // wine's own messages and its loader trace.
    std::string standardError() const { return readFile(stderrPath_); }

private:
    ChildProcess process_;
    std::string stdoutPath_;
    std::string stderrPath_;
};

} // namespace windows
} // namespace e2e
