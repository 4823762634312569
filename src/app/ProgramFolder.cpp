/*
 * Finds a file by its relative path, first as it stands, from the working directory, then beside
 * the executable. When neither is a regular file the relative path is returned unchanged, so a
 * result does not prove that the file exists.
 */
#include "app/ProgramFolder.h"

#include "voxel/DataFile.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <climits>
#include <unistd.h>
#endif

namespace {

// The executable's own path, or empty.
std::string executablePath()
{
#ifdef _WIN32
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, DWORD(sizeof path));
    // A path cut at the buffer's end is no path.
    if (length == 0 || length >= sizeof path)
        return {};
    return std::string(path, length);
#else
    char path[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the length. A length equal
    // to the buffer's size may mean a cut path and is refused.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || size_t(length) >= sizeof path)
        return {};
    return std::string(path, size_t(length));
#endif
}

} // namespace

std::string executableFolder()
{
    const std::string path = executablePath();
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string findProgramFile(const std::string& relative)
{
    if (probeDataFile(relative.c_str()) == DataFileKind::Regular)
        return relative;
    const std::string folder = executableFolder();
    if (folder.empty())
        return relative;
    const std::string beside = folder + "/" + relative;
    return probeDataFile(beside.c_str()) == DataFileKind::Regular ? beside : relative;
}
