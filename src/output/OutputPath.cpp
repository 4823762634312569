/*
 * Decides whether an output path may be written and describes the file it leads to.
 * resolveOutputPath follows the links to their end, splits that path into folder and name, then
 * takes one of two ways: a missing file needs only an existing folder, while an existing one must
 * be regular, none of the inputs and writable. Refusals come back as false with a short text in
 * reason. The checks only look at the file system and change nothing in it.
 */
#include "output/OutputPath.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

// The system's words for an error, without a trailing full stop.
std::string systemReason(int error)
{
    return std::strerror(error);
}

// What a failed look at a folder means, in the words the program uses.
std::string folderReason(int error)
{
    switch (error)
    {
    case ENOENT: return "no such file or folder";
    case ENOTDIR: return "not a folder";
#ifdef ELOOP
    case ELOOP: return "too many levels of symbolic links";
#endif
    default: return systemReason(error);
    }
}

bool isSeparator(char c)
{
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

// "a/b/c" into "a/b" and "c"; "c" into "." and "c"; "/c" into "/" and "c".
void splitPath(const std::string& path, std::string& folder, std::string& name)
{
    // Cuts after the last separator, so a path ending in one, such as "a/b/", gives the folder
    // "a/b" and an empty name.
    size_t cut = path.size();
    while (cut > 0 && !isSeparator(path[cut - 1]))
        --cut;
    name = path.substr(cut);
    if (cut == 0)
        folder = ".";
    else if (cut == 1)
        folder = path.substr(0, 1);
    else
        folder = path.substr(0, cut - 1);
}

#ifdef _WIN32

bool sameFile(const std::string& a, const std::string& b)
{
    auto identify = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
        // Asking for no access rights is enough to query a file's identity, and
        // FILE_FLAG_BACKUP_SEMANTICS lets the call open folders too. A path that cannot be opened
        // counts as a different file.
        HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        const bool known = GetFileInformationByHandle(file, &info) != 0;
        CloseHandle(file);
        return known;
    };
    BY_HANDLE_FILE_INFORMATION first, second;
    return identify(a, first) && identify(b, second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

#else

const int kMaxLinks = 40;  // as the kernel follows at most

// Where the link at path leads, taken relative to the link's own folder.
bool followLink(const std::string& path, std::string& next, std::string& reason)
{
    std::vector<char> buffer(256);
    for (;;)
    {
        // readlink neither ends the text with a zero nor reports that it was cut. A result that
        // fills the buffer may be incomplete, so it is read again into one twice the size.
        const ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0)
        {
            reason = systemReason(errno);
            return false;
        }
        if (size_t(length) < buffer.size())
        {
            const std::string to(buffer.data(), size_t(length));
            std::string folder, name;
            splitPath(path, folder, name);
            // A link "out/latest" holding "b.png" leads to "out/b.png"; one holding "/tmp/b.png"
            // is taken as it is. next is assigned last because the caller passes the same string
            // as path and next.
            next = !to.empty() && to[0] == '/' ? to : folder + "/" + to;
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

#endif

} // namespace

bool checkFolder(const std::string& path, std::string& reason)
{
    // stat follows links, so a link to a folder passes as a folder.
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
    {
        reason = folderReason(errno);
        return false;
    }
    if (!S_ISDIR(status.st_mode))
    {
        reason = "not a folder";
        return false;
    }
    return true;
}

bool checkWritableFolder(const std::string& path, std::string& reason)
{
    if (!checkFolder(path, reason))
        return false;
#ifdef _WIN32
    const bool writable = _access(path.c_str(), 2) == 0;
#else
    // Creating a name in a folder takes both write and search permission on it.
    const bool writable = access(path.c_str(), W_OK | X_OK) == 0;
#endif
    if (!writable)
    {
        reason = systemReason(errno);
        return false;
    }
    return true;
}

bool nameTaken(const std::string& path)
{
#ifdef _WIN32
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
#else
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
#endif
}

bool resolveOutputPath(const std::string& path, const std::vector<std::string>& inputs,
                       OutputTarget& target, std::string& reason)
{
    if (path.empty())
    {
        reason = "an empty file name";
        return false;
    }
    // An empty reason serves below as the sign that no check has failed, so text left from an
    // earlier call must go first.
    reason.clear();
    target = OutputTarget();
    target.path = path;
    struct stat status;
#ifdef _WIN32
    const bool found = stat(path.c_str(), &status) == 0;
#else
    bool found = false;
    // lstat looks at the link itself, which lets the loop walk one link at a time. Forty links are
    // followed; if the path then reached is still a link, it is refused.
    for (int links = 0;; ++links)
    {
        found = lstat(target.path.c_str(), &status) == 0;
        if (!found || !S_ISLNK(status.st_mode))
            break;
        if (links == kMaxLinks)
        {
            reason = "too many levels of symbolic links";
            return false;
        }
        if (!followLink(target.path, target.path, reason))
            return false;
    }
#endif
    // errno still comes from the last lookup. ENOENT goes on, as it may simply mean a new file;
    // checkFolder below finds out whether the folder is missing as well.
    if (!found && errno != ENOENT)
    {
        reason = folderReason(errno);  // a folder on the way is missing, a file or a loop
        return false;
    }
    splitPath(target.path, target.folder, target.name);
    if (!found)
    {
        // A new file: its folder must be there to hold it.
        std::string why;
        // "new/" ends up here with an empty name when nothing stands at that path.
        if (target.name.empty())
            reason = "names a folder, not a file";
        else if (!checkFolder(target.folder, why))
            reason = "folder " + target.folder + ": " + why;
        return reason.empty();
    }

    if (S_ISDIR(status.st_mode))
        reason = "is a folder";
    else if (!S_ISREG(status.st_mode))
        reason = "is a device, pipe or socket, not a regular file";
    if (!reason.empty())
        return false;
    // Only an existing target is compared, since a file not yet there cannot be an input. Device
    // and inode are compared rather than names, so another spelling or a hard link is recognised;
    // an input that cannot be looked up matches nothing.
    for (const std::string& input : inputs)
    {
#ifdef _WIN32
        const bool same = sameFile(input, target.path);
#else
        struct stat inputStatus;
        const bool same = stat(input.c_str(), &inputStatus) == 0 &&
                          inputStatus.st_dev == status.st_dev && inputStatus.st_ino == status.st_ino;
#endif
        if (same)
        {
            reason = "is the input file";
            return false;
        }
    }
#ifdef _WIN32
    if (!(status.st_mode & _S_IWRITE))
    {
        reason = "is read-only";
        return false;
    }
#else
    // The write bits first: the superuser may write any file, but a file
    // made read-only was made so on purpose.
    if ((status.st_mode & 0222) == 0)
    {
        reason = "is read-only";
        return false;
    }
    if (access(target.path.c_str(), W_OK) != 0)
    {
        reason = systemReason(errno);
        return false;
    }
    target.owner = status.st_uid;
    target.group = status.st_gid;
#endif
    // Set only after every check has passed, so a refused target never has exists true.
    target.exists = true;
    // Keeps the nine permission bits and drops the file type and special bits: 0100644 becomes
    // 0644.
    target.mode = unsigned(status.st_mode) & 0777u;
    return true;
}
