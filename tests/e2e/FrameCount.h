#pragma once
// The frames a program under test has presented, as the preloaded frame
// counter (FrameCounter.cpp) keeps them in a file: tests wait for frames,
// not for a time, where they need the program to have drawn.

#include <string>
#include <vector>

namespace e2e {

// environment with the entries that preload the frame counter into the
// program and have it keep its count in countFile.
std::vector<std::string> withFrameCounter(std::vector<std::string> environment,
                                          const std::string& countFile);

// The count in countFile: 0 before the first frame or without the file.
int readFrameCount(const std::string& countFile);

} // namespace e2e
