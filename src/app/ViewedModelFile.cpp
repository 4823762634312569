/*
 * Reads one model file for the viewer in stages that stop at the first refusal: the name's ending,
 * the raw bytes, the format, the decoding, the sizes and a count of filled cells. The caller's
 * model is assigned only after the last stage has passed, so a failed read leaves it as it was.
 */
#include "app/ViewedModelFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "app/VolumeFiles.h"
#include "voxel/VxoFile.h"

using namespace irr;

namespace {

std::string lowerCase(std::string text)
{
    // tolower is undefined for negative values other than EOF, so each char goes through unsigned
    // char first.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool endsWith(const std::string& text, const char* end)
{
    const std::string tail(end);
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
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
    if (!readRegularFileBytes(path, bytes, why))
        return false;
    // What the file holds decides how it is read, whatever its ending says;
    // a heightmap picture is no model.
    const VolumeFileKind kind = volumeFileKindOf(bytes.data(), bytes.size());
    // Empty bytes go on to decodeVolumeFile, whose message then says that the file is empty rather
    // than of the wrong format.
    if (!bytes.empty() && kind != VolumeFileKind::Vxo && kind != VolumeFileKind::Vox)
    {
        why = "neither a VXO nor a .vox file";
        return false;
    }
    PlainVolume volume;
    if (!decodeVolumeFile(bytes.data(), bytes.size(), path.c_str(), kDefaultImageHeight, volume, why))
        return false;
    why = modelSizeRefusal(volume);
    if (!why.empty())
        return false;
    const size_t voxels = solidCells(volume);
    if (voxels == 0)
    {
        why = "the model holds no voxel";
        return false;
    }
    model.path = path;
    model.volume = std::move(volume);
    model.voxels = voxels;
    return true;
}
