#include "Wine.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "TessaraProcess.h"

namespace fs = std::filesystem;

namespace e2e {
namespace windows {

namespace {

const Milliseconds kPrefixTimeout(180000);
const Milliseconds kWineEndTimeout(30000);

// No .NET or HTML engine (a new prefix would offer to download them), and
// no menu builder (it writes menu entries and file types into $HOME).
const char* const kAlwaysOverridden = "mscoree,mshtml=;winemenubuilder.exe=d";

bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// This process's environment with this prefix and without the variables
// that each kind of run sets itself.
std::vector<std::string> baseEnvironment()
{
    std::vector<std::string> result;
    for (const std::string& entry : environmentWith("WINEPREFIX", nullptr))
        if (!startsWith(entry, "DISPLAY=") && !startsWith(entry, "WINEDEBUG=") &&
            !startsWith(entry, "WINEDLLOVERRIDES="))
            result.push_back(entry);
    result.push_back("WINEPREFIX=" + winePrefix());
    return result;
}

// The wine tools run without a display and without any trace.
std::vector<std::string> toolEnvironment()
{
    std::vector<std::string> environment = baseEnvironment();
    environment.push_back("WINEDEBUG=-all");
    environment.push_back(std::string("WINEDLLOVERRIDES=") + kAlwaysOverridden);
    return environment;
}

// Runs a wine tool to its end; false when it failed or outlived timeout.
bool runTool(const std::string& tool, const std::vector<std::string>& args,
             const std::string& logPath, Milliseconds timeout)
{
    ChildProcess child;
    if (!child.start(tool, args, "", toolEnvironment(), logPath, logPath))
        return false;
    if (!child.waitForExit(timeout))
    {
        child.stop();
        return false;
    }
    return child.status().exited && child.status().code == 0;
}

} // namespace

std::string packageFolder()
{
    const char* other = std::getenv("TESSARA_WINDOWS_PACKAGE");
    return other && *other ? other : TESSARA_WINDOWS_PACKAGE;
}

std::string winePrefix()
{
    return TESSARA_WINE_PREFIX;
}

std::string preparePrefix()
{
    // system.reg is the last thing a finished wineboot writes; a prefix
    // without it is a leftover of an interrupted run and is made anew.
    const fs::path prefix = winePrefix();
    if (fs::exists(prefix / "system.reg"))
        return "";
    std::error_code ignored;
    fs::remove_all(prefix, ignored);
    const std::string log = logsFolder() + "/wine-prefix.log";
    // wineboot returns before the prefix's services have written
    // everything; the wineserver's end says they are done.
    const bool booted = runTool("wineboot", {"--init"}, log, kPrefixTimeout);
    runTool("wineserver", {"--wait"}, log + ".wait", kPrefixTimeout);
    if (!booted)
    {
        fs::remove_all(prefix, ignored);
        return "could not make the wine prefix " + prefix.string() + " (log: " + log + ")";
    }
    if (!fs::exists(prefix / "system.reg"))
        return "wineboot left no registry in " + prefix.string() + " (log: " + log + ")";
    return "";
}

void endWine()
{
    const std::string log = logsFolder() + "/wineserver-kill.log";
    runTool("wineserver", {"--kill"}, log, kWineEndTimeout);
    runTool("wineserver", {"--wait"}, log + ".wait", kWineEndTimeout);
}

std::vector<std::string> wineEnvironment(const std::string& display,
                                         const std::string& extraOverrides)
{
    std::vector<std::string> environment = baseEnvironment();
    environment.push_back("DISPLAY=" + display);
    environment.push_back("WINEDEBUG=-all,+pid,+loaddll");
    std::string overrides = kAlwaysOverridden;
    if (!extraOverrides.empty())
        overrides += ";" + extraOverrides;
    environment.push_back("WINEDLLOVERRIDES=" + overrides);
    return environment;
}

WindowsProgram::WindowsProgram(const std::string& name)
    : stdoutPath_(logsFolder() + "/" + name + ".stdout"),
      stderrPath_(logsFolder() + "/" + name + ".stderr")
{
}

bool WindowsProgram::start(const std::string& display, const std::string& extraOverrides)
{
    return process_.start("wine", {"tessara.exe"}, packageFolder(),
                          wineEnvironment(display, extraOverrides), stdoutPath_, stderrPath_);
}

} // namespace windows
} // namespace e2e
