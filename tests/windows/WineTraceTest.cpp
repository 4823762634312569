// The readers of the engine's log and of wine's loader trace, on excerpts
// of real runs: the driver tests are only as good as these.

#include <gtest/gtest.h>

#include "WineTrace.h"

namespace e2e {
namespace windows {
namespace {

// A fallback run as the engine writes it: Direct3D 9 is named, fails, and
// the next device starts over with OpenGL.
const char* const kFallbackLog =
    "Irrlicht Engine version 1.8.5\r\n"
    "Microsoft Windows 7 Ultimate Edition Service Pack 1 (Build 7601)\r\n"
    "Using renderer: Direct3D 9.0\r\n"
    "Error, could not load d3d9.dll.\r\n"
    "Could not create DIRECT3D9 Driver.\r\n"
    "Irrlicht Engine version 1.8.5\r\n"
    "Using renderer: OpenGL 4.5\r\n"
    "llvmpipe (LLVM 15.0.6, 256 bits): Mesa/X.org\r\n";

TEST(EngineLog, NamesEveryRendererTriedInOrder)
{
    EXPECT_EQ(renderersTried(kFallbackLog),
              (std::vector<std::string>{"Direct3D 9.0", "OpenGL 4.5"}));
    EXPECT_TRUE(direct3D9Failed(kFallbackLog));

    const std::string direct3D9 = "Irrlicht Engine version 1.8.5\nUsing renderer: Direct3D 9.0\n"
                                  "Resizing window (800 600)\n";
    EXPECT_EQ(renderersTried(direct3D9), std::vector<std::string>{"Direct3D 9.0"});
    EXPECT_FALSE(direct3D9Failed(direct3D9));

    // Only whole lines that start so count: the program's own text or a
    // path may contain the words.
    EXPECT_TRUE(renderersTried("Loaded texture: Using renderer: x.png\n").empty());
    EXPECT_FALSE(direct3D9Failed("note: Could not create DIRECT3D9 Driver\n"));
    EXPECT_TRUE(renderersTried("").empty());
}

// A load as wine's loader traces it: "process:thread:" first, then the
// path with its backslashes escaped (hence the raw strings below).
std::string loaded(const char* ids, const char* path)
{
    return std::string(ids) + ":trace:loaddll:build_module Loaded L\"" + path +
           "\" at 0000000140000000: builtin\n";
}

// Two processes write to the trace: a wine service (0030) that loads
// d3d9 of its own, and the program (0020), whose loads interleave.
const std::string kTrace =
    loaded("0030:0034", R"(C:\\windows\\system32\\services.exe)") +
    loaded("0030:0034", R"(C:\\windows\\system32\\D3D9.dll)") +
    loaded("0020:0024", R"(Z:\\work\\pkg\\tessara.exe)") +
    loaded("0020:0024", R"(C:\\windows\\system32\\OPENGL32.dll)") +
    loaded("0030:0034", R"(C:\\windows\\system32\\rpcrt4.dll)") +
    loaded("0020:0028", R"(C:\\windows\\system32\\wined3d.dll)") +
    "0020:0024:warn:module:load_dll Failed to load module L\"d3dx9_43.dll\"; status=c0000135\n"
    "0020:0024:trace:loaddll:free_modref Unloaded module "
    "L\"C:\\\\windows\\\\imm32.dll\" : builtin\n";

TEST(LoaderTrace, KeepsOnlyTheProgramsOwnProcessAndAllItsThreads)
{
    const std::set<std::string> modules = modulesLoadedWith(kTrace, "tessara.exe");
    EXPECT_EQ(modules, (std::set<std::string>{"tessara.exe", "opengl32.dll", "wined3d.dll"}));
    // The program's name matches as the trace writes it, in any case.
    EXPECT_EQ(modulesLoadedWith(kTrace, "TESSARA.EXE"), modules);
}

TEST(LoaderTrace, IsEmptyWhenTheProgramNeverLoaded)
{
    EXPECT_TRUE(modulesLoadedWith(kTrace, "other.exe").empty());
    EXPECT_TRUE(modulesLoadedWith("", "tessara.exe").empty());
}

} // namespace
} // namespace windows
} // namespace e2e
