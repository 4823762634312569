#pragma once
// Text taken from a file, made fit to stand in a one-line message.

#include <cstddef>
#include <string>

// The most bytes of a file's text that a message repeats.
const size_t kMessageTextLimit = 40;

// The bytes in double quotes, each one outside printable ASCII (a line
// break, an escape, a byte of a multi-byte character) shown as '?', so that
// no file can begin a line of its own or steer the terminal. Text longer
// than kMessageTextLimit is cut there and followed by "..." and its length.
std::string quotedForMessage(const char* bytes, size_t size);
std::string quotedForMessage(const std::string& text);
