#pragma once
// What the tests that bring in files of their own share: writing a file,
// a solid box of voxels, and the vxo tool run from the program's folder.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "DemoFixture.h"
#include "TessaraProcess.h"
#include "VoxFixture.h"

namespace e2e {

inline bool writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// A solid box of one colour index, as a model's voxels in the .vox file's
// axes (z up).
inline std::vector<Voxel> box(int x, int y, int z, std::uint8_t index)
{
    std::vector<Voxel> voxels;
    for (int k = 0; k < z; ++k)
        for (int j = 0; j < y; ++j)
            for (int i = 0; i < x; ++i)
                voxels.push_back({std::uint8_t(i), std::uint8_t(j), std::uint8_t(k), index});
    return voxels;
}

// Runs the vxo tool from the program's folder; its exit code, or -1.
inline int runVxo(const std::vector<std::string>& args, const std::string& name)
{
    ChildProcess tool;
    if (!tool.start(programFolder() + "/vxo", args, programFolder(), {},
                    logsFolder() + "/" + name + ".stdout", logsFolder() + "/" + name + ".stderr"))
        return -1;
    if (!tool.waitForExit(kExitTimeout))
    {
        tool.stop();
        return -1;
    }
    return tool.status().exited ? tool.status().code : -1;
}

// A copy of the program's data without the files named, and with a hole
// shape of one empty cell in place of the shipped one: the particles of a
// start in it carve nothing. Leaving the shape out would not do, as a
// file missing from the data comes from the shipped data beside the program.
class UncarvableCopy : public RunFolderCopy
{
public:
    explicit UncarvableCopy(std::vector<std::string> without) : RunFolderCopy(withCavity(without))
    {
        if (ready())
            written_ = writeFile(path() + "/data/cavity.vox",
                                 voxFile(150, joined({sizeChunk(1, 1, 1), voxelChunk({})})));
    }
    bool usable() const { return ready() && written_; }

private:
    static std::vector<std::string> withCavity(std::vector<std::string> without)
    {
        without.push_back("data/cavity.vxo");
        return without;
    }
    bool written_ = false;
};

} // namespace e2e
