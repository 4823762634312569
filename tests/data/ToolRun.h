#pragma once
// Runs a tool of the build as a shell command from the program's folder,
// keeping its standard output and error apart.

#include <string>

struct ToolRun
{
    int status = -1;   // the exit status, -1 when it did not exit
    std::string out, err;
};

ToolRun runTool(const std::string& command);

std::string readWholeFile(const std::string& path);
