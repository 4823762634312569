#pragma once
// Opening the demo's data files, and the lines it prints about them.
//
// Only a regular file is opened: a named pipe would block the program in
// open() for good, and a directory or a device holds no data. Every
// message line is flushed as it is written, so that a log fed through a
// pipe shows it at once and keeps it if the program is killed.

#include <cstddef>
#include <cstdio>
#include <memory>

enum class DataFileKind
{
    Regular,     // a regular file that could be opened for reading
    Missing,     // nothing at that path (or it cannot be reached)
    NotRegular,  // a directory, a named pipe, a device, a socket
};

// What the path names; a path that cannot be opened for reading counts as
// missing. Never blocks, whatever the path names.
DataFileKind probeDataFile(const char* path);

// Opens the regular file at path for reading in binary mode, silently;
// null otherwise, with kind (when given) saying why.
FILE* openRegularFile(const char* path, DataFileKind* kind);

// Opens the regular file at path (taken as given, relative to the working
// folder) for reading in binary mode. Anything else prints "invalid file"
// on standard output and one line on standard error naming the path tried
// and the working folder; null is returned.
FILE* openDataFile(const char* path);

// The bytes of a stream, read into memory.
struct StreamBytes
{
    std::unique_ptr<unsigned char[]> block;  // from new[]; bytes lie inside it
    unsigned char* bytes = nullptr;          // room for the capacity asked for
    size_t size = 0;                         // bytes read
};

// Byte alignAt of what is read lands on this boundary.
const size_t kStreamBytesAlignment = 64;

// The first headSize bytes, read from the stream before, followed by what
// the stream holds up to capacity bytes in all: fewer when it ends (or a
// read fails) first. Does not close the stream.
StreamBytes readStreamBytes(FILE* stream, const unsigned char* head, size_t headSize,
                            size_t capacity, size_t alignAt);

// Writes the line that says why a file is unusable to standard error:
// "tessara: cannot use PATH: WHY (working folder FOLDER)".
void reportUnusableFile(const char* path, const char* why);

// Writes text and a newline to standard output and flushes it.
void printMessageLine(const char* text);
