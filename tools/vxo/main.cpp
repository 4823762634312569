// vxo: looks into VXO voxel files.
//   vxo info FILE                          header, palette, cell counts, limits
//   vxo preview FILE OUT.png [YAW [PITCH [SIZE]]]   shaded picture of the volume

#include <cstdio>
#include <cstring>

#include "VxoTool.h"

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: vxo info FILE\n"
                 "       vxo preview FILE OUT.png [YAW [PITCH [SIZE]]]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "info") == 0)
        return runInfo(argv[2]);
    if (argc >= 4 && argc <= 7 && std::strcmp(argv[1], "preview") == 0)
        return runPreview(argc - 2, argv + 2);
    return usage();
}
