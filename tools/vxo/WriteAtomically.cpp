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

bool writeVxoAtomically(const char* path, s32 sizeX, s32 sizeY, s32 sizeZ,
                        const std::vector<u8>& paletteRGBA, const std::vector<u8>& cells,
                        const std::vector<std::string>& inputs, std::string& reason)
{
    // The header and palette as the project's encoder writes them; the
    // cells follow without another copy of what may be many megabytes.
    VxoVolume head;
    head.sizeX = sizeX;
    head.sizeY = sizeY;
    head.sizeZ = sizeZ;
    head.paletteRGBA = paletteRGBA;
    const std::vector<u8> headBytes = encodeVxo(head);
    OutputRules rules;
    rules.inputs = inputs;
    return writeOutputFile(path, {{headBytes.data(), headBytes.size()}, {cells.data(), cells.size()}},
                           rules, reason);
}
