/*
 * Extracts the renderers tried, a Direct3D 9 failure and the modules of one process from the text
 * a wine run leaves behind. The engine log is matched by how its lines begin, while loader lines
 * are first parsed into a process id and a module name. Nothing is kept between calls; each one
 * scans its whole text again.
 */
#include "WineTrace.h"

#include <cctype>
#include <sstream>

namespace e2e {
namespace windows {

namespace {

std::string lowerCase(std::string text)
{
    // The cast matters because tolower is undefined for negative values, which a plain char above
    // 127 can have.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// One line of the trace, such as
//   0020:0024:trace:loaddll:build_module Loaded L"C:\\windows\\system32\\d3d9.dll" at ...: builtin
// The first field is the process id; the path is written with its
// backslashes escaped.
struct ModuleLoad
{
    std::string process;
    std::string module;  // file name, lower case
};

bool parseLoad(const std::string& line, ModuleLoad& load)
{
    if (line.find(":loaddll:") == std::string::npos)
        return false;
    const std::string marker = "Loaded L\"";
    const size_t start = line.find(marker);
    const size_t colon = line.find(':');
    // An empty process id is refused because modulesLoadedWith uses an empty id to mean that the
    // program was not found.
    if (start == std::string::npos || colon == std::string::npos || colon == 0)
        return false;
    const size_t pathStart = start + marker.size();
    const size_t pathEnd = line.find('"', pathStart);
    if (pathEnd == std::string::npos)
        return false;
    const std::string path = line.substr(pathStart, pathEnd - pathStart);
    // Only the part after the last separator is kept, so the doubled backslashes need no
    // unescaping. The sample line above gives process 0020 and module d3d9.dll.
    const size_t slash = path.find_last_of("\\/");
    load.process = line.substr(0, colon);
    load.module = lowerCase(slash == std::string::npos ? path : path.substr(slash + 1));
    return !load.module.empty();
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        // getline removes only the newline; a carriage return left behind would end up in the
        // renderer names and break comparisons with them.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        result.push_back(line);
    }
    return result;
}

} // namespace

std::vector<std::string> renderersTried(const std::string& engineLog)
{
    const std::string prefix = "Using renderer: ";
    std::vector<std::string> renderers;
    // With position 0, rfind tests only the start of the line, so the same words further along
    // don't count.
    for (const std::string& line : lines(engineLog))
        if (line.rfind(prefix, 0) == 0)
            renderers.push_back(line.substr(prefix.size()));
    return renderers;
}

bool direct3D9Failed(const std::string& engineLog)
{
    for (const std::string& line : lines(engineLog))
        if (line.rfind("Could not create DIRECT3D9 Driver", 0) == 0)
            return true;
    return false;
}

std::set<std::string> modulesLoadedWith(const std::string& loaderTrace,
                                        const std::string& program)
{
    const std::string wanted = lowerCase(program);
    std::vector<ModuleLoad> loads;
    std::string process;
    for (const std::string& line : lines(loaderTrace))
    {
        ModuleLoad load;
        if (!parseLoad(line, load))
            continue;
        if (process.empty() && load.module == wanted)
            process = load.process;
        // Every load is kept until the end, since modules may be listed before the program file
        // that identifies their process. If 0020 loads a.dll, 0024 loads b.dll and 0020 then loads
        // tessara.exe, the result is a.dll and tessara.exe. The first process to load the program
        // wins; a later one with another id is ignored.
        loads.push_back(load);
    }
    std::set<std::string> modules;
    if (process.empty())
        return modules;
    for (const ModuleLoad& load : loads)
        if (load.process == process)
            modules.insert(load.module);
    return modules;
}

} // namespace windows
} // namespace e2e
