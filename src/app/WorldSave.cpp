/*
 * Saves a volume as a VXO file and, where it can be encoded as one, as a .vox file with the same
 * stem, and records the path of each file written. The .vox bytes are made first, because the stem
 * is chosen for the extensions that will be used. The VXO file goes first and settles the stem; if
 * it fails, no .vox is tried, and if the .vox fails, the VXO file stays saved.
 */
#include "app/WorldSave.h"

#include <cstdio>

#include "formats/VoxOfVolume.h"
#include "output/OutputFile.h"
#include "output/StampedName.h"
#include "voxel/StoredVolume.h"
#include "voxel/VxoHead.h"

using namespace irr;

namespace {

// Attempts at a free name: another program (or another copy of this one)
// may take the chosen name before the file is put in place.
const int kNameAttempts = 100;

void reportUnsaved(const std::string& path, const std::string& reason)
{
    std::fprintf(stderr, "tessara: cannot save %s: %s\n", path.c_str(), reason.c_str());
    std::fflush(stderr);
}

void reportSaved(const std::string& path, SavedVolumeFiles& saved)
{
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);
    saved.paths.push_back(path);
}

} // namespace

SavedVolumeFiles saveVolumeFiles(const PlainVolume& volume, const std::string& folder)
{
    SavedVolumeFiles saved;
    std::vector<u8> vox;
    size_t voxels = 0;
    std::string voxProblem;
    const bool withVox = fitsVoxModel(volume) && encodeVoxOfVolume(volume, vox, voxels, voxProblem);
    const std::vector<std::string> extensions =
        withVox ? std::vector<std::string>{".vxo", ".vox"} : std::vector<std::string>{".vxo"};

    const std::vector<u8> head = encodeVxoHead(volume);
    OutputRules rules;
    rules.newFileOnly = true;
    std::string stem, reason;
    bool written = false, taken = true;
    // Another round is made only when the name was reported as taken; any other failure ends the
    // loop at once.
    for (int attempt = 0; !written && taken && attempt < kNameAttempts; ++attempt)
    {
        stem = freeStampedStem(folder, localTimeNow(), extensions);
        // Reset each round, so that an earlier clash does not count towards this attempt.
        taken = false;
        written = writeOutputFile(stem + ".vxo",
                                  {{head.data(), head.size()}, {volume.cells.data(), volume.cells.size()}},
                                  rules, reason, &taken);
    }
    if (!written)
    {
        reportUnsaved(stem + ".vxo", reason);
        return saved;
    }
    reportSaved(stem + ".vxo", saved);
    if (!withVox)
        return saved;
    // Tried once, with no new stem on a clash: the VXO file already bears this one.
    if (writeOutputFile(stem + ".vox", {{vox.data(), vox.size()}}, rules, reason))
        reportSaved(stem + ".vox", saved);
    else
        reportUnsaved(stem + ".vox", reason);
    return saved;
}

SavedVolumeFiles saveDrawnVolume(const VoxelObject& object, const std::string& folder)
{
    return saveVolumeFiles(storedVolumeOf(object), folder);
}
