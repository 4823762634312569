#pragma once
// Where an output may go. A file the user names is written only where
// nothing is lost but what the user meant to replace: a name not yet taken
// in an existing folder, or an existing regular file that may be written.
// A symbolic link stands for the file it leads to: that file is written and
// the link stays. A folder, a device, a pipe, a read-only file or one of
// the run's own input files is refused, with the reason.

#include <string>
#include <vector>

// The file an output path leads to, once its links are followed.
struct OutputTarget
{
    std::string path;          // the end of the links: where the new file goes
    std::string folder;        // the folder holding it ("." for a bare name)
    std::string name;          // its name in that folder
    bool exists = false;       // an existing regular file stands there
    unsigned mode = 0;         // its permission bits, when it exists
    long long owner = -1, group = -1;  // its owner and group (-1: unknown)
};

// Follows path's links and checks that it may be written (see above) and
// is none of inputs (the same file: the same device and inode). False, with
// a short reason ("is a folder", "No such file or directory", ...), when it
// may not.
bool resolveOutputPath(const std::string& path, const std::vector<std::string>& inputs,
                       OutputTarget& target, std::string& reason);

// True when path is an existing folder; otherwise false with the reason:
// "no such file or folder", "not a folder", "too many levels of symbolic
// links" or the system's own words.
bool checkFolder(const std::string& path, std::string& reason);

// As checkFolder, and the folder takes new files (false with the reason
// when the user may not create files in it).
bool checkWritableFolder(const std::string& path, std::string& reason);

// True when anything at all stands at path: a file, a folder, a device or
// a link, even one that leads nowhere.
bool nameTaken(const std::string& path);
