#pragma once
// The demo program as a child process: run from its folder (or a trimmed
// copy of it), on a given X display or none, with its output in log files.

#include <string>
#include <vector>

#include "ChildProcess.h"

namespace e2e {

// Where the build left the program with its data/ and target texture, or
// the folder named by TESSARA_E2E_PROGRAM_FOLDER when that is set.
std::string programFolder();
std::string programPath();
// The same program as a file of its own in a folder with nothing else: run
// from it the program finds no data beside itself, only in the working
// folder.
std::string loneProgramPath();
// The screenshot tool, always the one this build made.
std::string shotToolPath();
// Where the end-to-end tests leave the pictures they judged, named after
// the test, for a person to look at; no test reads them back.
std::string shotsFolder();
// Where the programs' output and every file a test reads back go: this
// test process's own folder (TestFolder.h).
std::string logsFolder();

// A temporary copy of the program's data files (data/ and the target
// texture) in logsFolder(), minus the given paths relative to the folder;
// removed again when it goes away.
class RunFolderCopy
{
public:
    explicit RunFolderCopy(const std::vector<std::string>& without);
    ~RunFolderCopy();
    RunFolderCopy(const RunFolderCopy&) = delete;
    RunFolderCopy& operator=(const RunFolderCopy&) = delete;

    bool ready() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string error_;
};

class TessaraProcess
{
public:
    // name labels the log files: logsFolder()/name.stdout, .stderr and
    // .frames.
    explicit TessaraProcess(const std::string& name);

    // Starts the program in folder with DISPLAY set to display, or unset
    // when display is null, with the given command-line arguments and the
    // frame counter preloaded. The program is the one given, else the
    // build's own when folder is its folder, else loneProgramPath(): a run
    // from another folder then sees only what that folder holds.
    bool start(const std::string* display, const std::string& folder = programFolder(),
               const std::vector<std::string>& args = {}, const std::string& program = "");

    // The frames the program has presented so far.
    int framesPresented() const;
    // Waits until count more frames than now have been presented (true), or
    // the program has ended or timeout passed (false).
    bool waitForFrames(int count, Milliseconds timeout);

    ChildProcess& process() { return process_; }
    std::string standardOutput() const { return readFile(stdoutPath_); }
    std::string standardError() const { return readFile(stderrPath_); }
    const std::string& stdoutPath() const { return stdoutPath_; }
    const std::string& stderrPath() const { return stderrPath_; }

private:
    ChildProcess process_;
    std::string stdoutPath_;
    std::string stderrPath_;
    std::string framesPath_;
};

// The lines the engine itself writes when it starts without a display
// ("Irrlicht Engine version ...", the system's uname line, "Error: Need
// running XServer ...", "Could not open display..."): anything else in
// output is the program's own. Returns those other lines.
std::vector<std::string> linesNotFromTheEngine(const std::string& output);

} // namespace e2e
