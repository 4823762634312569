/*
 * Runs a shell command to its end and hands back its exit status and both output streams. Standard
 * output comes through a pipe, standard error through a file that is read back and then removed.
 */
#include "ToolRun.h"
#include "TestFolder.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

std::string readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ToolRun runTool(const std::string& command)
{
    ToolRun run;
    // One file per test process: CTest runs the tests side by side.
    const std::string errPath = testFile("tool_run_stderr.txt");
    // The redirection is appended to the text, so in a pipeline it catches the errors of the last
    // command only.
    FILE* pipe = popen((command + " 2>" + errPath).c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, got);
    // pclose waits for the shell to end, so the error file is read after the command has finished.
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.err = readWholeFile(errPath);
    std::remove(errPath.c_str());
    return run;
}
