#pragma once
// Where the program's own files are found: in the working folder, as the
// demo has always read them, and where one is not there, beside the
// executable, so that the demo started from any folder (or through a
// symbolic link to it) still finds its data, font and target texture.

#include <string>

// The folder the running executable lies in, links resolved; empty when
// the system does not say.
std::string executableFolder();

// relative as it stands when a regular file is there (from the working
// folder); else the same path under executableFolder() when a regular file
// is there; else relative unchanged, so that the line about the missing
// file names the path the demo looks for first.
std::string findProgramFile(const std::string& relative);
