#include "app/MemoryFileArchive.h"

using namespace irr;

MemoryFileArchive::MemoryFileArchive(io::IFileSystem* files, const io::path& path,
                                     const std::vector<u8>& bytes)
    : files(files), list(files->createEmptyFileList("", false, false)), path(path), bytes(bytes)
{
    list->addItem(path, 0, u32(bytes.size()), false);
    list->sort();
}

MemoryFileArchive::~MemoryFileArchive()
{
    list->drop();
}

io::IReadFile* MemoryFileArchive::createAndOpenFile(const io::path& filename)
{
    return list->findFile(filename) == 0 ? createAndOpenFile(0u) : nullptr;
}

io::IReadFile* MemoryFileArchive::createAndOpenFile(u32 index)
{
    // The engine's memory file does not write to the memory it reads.
    if (index != 0 || bytes.size() > size_t(0x7FFFFFFF))
        return nullptr;
    return files->createMemoryReadFile(const_cast<u8*>(bytes.data()), s32(bytes.size()), path, false);
}

const io::IFileList* MemoryFileArchive::getFileList() const
{
    return list;
}

ScopedMemoryFile::ScopedMemoryFile(io::IFileSystem* files, const io::path& path,
                                   const std::vector<u8>& bytes)
    : files(files), archive(new MemoryFileArchive(files, path, bytes))
{
    // The file system takes over the reference it is given and drops it
    // when the archive is removed; the object keeps one of its own.
    archive->grab();
    if (!files->addFileArchive(archive))
        archive->drop();
}

ScopedMemoryFile::~ScopedMemoryFile()
{
    files->removeFileArchive(archive);
    archive->drop();
}
