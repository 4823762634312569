#pragma once
// Writing an output file so that its path holds either what stood there
// before or the whole new file, never half of one: the bytes go to a
// temporary file of a unique name beside the target, which is then renamed
// over it. Only the paths OutputPath.h allows are written; on failure
// nothing is left behind and what stood at the path is untouched.

#include <cstddef>
#include <string>
#include <vector>

struct OutputBytes
{
    const void* data;
    std::size_t size;
};

struct OutputRules
{
    // Files the output must not be (a command's own inputs).
    std::vector<std::string> inputs;
    // Refuse a name already taken, checked when the file is put in place:
    // for names chosen to be new, such as screenshots.
    bool newFileOnly = false;
};

// Writes parts one after the other as the file at path. A new file gets
// mode 0644 less the umask; an existing one keeps its mode (and, where
// allowed, its owner). False, with a short reason (see resolveOutputPath,
// or the system's words for a failed write), when nothing was written;
// nameWasTaken tells a refusal under newFileOnly from other failures.
bool writeOutputFile(const std::string& path, const std::vector<OutputBytes>& parts,
                     const OutputRules& rules, std::string& reason, bool* nameWasTaken = nullptr);
