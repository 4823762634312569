#pragma once
// Terrains already shown, kept so that coming back to one is quick: the
// cells of its file as read, cropped and merged into the shared palette,
// the memory of its cells as last shown (carved perhaps) and its chunk
// tree. Coming back puts the file's cells over the shown ones, so the
// terrain is again exactly what its file holds: from a copy kept, or, for
// a VXO file, read again from the file into the memory the cells were
// shown in, as the map is left (so no second copy of the cells is made on
// the first visit, and coming back only takes them). A file changed on
// disk since, or a palette merge that would now number the cells
// differently, is read again instead.

#include <memory>
#include <string>
#include <vector>
#include <irrlicht.h>

#include "voxel/PaletteMerge.h"
#include "voxel/VoxelMapObject.h"

// What tells a file's version apart: which file it is (a file written
// anew through a rename is another), its size and its last change.
struct FileStamp
{
    unsigned long long device = 0, fileNumber = 0;
    long long bytes = -1;
    long long changedSeconds = 0, changedNanoseconds = 0;
    bool operator==(const FileStamp& other) const
    {
        return device == other.device && fileNumber == other.fileNumber && bytes == other.bytes &&
               changedSeconds == other.changedSeconds &&
               changedNanoseconds == other.changedNanoseconds;
    }
};

// The stamp of the regular file at path; false when there is none.
bool stampOfFile(const std::string& path, FileStamp& stamp);

class WorkerPool;

class KeptTerrains
{
public:
    // Most bytes of cells kept, shown map included; older maps go first.
    explicit KeptTerrains(size_t byteBudget = size_t(2) << 30);
    ~KeptTerrains();
    KeptTerrains(const KeptTerrains&) = delete;
    KeptTerrains& operator=(const KeptTerrains&) = delete;

    // Whether path is kept from the file's present version; height is then
    // its height in cells.
    bool holdsCurrent(const std::string& path, irr::s32& height);

    // Puts the kept terrain of path into terrain with its palette merged
    // into grid's, its tree and its cells as the file holds them, when path
    // was kept from the same file version and the merge numbers its cells
    // as before. The terrain shown until now is kept for a later return.
    // False, with nothing changed, when the file must be read. Cells read
    // again from a VXO file are read by the threads of pool, when given.
    bool restore(const std::string& path, VoxelMapObject& terrain, VoxelObject* grid,
                 WorkerPool* pool = nullptr);

    // Before terrain is read from a file anew: takes the shown terrain's
    // cells and tree into keeping (terrain then has no cells or tree).
    // giveBackCells undoes it after a failed read.
    void keepShown(VoxelMapObject& terrain);
    void giveBackCells(VoxelMapObject& terrain);

    // After terrain was read from path (whose stamp, taken before the read,
    // is stamp), its tree built and its palette merged into grid's with
    // plan: keeps what gives its cells back (a copy of them, or with
    // cellsFromVxoFile, a terrain read as VXO, nothing: the file is read
    // again), and the palette it had as read (filePalette, fileStored), as
    // the shown map. The map shown before the read, when kept, has its
    // cells read again from its file then (by the threads of pool).
    void keepRead(const std::string& path, const FileStamp& stamp, VoxelMapObject& terrain,
                  const std::vector<irr::video::SColor>& filePalette,
                  const std::vector<irr::video::SColor>& fileStored, const PaletteMergePlan& plan,
                  bool cellsFromVxoFile = false, WorkerPool* pool = nullptr);

    // Forgets every kept terrain.
    void dropAll();

    size_t keptCount() const { return kept.size(); }

private:
    struct Kept;
    Kept* find(const std::string& path);
    // Writes the file's cells of entry (cropped and merged) into cells.
    bool putFileCells(const Kept& entry, irr::u8* cells, WorkerPool* pool) const;
    // A map left: its stowed cells read again from its unchanged VXO file.
    void refillStowed(Kept& entry, WorkerPool* pool);
    // The entry of path when it was kept from the file's present version;
    // an entry of another version is dropped.
    Kept* findCurrent(const std::string& path);
    // Gives the shown terrain's cells and tree to its entry.
    void stowShown(VoxelMapObject& terrain);
    void dropOldest();
    size_t keptBytes() const;

    std::vector<std::unique_ptr<Kept>> kept;  // oldest use first
    Kept* shown = nullptr;  // the entry whose terrain the object holds, if any
    const irr::u8* shownCells = nullptr;  // the terrain's cells when shown was put there
    // Whether the terrain still holds shown's cells, as put there.
    bool shownIsIntact(const VoxelMapObject& terrain) const;
    size_t byteBudget;
    // The entry keepShown stowed the shown terrain in, until the read that
    // follows is through.
    Kept* stowedForRead = nullptr;
};
