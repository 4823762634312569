#include "voxel/DataFile.h"
#include "memory/LargePages.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include <sys/stat.h>
#ifdef _WIN32
#include <direct.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

std::string workingFolder()
{
    char buffer[4096];
#ifdef _WIN32
    const char* folder = _getcwd(buffer, int(sizeof buffer));
#else
    const char* folder = getcwd(buffer, sizeof buffer);
#endif
    return folder ? std::string(folder) : std::string("(unknown)");
}

struct Opened
{
    FILE* stream = nullptr;
    DataFileKind kind = DataFileKind::Missing;
    int error = 0;  // errno of a failed open, for a missing file
};

#ifdef _WIN32
// Windows has no named pipes in the file system's namespace a path can
// reach by accident; a directory or a device is told by its mode.
Opened openRegular(const char* path)
{
    Opened result;
    struct _stat64 info;
    if (_stat64(path, &info) != 0)
    {
        result.error = errno;
        return result;
    }
    if ((info.st_mode & _S_IFMT) != _S_IFREG)
    {
        result.kind = DataFileKind::NotRegular;
        return result;
    }
    result.stream = std::fopen(path, "rb");
    if (!result.stream)
        result.error = errno;
    else
        result.kind = DataFileKind::Regular;
    return result;
}
#else
// Opened without blocking (a named pipe with no writer would block a plain
// open), then checked on the open descriptor itself, so that nothing can
// swap the file between the check and the read.
Opened openRegular(const char* path)
{
    Opened result;
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
    {
        result.error = errno;
        return result;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        close(fd);
        result.kind = DataFileKind::NotRegular;
        return result;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1)
    {
        result.error = errno;
        close(fd);
        return result;
    }
    result.stream = fdopen(fd, "rb");
    if (!result.stream)
    {
        result.error = errno;
        close(fd);
        return result;
    }
    result.kind = DataFileKind::Regular;
    return result;
}
#endif

} // namespace

FILE* openRegularFile(const char* path, DataFileKind* kind)
{
    const Opened opened = openRegular(path);
    if (kind)
        *kind = opened.kind;
    return opened.stream;
}

DataFileKind probeDataFile(const char* path)
{
    const Opened opened = openRegular(path);
    if (opened.stream)
        std::fclose(opened.stream);
    return opened.kind;
}

FILE* openDataFile(const char* path)
{
    const Opened opened = openRegular(path);
    if (opened.stream)
        return opened.stream;
    printMessageLine("invalid file");
    reportUnusableFile(path, opened.kind == DataFileKind::NotRegular
                                 ? "not a regular file"
                                 : std::strerror(opened.error));
    return nullptr;
}

StreamBytes readStreamBytes(FILE* stream, const unsigned char* head, size_t headSize,
                            size_t capacity, size_t alignAt)
{
    // The block is not cleared: only what was read is used.
    StreamBytes read;
    read.block.reset(new unsigned char[capacity + kStreamBytesAlignment]);
    const std::uintptr_t at = std::uintptr_t(read.block.get()) + alignAt;
    const size_t lead = (kStreamBytesAlignment - at % kStreamBytesAlignment) % kStreamBytesAlignment;
    read.bytes = read.block.get() + lead;
    adviseLargePages(read.block.get(), capacity + kStreamBytesAlignment);
    read.size = std::min(headSize, capacity);
    std::memcpy(read.bytes, head, read.size);
    read.size += std::fread(read.bytes + read.size, 1, capacity - read.size, stream);
    return read;
}

void reportUnusableFile(const char* path, const char* why)
{
    std::fprintf(stderr, "tessara: cannot use %s: %s (working folder %s)\n", path, why,
                 workingFolder().c_str());
    std::fflush(stderr);
}

void printMessageLine(const char* text)
{
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
