#include "app/ViewerFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/ViewedModelFile.h"

namespace fs = std::filesystem;

namespace {

// The model files of the folder, sorted by name, as paths beside file.
std::vector<std::string> modelFilesBeside(const std::string& file)
{
    const fs::path given(file);
    const fs::path folder = given.has_parent_path() ? given.parent_path() : fs::path(".");
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
    {
        const std::string name = entry->path().filename().string();
        std::error_code kindError;
        if (isModelFileName(name) && entry->is_regular_file(kindError))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> paths;
    for (const std::string& name : names)
        paths.push_back(given.has_parent_path() ? (folder / name).string() : name);
    return paths;
}

} // namespace

ViewerFiles viewerFilesFor(const std::vector<std::string>& given)
{
    ViewerFiles files;
    if (given.size() > 1)
    {
        files.paths = given;
        return files;
    }
    files.paths = modelFilesBeside(given.front());
    const std::string name = fs::path(given.front()).filename().string();
    const auto shown = std::find_if(files.paths.begin(), files.paths.end(), [&](const std::string& p) {
        return fs::path(p).filename().string() == name;
    });
    if (shown == files.paths.end())
    {
        // A folder that could not be listed, or a file reached through a
        // name the listing does not show: the given file, as given, alone
        // in its place in the order.
        const auto place = std::lower_bound(
            files.paths.begin(), files.paths.end(), name,
            [](const std::string& p, const std::string& n) { return fs::path(p).filename().string() < n; });
        files.current = size_t(place - files.paths.begin());
        files.paths.insert(place, given.front());
        return files;
    }
    files.paths[size_t(shown - files.paths.begin())] = given.front();
    files.current = size_t(shown - files.paths.begin());
    return files;
}

size_t steppedIndex(size_t current, size_t count, int by)
{
    if (count == 0)
        return 0;
    const long long n = (long long)(count);
    const long long stepped = ((long long)(current) + by) % n;
    return size_t(stepped < 0 ? stepped + n : stepped);
}
