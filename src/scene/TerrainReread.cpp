#include "scene/TerrainReread.h"

#include "threads/WorkerPool.h"
#include "voxel/PaletteMerge.h"
#include "voxel/VxoFile.h"

using namespace irr;

#ifdef _WIN32

const bool kVxoCellsRereadable = false;

bool rereadVxoCells(const std::string&, s32, s32, s32, s32, const u8 (&)[256], u8*, WorkerPool*)
{
    return false;
}

#else

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

const bool kVxoCellsRereadable = true;

namespace {

s32 wholeChunks(s32 size)
{
    return size > 0 ? size - size % 16 : 0;
}

// What one read brings in before its cells are renumbered: small enough
// to be renumbered while still in the cache the read left it in.
const size_t kReadPiece = size_t(256) << 10;

// Reads count bytes at offset into out, renumbering them piece by piece
// unless keepsNumbers; what the file lacks (it ends early, or a read
// fails) is 0.
void readOrZero(int file, off_t offset, u8* out, size_t count, bool keepsNumbers,
                const u8 (&renumber)[256])
{
    size_t done = 0;
    while (done < count)
    {
        const ssize_t got =
            ::pread(file, out + done, std::min(kReadPiece, count - done), offset + off_t(done));
        if (got <= 0)
            break;
        if (!keepsNumbers)
            renumberCellValues(out + done, size_t(got), renumber);
        done += size_t(got);
    }
    std::memset(out + done, 0, count - done);
}

struct OpenFile
{
    explicit OpenFile(const std::string& path) : descriptor(::open(path.c_str(), O_RDONLY)) {}
    ~OpenFile()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    int descriptor;
};

} // namespace

bool rereadVxoCells(const std::string& path, s32 sizeX, s32 sizeY, s32 sizeZ, s32 paletteSize,
                    const u8 (&renumber)[256], u8* cells, WorkerPool* pool)
{
    const OpenFile file(path);
    if (file.descriptor < 0)
        return false;
    u8 head[kVxoHeaderBytes];
    const ssize_t headRead = ::pread(file.descriptor, head, sizeof head, 0);
    VxoHeader header;
    if (headRead != ssize_t(sizeof head) || !readVxoHeader(head, sizeof head, header))
        return false;
    if (wholeChunks(header.sizeX) != sizeX || wholeChunks(header.sizeY) != sizeY ||
        wholeChunks(header.sizeZ) != sizeZ || header.paletteSize != paletteSize)
        return false;

    bool keepsNumbers = true;
    for (s32 v = 1; v < 256; ++v)
        keepsNumbers = keepsNumbers && renumber[v] == v;
    const off_t cellsAt = off_t(kVxoHeaderBytes) + off_t(header.paletteSize) * 4;
    const size_t fileLayer = size_t(header.sizeX) * size_t(header.sizeZ);
    const size_t layer = size_t(sizeX) * size_t(sizeZ);
    const auto readLayer = [&](unsigned y, unsigned) {
        u8* out = cells + layer * y;
        const off_t layerAt = cellsAt + off_t(fileLayer * y);
        // Without a crop in x the layer's first sizeZ rows lie in one run.
        if (header.sizeX == sizeX)
            readOrZero(file.descriptor, layerAt, out, layer, keepsNumbers, renumber);
        else
            for (s32 z = 0; z < sizeZ; ++z)
                readOrZero(file.descriptor, layerAt + off_t(size_t(header.sizeX) * size_t(z)),
                           out + size_t(sizeX) * size_t(z), size_t(sizeX), keepsNumbers, renumber);
    };
    if (pool)
        pool->run(unsigned(sizeY), readLayer);
    else
        for (s32 y = 0; y < sizeY; ++y)
            readLayer(unsigned(y), 0);
    return true;
}

#endif
