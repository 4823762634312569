#pragma once
// Names for files the program makes on a key (screenshots, saved worlds):
// "tessara-YYYYMMDD-HHMMSS" after the local time, with "-N" when a file of
// that name stands already, so that nothing is ever written over.

#include <ctime>
#include <string>
#include <vector>

// The local time now.
std::tm localTimeNow();

// "tessara-YYYYMMDD-HHMMSS" for that time, "-N" after it when suffix N > 0,
// then extension (".png", ".vxo", ...).
std::string stampedName(const std::tm& localTime, int suffix, const std::string& extension);

// folder/tessara-YYYYMMDD-HHMMSS[-N], without an extension, with the first
// suffix (none, then -1, -2, ...) for which the name with every one of
// extensions names nothing yet: no file, folder or link. Files written
// together under one stem so keep one stem.
std::string freeStampedStem(const std::string& folder, const std::tm& localTime,
                            const std::vector<std::string>& extensions);
