#pragma once
// An engine file archive of one file whose bytes are already in memory.
// Added to the engine's file system, it answers for that path before the
// disk does, so that an engine call that takes only a path (the GUI
// environment's getFont) reads bytes that were checked instead of opening
// the file again, which may by then hold something else.

#include <vector>
#include <irrlicht.h>

class MemoryFileArchive : public irr::io::IFileArchive
{
public:
    // The archive holds path, with bytes as its contents; bytes must stay
    // unchanged while the archive is in use.
    MemoryFileArchive(irr::io::IFileSystem* files, const irr::io::path& path,
                      const std::vector<irr::u8>& bytes);
    ~MemoryFileArchive() override;
    MemoryFileArchive(const MemoryFileArchive&) = delete;
    MemoryFileArchive& operator=(const MemoryFileArchive&) = delete;

    irr::io::IReadFile* createAndOpenFile(const irr::io::path& filename) override;
    irr::io::IReadFile* createAndOpenFile(irr::u32 index) override;
    const irr::io::IFileList* getFileList() const override;

private:
    irr::io::IFileSystem* files;
    irr::io::IFileList* list;
    irr::io::path path;
    const std::vector<irr::u8>& bytes;
};

// Makes the engine take path from bytes for as long as the object lives.
class ScopedMemoryFile
{
public:
    ScopedMemoryFile(irr::io::IFileSystem* files, const irr::io::path& path,
                     const std::vector<irr::u8>& bytes);
    ~ScopedMemoryFile();
    ScopedMemoryFile(const ScopedMemoryFile&) = delete;
    ScopedMemoryFile& operator=(const ScopedMemoryFile&) = delete;

private:
    irr::io::IFileSystem* files;
    MemoryFileArchive* archive;
};
