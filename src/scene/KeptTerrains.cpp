#include "scene/KeptTerrains.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

#include "memory/LargePages.h"
#include "scene/TerrainReread.h"

using namespace irr;

bool stampOfFile(const std::string& path, FileStamp& stamp)
{
    struct stat facts;
    if (::stat(path.c_str(), &facts) != 0 || !S_ISREG(facts.st_mode))
        return false;
    stamp.device = static_cast<unsigned long long>(facts.st_dev);
    stamp.fileNumber = static_cast<unsigned long long>(facts.st_ino);
    stamp.bytes = static_cast<long long>(facts.st_size);
#ifdef _WIN32
    // Whole seconds only, and no file number: a file rewritten at the same
    // size within the second it was read is taken for the one kept.
    stamp.changedSeconds = static_cast<long long>(facts.st_mtime);
    stamp.changedNanoseconds = 0;
#else
    stamp.changedSeconds = static_cast<long long>(facts.st_mtim.tv_sec);
    stamp.changedNanoseconds = static_cast<long long>(facts.st_mtim.tv_nsec);
#endif
    return true;
}

struct KeptTerrains::Kept
{
    ~Kept()
    {
        delete[] stowedCells.block;
        delete stowedTree;
    }

    size_t cellCount() const { return size_t(sizeX) * size_t(sizeY) * size_t(sizeZ); }

    std::string path;
    FileStamp stamp;
    s32 sizeX = 0, sizeY = 0, sizeZ = 0;  // after the crop to whole chunks
    std::vector<video::SColor> filePalette, fileStored;  // as read, before the merge
    u8 renumber[256];                     // the merge that numbered fileCells
    std::unique_ptr<u8[]> fileCells;      // the file's cells, cropped and merged
    bool rereadsFile = false;             // no fileCells: they are read from the VXO file again
    bool stowedAsFiled = false;           // the stowed cells were read from the file again
    // While another terrain is shown: the cells as last shown (their
    // allocation, to be written over) and the tree.
    VoxelObject::CellBlock stowedCells;
    VoxelMapObjectNode* stowedTree = nullptr;
};

namespace {

size_t entryCells(const VoxelObject& terrain)
{
    return size_t(terrain.sizeX) * size_t(terrain.sizeY) * size_t(terrain.sizeZ);
}

} // namespace

KeptTerrains::KeptTerrains(size_t byteBudget_) : byteBudget(byteBudget_) {}

KeptTerrains::~KeptTerrains() = default;

KeptTerrains::Kept* KeptTerrains::find(const std::string& path)
{
    for (const std::unique_ptr<Kept>& entry : kept)
        if (entry->path == path)
            return entry.get();
    return nullptr;
}

size_t KeptTerrains::keptBytes() const
{
    size_t bytes = 0;
    for (const std::unique_ptr<Kept>& entry : kept)
        bytes += entry->cellCount() * ((entry->fileCells ? 1 : 0) +
                                       (entry->stowedCells.block || entry.get() == shown ? 1 : 0));
    return bytes;
}

void KeptTerrains::dropOldest()
{
    while (keptBytes() > byteBudget)
    {
        auto oldest = std::find_if(kept.begin(), kept.end(),
                                   [this](const std::unique_ptr<Kept>& entry) { return entry.get() != shown; });
        if (oldest == kept.end())
            return;
        kept.erase(oldest);
    }
}

bool KeptTerrains::shownIsIntact(const VoxelMapObject& terrain) const
{
    return shown && terrain.cells == shownCells && terrain.sizeX == shown->sizeX &&
           terrain.sizeY == shown->sizeY && terrain.sizeZ == shown->sizeZ;
}

void KeptTerrains::dropAll()
{
    kept.clear();
    shown = nullptr;
    stowedForRead = nullptr;
}

void KeptTerrains::stowShown(VoxelMapObject& terrain)
{
    // Cells put into the terrain by other hands are not the shown map's.
    if (!shownIsIntact(terrain))
        shown = nullptr;
    if (!shown)
        return;
    Kept& entry = *shown;
    shown = nullptr;
    delete entry.stowedTree;
    entry.stowedTree = terrain.releaseTree();
    delete[] entry.stowedCells.block;
    entry.stowedCells = terrain.releaseCells();
    entry.stowedAsFiled = false;
}

void KeptTerrains::refillStowed(Kept& entry, WorkerPool* pool)
{
    // Read again from a VXO file unchanged since, into the memory they
    // were shown in: coming back then only takes them.
    FileStamp now;
    entry.stowedAsFiled = entry.rereadsFile && entry.stowedCells.cells && stampOfFile(entry.path, now) &&
                          now == entry.stamp && putFileCells(entry, entry.stowedCells.cells, pool);
}

KeptTerrains::Kept* KeptTerrains::findCurrent(const std::string& path)
{
    Kept* entry = find(path);
    if (!entry)
        return nullptr;
    FileStamp now;
    if (stampOfFile(path, now) && now == entry->stamp)
        return entry;
    // The file is another one now: what was kept of it is of no use.
    if (entry == shown)
        shown = nullptr;
    kept.erase(std::find_if(kept.begin(), kept.end(),
                            [entry](const std::unique_ptr<Kept>& e) { return e.get() == entry; }));
    return nullptr;
}

bool KeptTerrains::holdsCurrent(const std::string& path, s32& height)
{
    const Kept* entry = findCurrent(path);
    if (entry)
        height = entry->sizeY;
    return entry != nullptr;
}

