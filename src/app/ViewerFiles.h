#pragma once
// The files the viewer steps through with PageUp and PageDown: those given
// on the command line when there are several, else the .vox and .vxo files
// of the given file's folder, in name order (byte by byte).

#include <cstddef>
#include <string>
#include <vector>

struct ViewerFiles
{
    std::vector<std::string> paths;  // never empty once made
    size_t current = 0;              // the one shown
};

// The files for the viewer opened on given (at least one path). A folder
// that cannot be listed gives the one file alone.
ViewerFiles viewerFilesFor(const std::vector<std::string>& given);

// The index by steps from current among count files, round at both ends.
size_t steppedIndex(size_t current, size_t count, int by);
