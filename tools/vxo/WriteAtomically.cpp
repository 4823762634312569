#include "VxoTool.h"

#include <cstdio>

#include "VxoWriter.h"

using namespace irr;

namespace {

// Writes the parts in order to path + ".partial", then renames it over path.
bool writeParts(const char* path, const std::vector<const std::vector<u8>*>& parts)
{
    const std::string temporary = std::string(path) + ".partial";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    bool written = true;
    for (const std::vector<u8>* part : parts)
        written = written && std::fwrite(part->data(), 1, part->size(), file) == part->size();
    written = std::fclose(file) == 0 && written;
    if (written && std::rename(temporary.c_str(), path) != 0)
    {
        // Some systems do not rename over an existing file.
        std::remove(path);
        written = std::rename(temporary.c_str(), path) == 0;
    }
    if (!written)
        std::remove(temporary.c_str());
    return written;
}

} // namespace

bool writeBytesAtomically(const char* path, const std::vector<u8>& bytes)
{
    return writeParts(path, {&bytes});
}

bool writeVxoAtomically(const char* path, const PlainVolume& volume)
{
    // The header and palette as the project's encoder writes them; the
    // cells follow without another copy of what may be many megabytes.
    PlainVolume head;
    head.sizeX = volume.sizeX;
    head.sizeY = volume.sizeY;
    head.sizeZ = volume.sizeZ;
    head.palette = volume.palette;
    const std::vector<u8> headBytes = encodeVxo(head);
    return writeParts(path, {&headBytes, &volume.cells});
}
