// vxo: looks into VXO voxel files and converts to and from them.

#include <cstdio>
#include <cstring>
#include <vector>

#include "VxoTool.h"

namespace {

const char* const kUsage =
    "usage: vxo info FILE                     describe a VXO or .vox file\n"
    "       vxo preview [--light] FILE OUT.png [YAW [PITCH [SIZE]]] [--terrain | --model]\n"
    "                                         picture of a VXO, .vox or PNG heightmap volume\n"
    "                                         shaded as the demo draws it: as a model, or as\n"
    "                                         terrain (--terrain; the default for hm*.vxo);\n"
    "                                         --light: stored colours, corner occlusion, a sun\n"
    "                                         (YAW -360 to 360, PITCH -90 to 90 degrees,\n"
    "                                         SIZE 16 to 4096 pixels)\n"
    "       vxo import IN.vox OUT.vxo         MagicaVoxel scene to one VXO volume\n"
    "       vxo export IN.vxo OUT.vox         VXO volume to a MagicaVoxel model\n"
    "       vxo heightmap IN.png OUT.vxo [--height H] [--colors COLOURS.png]\n"
    "                                         terrain from a heightmap image (H 1 to 256)\n"
    "       vxo mesh IN OUT [--scale S] [--lit]\n"
    "                                         greedy mesh of a VXO or .vox volume (every\n"
    "                                         face, vertex colours); OUT ends in .obj,\n"
    "                                         .ply or .glb; S: a cell's size (default 1);\n"
    "                                         --lit bakes corner occlusion and the sun in\n"
    "       vxo turntable IN OUT.gif [--frames N] [--size S] [--light]\n"
    "                                         animated GIF of a VXO or .vox volume turning\n"
    "                                         once about its vertical axis (N 1 to 360,\n"
    "                                         default 36; S 16 to 4096 pixels, default 480),\n"
    "                                         lit as preview --light with --light;\n"
    "                                         OUT.png writes OUT-000.png, OUT-001.png, ...\n"
    "       vxo --help\n";

} // namespace

// A null reason prints the usage text alone. The result is always 2, so main can return this call
// directly as its exit status.
int usageError(const char* reason)
{
    if (reason)
        std::fprintf(stderr, "vxo: %s\n", reason);
    std::fputs(kUsage, stderr);
    return 2;
}

// The null driver gives access to the engine without opening a window or rendering. Engine logging
// is off, which leaves the message below as the report of a failure. The result is null on
// failure; otherwise the caller owns the device and must drop it.
irr::IrrlichtDevice* openNullDevice()
{
    irr::SIrrlichtCreationParameters params;
    params.DriverType = irr::video::EDT_NULL;
    params.LoggingLevel = irr::ELL_NONE;
    irr::IrrlichtDevice* device = irr::createDeviceEx(params);
    if (!device)
        std::fprintf(stderr, "vxo: cannot create the engine's null device\n");
    return device;
}

// Commands with a fixed form are matched by name and exact count together, so "vxo info" without a
// file matches no branch and ends at the last usage error.
int main(int argc, char** argv)
{
    if (argc < 2)
        return usageError(nullptr);
    const char* command = argv[1];
    // Tested before the arguments are looked at, so help works whatever follows it, and the text
    // goes to stdout with status 0.
    if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "-h") == 0)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Runs ahead of the dispatch so that no command receives an empty path or option.
    for (int a = 2; a < argc; ++a)
        if (argv[a][0] == '\0')
            return usageError("an argument is empty");
    if (argc == 3 && std::strcmp(command, "info") == 0)
        return runInfo(argv[2]);
    // The count is not tested here because it means something only once --light has been taken
    // out.
    if (std::strcmp(command, "preview") == 0)
    {
        // --light may stand anywhere among the arguments, once.
        std::vector<char*> rest;
        bool lit = false;
        for (int a = 2; a < argc; ++a)
        {
            if (std::strcmp(argv[a], "--light") != 0)
                rest.push_back(argv[a]);
            else if (lit)
                return usageError("--light is given twice");
            else
                lit = true;
        }
        // Two is FILE and OUT.png; six adds YAW, PITCH, SIZE and one of --terrain or --model. For
        // "vxo preview --light a.vxo b.png 30", argc is 6 but rest holds 3 entries and lit is
        // true.
        if (rest.size() >= 2 && rest.size() <= 6)
            return runPreview(int(rest.size()), rest.data(), lit);
        return usageError(nullptr);
    }
    if (argc == 4 && std::strcmp(command, "import") == 0)
        return runImport(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(command, "export") == 0)
        return runExport(argv[2], argv[3]);
    // From here on the program name and command are skipped, so index 0 is the input file. At
    // least two arguments are assured; options make the upper count open. "vxo turntable a.vxo
    // b.gif --light" has argc 5 and passes 3.
    if (argc >= 4 && std::strcmp(command, "turntable") == 0)
        return runTurntable(argc - 2, argv + 2);
    if (argc >= 4 && std::strcmp(command, "heightmap") == 0)
        return runHeightmap(argc - 2, argv + 2);
    if (argc >= 4 && std::strcmp(command, "mesh") == 0)
        return runMesh(argc - 2, argv + 2);
    return usageError(nullptr);
}
