#include "app/ViewedModelFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "formats/VoxFile.h"
#include "voxel/DataFile.h"
#include "voxel/VxoFile.h"

using namespace irr;

namespace {

std::string lowerCase(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool endsWith(const std::string& text, const char* end)
{
    const std::string tail(end);
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The whole regular file, no more than kViewerMaxFileBytes.
bool readWholeFile(const std::string& path, std::vector<u8>& bytes, std::string& why)
{
    DataFileKind kind = DataFileKind::Missing;
    FILE* stream = openRegularFile(path.c_str(), &kind);
    if (!stream)
    {
        why = kind == DataFileKind::NotRegular ? "not a regular file"
                                               : "no such file, or it cannot be opened";
        return false;
    }
    bytes.clear();
    u8 buffer[1 << 16];
    size_t got = 0;
    bool tooLarge = false;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
    {
        if (bytes.size() + got > kViewerMaxFileBytes)
        {
            tooLarge = true;
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    const bool failed = std::ferror(stream) != 0;
    std::fclose(stream);
    if (tooLarge)
        why = "larger than the " + std::to_string(kViewerMaxFileBytes >> 20) + " MiB a model file may be";
    else if (failed)
        why = "the file cannot be read";
    else if (bytes.empty())
        why = "the file is empty";
    return !tooLarge && !failed && !bytes.empty();
}

bool decodeVxoModel(const std::vector<u8>& bytes, PlainVolume& volume, std::string& why)
{
    const VxoDecoded decoded = decodeVxo(bytes.data(), bytes.size());
    if (!decoded.check)
    {
        why = describeVxoFault(decoded.check.fault, decoded.header, bytes.size());
        return false;
    }
    if (decoded.missingBytes() > 0)
    {
        why = describeVxoShortfall(decoded);
        return false;
    }
    volume = decoded.volume();
    return true;
}

bool decodeVoxModel(const std::vector<u8>& bytes, PlainVolume& volume, std::string& why)
{
    VoxFile file;
    VoxGrid grid;
    if (!parseVox(bytes.data(), bytes.size(), file, why) || !flattenVox(file, grid, why))
        return false;
    volume = voxGridToVolume(file, grid);
    return true;
}

size_t solidCells(const PlainVolume& volume)
{
    return size_t(volume.cells.size() - size_t(std::count(volume.cells.begin(), volume.cells.end(), 0)));
}

} // namespace

bool isModelFileName(const std::string& name)
{
    const std::string lower = lowerCase(name);
    return endsWith(lower, ".vox") || endsWith(lower, ".vxo");
}

bool readViewedModel(const std::string& path, ViewedModel& model, std::string& why)
{
    if (!isModelFileName(path))
    {
        why = "not a .vox or .vxo file";
        return false;
    }
    std::vector<u8> bytes;
    if (!readWholeFile(path, bytes, why))
        return false;
    PlainVolume volume;
    const bool vox = endsWith(lowerCase(path), ".vox");
    if (!(vox ? decodeVoxModel(bytes, volume, why) : decodeVxoModel(bytes, volume, why)))
        return false;

    if (volume.sizeX > kViewerMaxSide || volume.sizeY > kViewerMaxSide || volume.sizeZ > kViewerMaxSide)
    {
        why = "a model of " + std::to_string(volume.sizeX) + " x " + std::to_string(volume.sizeY) +
              " x " + std::to_string(volume.sizeZ) + " cells: the viewer shows up to " +
              std::to_string(kViewerMaxSide) + " a side";
        return false;
    }
    const size_t voxels = solidCells(volume);
    if (voxels == 0)
    {
        why = "the model holds no voxel";
        return false;
    }
    for (video::SColor& colour : volume.palette)
        colour = vxoShownColor(colour);
    model.path = path;
    model.volume = std::move(volume);
    model.voxels = voxels;
    return true;
}
