/*
 * Builds names from a given time and tries suffixes from 0 upwards until none of the extensions is
 * taken. The search reserves nothing: a name found free can be taken before the caller writes it.
 */
#include "output/StampedName.h"

#include "output/OutputPath.h"

std::tm localTimeNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    // localtime returns a shared buffer, hence the copy; on null the zeroed time stays.
    if (const std::tm* shared = std::localtime(&now))
        local = *shared;
#else
    localtime_r(&now, &local);
#endif
    return local;
}

std::string stampedName(const std::tm& t, int suffix, const std::string& extension)
{
    char stamp[32];
    if (std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &t) == 0)
        stamp[0] = '\0';
    std::string name = std::string("tessara-") + stamp;
    if (suffix > 0)
        name += "-" + std::to_string(suffix);
    return name + extension;
}

std::string freeStampedStem(const std::string& folder, const std::tm& localTime,
                            const std::vector<std::string>& extensions)
{
    // "." and an empty folder both give a bare name, without "./" in front.
    const std::string prefix = folder.empty() || folder == "." ? std::string() : folder + "/";
    for (int suffix = 0;; ++suffix)
    {
        const std::string stem = prefix + stampedName(localTime, suffix, "");
        bool free = true;
        for (const std::string& extension : extensions)
            free = free && !nameTaken(stem + extension);
        if (free)
            return stem;
    }
}
