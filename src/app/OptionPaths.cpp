/*
 * Checks the two folders and then the CSV path, stopping at the first that fails, so error names
 * one option at a time.
 */
#include "app/OptionPaths.h"

#include "output/OutputPath.h"

bool checkOptionPaths(const CommandLine& options, std::string& error)
{
    const CommandLine defaults;
    std::string reason;
    if (options.dataFolderGiven && !checkFolder(options.dataFolder, reason))
    {
        error = "--data " + options.dataFolder + ": " + reason;
        return false;
    }
    // Compared as text: giving the default path explicitly skips this check, unlike --data.
    if (options.screenshotFolder != defaults.screenshotFolder &&
        !checkWritableFolder(options.screenshotFolder, reason))
    {
        error = "--screenshots " + options.screenshotFolder + ": " + reason;
        return false;
    }
    // Filled by the check and then dropped; only success matters here.
    OutputTarget target;
    if (!options.csvPath.empty() && !resolveOutputPath(options.csvPath, {}, target, reason))
    {
        error = "--csv " + options.csvPath + ": cannot write the file: " + reason;
        return false;
    }
    return true;
}
