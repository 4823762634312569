/*
 * Stands between the tool's commands and the output code, which resolves paths and does the
 * writing. Both write functions pass writeOutputFile a list of byte ranges and the input paths as
 * part of the rules, then return its result and leave the reason to the caller. checkOutput
 * differs: it prints its reason itself, through reportUnwritten.
 */
#include "VxoTool.h"

#include <cstdio>

#include "VxoWriter.h"
#include "output/OutputFile.h"
#include "output/OutputPath.h"

using namespace irr;

bool checkOutput(const char* path, const std::vector<std::string>& inputs)
{
    OutputTarget target;
    std::string reason;
    if (resolveOutputPath(path, inputs, target, reason))
        return true;
    reportUnwritten(path, reason);
    return false;
}

void reportUnwritten(const char* path, const std::string& reason)
{
    std::fprintf(stderr, "vxo: %s: cannot write the file: %s\n", path, reason.c_str());
}

bool writeBytesAtomically(const char* path, const std::vector<u8>& bytes,
                          const std::vector<std::string>& inputs, std::string& reason)
{
    OutputRules rules;
    rules.inputs = inputs;
    return writeOutputFile(path, {{bytes.data(), bytes.size()}}, rules, reason);
}

bool writeVxoAtomically(const char* path, const PlainVolume& volume,
                        const std::vector<std::string>& inputs, std::string& reason)
{
    // The header and palette as the project's encoder writes them; the
    // cells follow without another copy of what may be many megabytes.
    PlainVolume head;
    // The cells of head stay empty, so encodeVxo returns just the head bytes, and volume.cells
    // follows as the second range.
    head.sizeX = volume.sizeX;
    head.sizeY = volume.sizeY;
    head.sizeZ = volume.sizeZ;
    head.palette = volume.palette;
    const std::vector<u8> headBytes = encodeVxo(head);
    OutputRules rules;
    rules.inputs = inputs;
    return writeOutputFile(path, {{headBytes.data(), headBytes.size()}, {volume.cells.data(), volume.cells.size()}},
                           rules, reason);
}
