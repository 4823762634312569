#pragma once
// What a test looks at in a folder it wrote into.

#include <set>
#include <string>

// Every name in folder, hidden ones too.
std::set<std::string> namesIn(const std::string& folder);

// The permission bits of path (07777), 0 when it cannot be looked at.
unsigned modeOf(const std::string& path);
