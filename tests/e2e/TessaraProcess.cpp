/*
 * Prepares what a run of the demo needs, then starts it and watches its progress. The path
 * functions settle which binary and folders are used, RunFolderCopy builds a working folder that a
 * test can thin out or alter, and start() pairs such a folder with a binary. A frames file links
 * start() to the counting: its path goes into the child's environment, and waitForFrames() polls
 * it through framesPresented().
 */
#include "TessaraProcess.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <sys/utsname.h>
#include <system_error>

#include "FrameCount.h"
#include "TestFolder.h"

namespace fs = std::filesystem;

namespace e2e {

std::string programFolder()
{
    // Lets the same tests judge another build of the program.
    const char* other = std::getenv("TESSARA_E2E_PROGRAM_FOLDER");
    // A variable that is set but empty counts as unset.
    return other && *other ? other : TESSARA_PROGRAM_FOLDER;
}

std::string programPath()
{
    return programFolder() + "/tessara";
}

std::string shotToolPath()
{
    return TESSARA_PROGRAM_FOLDER "/tessara-shot";
}

namespace {

std::string existingFolder(const std::string& path)
{
    // A failure to create the folder is dropped and the path returned all the same.
    std::error_code ignored;
    fs::create_directories(path, ignored);
    return path;
}

} // namespace

std::string loneProgramPath()
{
    // Kept for the life of the test process, so later calls reuse the first call's result.
    static std::string path;
    if (!path.empty())
        return path;
    const std::string folder = existingFolder(testFile("lone-program"));
    const fs::path copy = fs::path(folder) / "tessara";
    std::error_code error;
    // A hard link where the file system allows one, else a copy.
    fs::create_hard_link(programPath(), copy, error);
    // Linking also fails when the name already exists, hence overwrite_existing. If the copy fails
    // too, the program's original path is returned.
    if (error)
        fs::copy_file(programPath(), copy, fs::copy_options::overwrite_existing, error);
    path = error ? programPath() : copy.string();
    return path;
}

std::string shotsFolder()
{
    return existingFolder(TESSARA_E2E_OUTPUT "/e2e-shots");
}

std::string logsFolder()
{
    return testFolder();
}

RunFolderCopy::RunFolderCopy(const std::vector<std::string>& without)
{
    // mkdtemp replaces the six X's in place, so it needs a writable string.
    std::string pattern = testFile("run-XXXXXX");
    if (!mkdtemp(&pattern[0]))
    {
        error_ = "cannot create a temporary folder";
        return;
    }
    // Set before the copying starts, so the destructor also removes a half-made copy.
    path_ = pattern;
    const fs::path source = programFolder();
    std::error_code error;
    fs::copy(source / "data", fs::path(path_) / "data", fs::copy_options::recursive, error);
    if (!error)
        fs::copy_file(source / "target256x256.png", fs::path(path_) / "target256x256.png", error);
    // remove_all returns 0 when nothing was there. That counts as an error, so a mistyped path
    // makes ready() false instead of leaving the file in place.
    for (const std::string& relative : without)
        if (!error && fs::remove_all(fs::path(path_) / relative, error) == 0 && !error)
            error = std::make_error_code(std::errc::no_such_file_or_directory);
    if (error)
        error_ = "cannot prepare a copy of " + source.string() + " in " + path_ + ": " +
                 error.message();
}

RunFolderCopy::~RunFolderCopy()
{
    std::error_code ignored;
    if (!path_.empty())
        fs::remove_all(path_, ignored);
}

TessaraProcess::TessaraProcess(const std::string& name)
    : stdoutPath_(logsFolder() + "/" + name + ".stdout"),
      stderrPath_(logsFolder() + "/" + name + ".stderr"),
      framesPath_(logsFolder() + "/" + name + ".frames")
{
}

bool TessaraProcess::start(const std::string* display, const std::string& folder,
                           const std::vector<std::string>& args, const std::string& program)
{
    // Frames counted by an earlier run under the same name must not count for this one.
    std::remove(framesPath_.c_str());
    const std::string chosen =
        !program.empty() ? program : folder == programFolder() ? programPath() : loneProgramPath();
    return process_.start(chosen, args, folder,
                          withFrameCounter(environmentWith("DISPLAY", display), framesPath_),
                          stdoutPath_, stderrPath_);
}

int TessaraProcess::framesPresented() const
{
    return readFrameCount(framesPath_);
}

bool TessaraProcess::waitForFrames(int count, Milliseconds timeout)
{
    // With 40 frames presented and count 10, the target is 50.
    const int target = framesPresented() + count;
    waitUntil([&] { return framesPresented() >= target || !process_.running(); }, timeout,
              Milliseconds(10));
    // Read afresh, so a program that reached the target and then ended still gives true.
    return framesPresented() >= target;
}

std::vector<std::string> linesNotFromTheEngine(const std::string& output)
{
    utsname system;
    std::string unameLine;
    if (uname(&system) == 0)
        unameLine = std::string(system.sysname) + " " + system.release + " " + system.version +
                    " " + system.machine;
    static const char* const enginePrefixes[] = {"Irrlicht Engine", "Error: Need running XServer",
                                                 "Could not open display"};
    std::vector<std::string> others;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
    {
        // Without the check for empty, a failed uname would make blank lines pass as the engine's.
        bool fromEngine = !unameLine.empty() && line == unameLine;
        for (const char* prefix : enginePrefixes)
            fromEngine = fromEngine || line.rfind(prefix, 0) == 0;
        if (!fromEngine)
            others.push_back(line);
    }
    return others;
}

} // namespace e2e