bool KeptTerrains::putFileCells(const Kept& entry, u8* cells, WorkerPool* pool) const
{
    if (!entry.rereadsFile)
    {
        std::memcpy(cells, entry.fileCells.get(), entry.cellCount());
        return true;
    }
    return rereadVxoCells(entry.path, entry.sizeX, entry.sizeY, entry.sizeZ, s32(entry.filePalette.size()),
                          entry.renumber, cells, pool);
}

bool KeptTerrains::restore(const std::string& path, VoxelMapObject& terrain, VoxelObject* grid,
                           WorkerPool* pool)
{
    Kept* entry = findCurrent(path);
    if (!entry)
        return false;
    const PaletteMergePlan plan = planPaletteMerge(*grid, entry->filePalette.data(), entry->fileStored.data(),
                                                   s32(entry->filePalette.size()));
    if (std::memcmp(plan.renumber, entry->renumber, sizeof plan.renumber) != 0)
        return false;

    // Anything may have written the cells while they were shown: all of
    // them are put back, into memory already in use where there is some,
    // before anything else changes, so that a file that can no longer be
    // read leaves all as it was.
    const bool showsEntry = entry == shown && shownIsIntact(terrain);
    VoxelObject::CellBlock cells =
        showsEntry ? VoxelObject::CellBlock{nullptr, terrain.cells} : entry->stowedCells;
    std::unique_ptr<u8[]> fresh;
    if (!cells.cells)
    {
        // Shown without cells to stow: the file's cells anew.
        fresh.reset(new u8[entry->cellCount()]);
        adviseLargePages(fresh.get(), entry->cellCount());
        cells.block = cells.cells = fresh.get();
    }
    const bool filed = !showsEntry && entry->stowedCells.cells && entry->stowedAsFiled;
    if (!filed && !putFileCells(*entry, cells.cells, pool))
        return false;

    if (!showsEntry)
    {
        Kept* left = shown != entry && shownIsIntact(terrain) ? shown : nullptr;
        stowShown(terrain);
        if (left)
            refillStowed(*left, pool);
        fresh.release();
        terrain.adoptCells(cells, entry->sizeX, entry->sizeY, entry->sizeZ);
        entry->stowedCells = VoxelObject::CellBlock();
        entry->stowedAsFiled = false;
        if (entry->stowedTree)
            terrain.adoptTree(entry->stowedTree);
        else
            terrain.buildTree();
        entry->stowedTree = nullptr;
    }
    else
    {
        // The shown terrain read again: its meshes may show holes.
        terrain.markVolumeChanged();
        if (terrain.root)
            terrain.root->invalidateBox(terrain.root->bounds);
    }

    takeMergedPalette(plan, grid, &terrain);
    shown = entry;
    shownCells = terrain.cells;
    // The latest use goes last.
    auto at = std::find_if(kept.begin(), kept.end(),
                           [entry](const std::unique_ptr<Kept>& e) { return e.get() == entry; });
    std::rotate(at, at + 1, kept.end());
    return true;
}

void KeptTerrains::keepShown(VoxelMapObject& terrain)
{
    stowedForRead = shownIsIntact(terrain) ? shown : nullptr;
    stowShown(terrain);
}

void KeptTerrains::giveBackCells(VoxelMapObject& terrain)
{
    Kept* entry = stowedForRead;
    stowedForRead = nullptr;
    if (!entry)
        return;
    terrain.adoptCells(entry->stowedCells, entry->sizeX, entry->sizeY, entry->sizeZ);
    entry->stowedCells = VoxelObject::CellBlock();
    terrain.adoptTree(entry->stowedTree);
    entry->stowedTree = nullptr;
    shown = entry;
    shownCells = terrain.cells;
}

void KeptTerrains::keepRead(const std::string& path, const FileStamp& stamp, VoxelMapObject& terrain,
                            const std::vector<video::SColor>& filePalette,
                            const std::vector<video::SColor>& fileStored, const PaletteMergePlan& plan,
                            bool cellsFromVxoFile, WorkerPool* pool)
{
    // The map shown before this read is left for good now.
    Kept* left = stowedForRead;
    stowedForRead = nullptr;
    // A terrain cropped to nothing is read (and reported) at every load.
    if (!terrain.cells || entryCells(terrain) == 0)
        return;
    Kept* old = find(path);
    if (old)
    {
        if (old == left)
            left = nullptr;
        if (old == shown)
            shown = nullptr;
        kept.erase(std::find_if(kept.begin(), kept.end(),
                                [old](const std::unique_ptr<Kept>& e) { return e.get() == old; }));
    }
    std::unique_ptr<Kept> entry(new Kept);
    entry->path = path;
    entry->stamp = stamp;
    entry->sizeX = terrain.sizeX;
    entry->sizeY = terrain.sizeY;
    entry->sizeZ = terrain.sizeZ;
    entry->filePalette = filePalette;
    entry->fileStored = fileStored;
    std::memcpy(entry->renumber, plan.renumber, sizeof entry->renumber);
    entry->rereadsFile = cellsFromVxoFile && kVxoCellsRereadable;
    if (!entry->rereadsFile)
    {
        const size_t count = entry->cellCount();
        entry->fileCells.reset(new u8[count]);
        // Touched once here, as the read's own cells: page by page that
        // costs far more than the copy.
        adviseLargePages(entry->fileCells.get(), count);
        std::memcpy(entry->fileCells.get(), terrain.cells, count);
    }
    shown = entry.get();
    shownCells = terrain.cells;
    kept.push_back(std::move(entry));
    if (left)
        refillStowed(*left, pool);
    dropOldest();
}
