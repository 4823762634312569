/*
 * Reads folder names and permission bits straight from the file system.
 */
#include "FileFacts.h"

#include <sys/stat.h>

#include <filesystem>

std::set<std::string> namesIn(const std::string& folder)
{
    std::set<std::string> names;
    // The iterator leaves out "." and "..", and throws when folder cannot be opened.
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

unsigned modeOf(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? unsigned(status.st_mode) & 07777u : 0u;
}
