#include "output/OutputFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "output/OutputPath.h"

namespace {

// The temporary file's name: hidden, and short enough beside a name at
// the system's length limit (255 bytes): at most kKeptBytes of the name
// are kept, cut where no UTF-8 character is split.
const size_t kKeptBytes = 64;

std::string temporaryStem(const OutputTarget& target)
{
    size_t kept = std::min(target.name.size(), kKeptBytes);
    while (kept > 0 && kept < target.name.size() && (static_cast<unsigned char>(target.name[kept]) & 0xC0) == 0x80)
        --kept;
    return target.folder + "/." + target.name.substr(0, kept) + ".tmp";
}

std::string systemReason(int error)
{
    return std::strerror(error);
}

#ifdef _WIN32

std::string windowsReason(DWORD error)
{
    char text[256] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        error, 0, text, sizeof text, nullptr);
    std::string reason(text, length);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.'))
        reason.pop_back();
    return reason.empty() ? "error " + std::to_string(error) : reason;
}

// A new file of a name no one else holds, opened for writing.
int createTemporary(const OutputTarget& target, std::string& temporary)
{
    const std::string stem = temporaryStem(target) + std::to_string(GetCurrentProcessId()) + "-";
    for (unsigned attempt = 0; attempt < 1000; ++attempt)
    {
        temporary = stem + std::to_string(GetTickCount() + attempt);
        const int file = _open(temporary.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                               _S_IREAD | _S_IWRITE);
        if (file >= 0 || errno != EEXIST)
            return file;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int file, const OutputBytes& part)
{
    const char* bytes = static_cast<const char*>(part.data);
    size_t left = part.size;
    while (left > 0)
    {
        const unsigned chunk = unsigned(std::min<size_t>(left, 1u << 30));
        const int written = _write(file, bytes, chunk);
        if (written <= 0)
            return false;
        bytes += written;
        left -= size_t(written);
    }
    return true;
}

bool finishFile(int file, const OutputTarget&)
{
    const bool flushed = _commit(file) == 0;
    const int error = errno;
    const bool closed = _close(file) == 0;
    if (!flushed)
        errno = error;
    return flushed && closed;
}

bool putInPlace(const std::string& temporary, const OutputTarget& target, bool newFileOnly,
                std::string& reason, bool& taken)
{
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (newFileOnly ? 0 : MOVEFILE_REPLACE_EXISTING);
    if (MoveFileExA(temporary.c_str(), target.path.c_str(), flags))
        return true;
    const DWORD error = GetLastError();
    taken = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
    reason = taken ? "already exists" : windowsReason(error);
    return false;
}

#else

mode_t currentUmask()
{
    // Read by setting it: the program's other threads create no files.
    const mode_t mask = umask(022);
    umask(mask);
    return mask;
}

int createTemporary(const OutputTarget& target, std::string& temporary)
{
    std::string pattern = temporaryStem(target) + "XXXXXX";
    const int file = mkstemp(&pattern[0]);
    temporary = pattern;
    return file;
}

bool writeAll(int file, const OutputBytes& part)
{
    const char* bytes = static_cast<const char*>(part.data);
    size_t left = part.size;
    while (left > 0)
    {
        const ssize_t written = write(file, bytes, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        left -= size_t(written);
    }
    return true;
}

// The mode a new file would get, or the replaced file's mode and owner,
// then the bytes on the disk before the name points at them.
bool finishFile(int file, const OutputTarget& target)
{
    bool done = true;
    if (target.exists)
    {
        // Only the superuser may give a file away; anyone may keep a group
        // of their own. A file that stays the writer's is what a rename
        // over it gives anyway.
        if (fchown(file, uid_t(target.owner), gid_t(target.group)) != 0 &&
            fchown(file, uid_t(-1), gid_t(target.group)) != 0)
        {
        }
        done = fchmod(file, mode_t(target.mode)) == 0;
    }
    else
        done = fchmod(file, 0644 & ~currentUmask()) == 0;
    done = done && fsync(file) == 0;
    const int error = errno;
    const bool closed = close(file) == 0;
    if (!done)
        errno = error;
    return done && closed;
}

bool putInPlace(const std::string& temporary, const OutputTarget& target, bool newFileOnly,
                std::string& reason, bool& taken)
{
    if (newFileOnly)
    {
        // A hard link never replaces a name; where the file system has
        // none, the name is checked just before the rename.
        if (link(temporary.c_str(), target.path.c_str()) == 0)
        {
            unlink(temporary.c_str());
            return true;
        }
        taken = errno == EEXIST || nameTaken(target.path);
        if (taken)
        {
            reason = "already exists";
            return false;
        }
    }
    else
    {
        // Whatever came to stand at the path since it was checked.
        struct stat status;
        if (lstat(target.path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        {
            reason = S_ISDIR(status.st_mode) ? "is a folder" : "is no longer a regular file";
            return false;
        }
    }
    if (rename(temporary.c_str(), target.path.c_str()) == 0)
        return true;
    reason = systemReason(errno);
    return false;
}

#endif

void removeFile(const std::string& path)
{
    std::remove(path.c_str());
}

} // namespace

bool writeOutputFile(const std::string& path, const std::vector<OutputBytes>& parts,
                     const OutputRules& rules, std::string& reason, bool* nameWasTaken)
{
    bool taken = false;
    if (nameWasTaken)
        *nameWasTaken = false;
    if (rules.newFileOnly && nameTaken(path))
    {
        reason = "already exists";
        if (nameWasTaken)
            *nameWasTaken = true;
        return false;
    }
    OutputTarget target;
    if (!resolveOutputPath(path, rules.inputs, target, reason))
        return false;

    std::string temporary;
    const int file = createTemporary(target, temporary);
    if (file < 0)
    {
        reason = systemReason(errno);
        return false;
    }
    bool written = true;
    for (const OutputBytes& part : parts)
        written = written && writeAll(file, part);
    const int writeError = errno;
    const bool finished = finishFile(file, target);
    if (!written || !finished)
    {
        reason = systemReason(written ? errno : writeError);
        removeFile(temporary);
        return false;
    }
    if (!putInPlace(temporary, target, rules.newFileOnly, reason, taken))
    {
        removeFile(temporary);
        if (nameWasTaken)
            *nameWasTaken = taken;
        return false;
    }
    return true;
}
