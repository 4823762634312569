#include "app/SceneFileChoice.h"

#include <cstdio>
#include <vector>

#include "app/ProgramFolder.h"
#include "app/VolumeFiles.h"
#include "voxel/DataFile.h"
#include "voxel/VoxelTextObject.h"

using namespace irr;

namespace {

bool isRegularFile(const std::string& path)
{
    return probeDataFile(path.c_str()) == DataFileKind::Regular;
}

// The shipped data's file of this name.
std::string shippedFile(const std::string& name)
{
    return findProgramFile("data/" + name);
}

// The file of this name in the --data folder; a model missing there may
// stand as NAME.vox; a file missing there comes from the shipped data,
// and one missing from both keeps the folder's path, which the line about
// it then names.
std::string dataFolderFile(const std::string& folder, const std::string& name, bool model)
{
    const std::string own = folder + "/" + name;
    if (isRegularFile(own))
        return own;
    if (model)
    {
        const std::string vox = folder + "/" + name.substr(0, name.size() - 4) + ".vox";
        if (isRegularFile(vox))
            return vox;
    }
    const std::string shipped = shippedFile(name);
    return isRegularFile(shipped) ? shipped : own;
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string fileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "from A: x, y; from B: z", the folders in the order their first file
// has in the list; a path that names no file is listed as found nowhere.
std::string describeOrigins(const std::vector<std::string>& paths)
{
    std::vector<std::string> groups;
    std::vector<std::string> lists;
    for (const std::string& path : paths)
    {
        const std::string group = isRegularFile(path) ? "from " + folderOf(path) : "found nowhere";
        size_t at = 0;
        while (at < groups.size() && groups[at] != group)
            ++at;
        if (at == groups.size())
        {
            groups.push_back(group);
            lists.emplace_back();
        }
        lists[at] += (lists[at].empty() ? "" : ", ") + fileNameOf(path);
    }
    std::string line;
    for (size_t i = 0; i < groups.size(); ++i)
        line += (i ? "; " : "") + groups[i] + ": " + lists[i];
    return line;
}

enum class Role { Model, Map };

// Reads the file the user named and checks its sizes for its role.
bool checkNamedFile(const std::string& path, Role role, s32 imageHeight, std::string& error)
{
    PlainVolume volume;
    std::string reason;
    if (checkVolumeFile(path, imageHeight, volume, reason))
        reason = role == Role::Model ? modelSizeRefusal(volume) : mapSizeRefusal(volume);
    if (reason.empty())
        return true;
    error = path + ": " + reason;
    return false;
}

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

bool chooseSceneFiles(const CommandLine& options, SceneFileChoice& choice, std::string& error)
{
    const std::string& folder = options.dataFolder;
    auto dataFile = [&](const std::string& name, bool model) {
        return options.dataFolderGiven ? dataFolderFile(folder, name, model) : shippedFile(name);
    };

    SceneFiles& files = choice.files;
    // The files the --data folder was asked for, for the line that says
    // where each came from.
    std::vector<std::string> fromData;
    for (int slot = 0; slot < 8; ++slot)
    {
        const bool named = size_t(slot) < options.modelFiles.size();
        files.models[slot] = named ? options.modelFiles[size_t(slot)] : dataFile(kModelFiles[slot], true);
        if (!named)
            fromData.push_back(files.models[slot]);
    }
    files.maps = options.mapFiles;
    if (files.maps.empty())
        for (int number = 1; number <= kShippedMapCount; ++number)
        {
            files.maps.push_back(dataFile(shippedMapFile(number), false));
            fromData.push_back(files.maps.back());
        }
    files.glyphs = findProgramFile(kGlyphFile);
    // Without options the demo reads its files as it always has, each as VXO.
    if (options.dataFolderGiven || !options.modelFiles.empty() || !options.mapFiles.empty())
    {
        files.read = sceneFileReader(options.mapHeight);
        files.readsVxoAsVxo = true;
    }

    for (const std::string& path : options.modelFiles)
        if (!checkNamedFile(path, Role::Model, options.mapHeight, error))
            return false;
    for (const std::string& path : options.mapFiles)
        if (!checkNamedFile(path, Role::Map, options.mapHeight, error))
            return false;
    for (const std::string& path : fromData)
        if (endsWith(path, ".vox") && !checkNamedFile(path, Role::Model, options.mapHeight, error))
            return false;

    choice.origins.clear();
    if (options.dataFolderGiven)
    {
        bool allFromFolder = true;
        for (const std::string& path : fromData)
            allFromFolder = allFromFolder && isRegularFile(path) &&
                            path.compare(0, folder.size() + 1, folder + "/") == 0;
        if (!allFromFolder)
            choice.origins = "--data " + folder + ": " + describeOrigins(fromData);
    }
    return true;
}

VolumeReader sceneFileReader(int imageHeight)
{
    return [imageHeight](const std::string& path, VoxelObject& object) {
        // What the file is comes from its first bytes; a file that is no
        // .vox and no PNG is read as VXO, which says what is wrong with it
        // as the demo's own data files are told.
        u8 head[8] = {};
        size_t headSize = 0;
        if (FILE* stream = openRegularFile(path.c_str(), nullptr))
        {
            headSize = std::fread(head, 1, sizeof head, stream);
            std::fclose(stream);
        }
        const VolumeFileKind kind = volumeFileKindOf(head, headSize);
        if (kind != VolumeFileKind::Vox && kind != VolumeFileKind::Png)
            return readVxoFile(path, object);
        PlainVolume volume;
        std::string reason;
        if (!readVolumeFile(path, imageHeight, volume, reason))
        {
            reportUnusableFile(path.c_str(), reason.c_str());
            return false;
        }
        object.setVolume(volume);
        return true;
    };
}
