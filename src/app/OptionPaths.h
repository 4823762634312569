#pragma once
// The files and folders named on the command line, checked before the
// window opens: a run is refused at once, not after a benchmark of
// minutes, when what it is to read or write is not there or may not be
// written.

#include <string>

#include "app/CommandLine.h"

// True when every path given is usable: --data an existing folder,
// --screenshots an existing folder that takes new files, --csv a path an
// output file may be written to (output/OutputPath.h). A --data folder is
// checked whatever its spelling (--data data too); paths left at their
// defaults are not looked at, so a run without options starts even without
// data/ and names each file it cannot read. On failure error holds one
// line: the option, the path, the reason.
bool checkOptionPaths(const CommandLine& options, std::string& error);
