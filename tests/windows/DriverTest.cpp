// Which video driver the engine takes under Windows: Direct3D 9 first,
// OpenGL when Direct3D 9 cannot be had. The engine's own log and wine's
// loader trace tell it; the program itself prints nothing about it. Each
// case ends as a person would end it: Q held, status 0, the window gone.

#include "WindowsFixture.h"
#include "WineTrace.h"

namespace e2e {
namespace windows {
namespace {

std::string listed(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += " \"" + item + "\"";
    return text.empty() ? " none" : text;
}

struct DriverCase
{
    const char* name;
    const char* overrides;        // WINEDLLOVERRIDES entries that take DLLs away
    std::vector<std::string> renderers;  // what each "Using renderer:" line starts with
    bool direct3D9;               // the device that runs is the Direct3D 9 one
    bool d3dx;                    // the Direct3D 9 driver found d3dx9_43.dll
};

void PrintTo(const DriverCase& driverCase, std::ostream* out)
{
    *out << driverCase.name;
}

class DriverTest : public WindowsDemoTest, public ::testing::WithParamInterface<DriverCase>
{
};

TEST_P(DriverTest, ChoosesTheDriverShowsTheSceneAndQuits)
{
    const DriverCase& driverCase = GetParam();
    ASSERT_NO_FATAL_FAILURE(startDemo(driverCase.overrides));
    EXPECT_EQ(x->windowTitle(window), kTitle);
    int width = 0, height = 0;
    ASSERT_TRUE(x->windowSize(window, width, height));
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    const Picture scene = waitForScene("scene");
    EXPECT_EQ(sceneProblem(scene), "");

    // The engine names a driver as it starts to create it, also one that
    // then fails; the last one named is the one that runs.
    const std::string log = demo->standardOutput();
    const std::vector<std::string> renderers = renderersTried(log);
    ASSERT_EQ(renderers.size(), driverCase.renderers.size())
        << "renderers tried:" << listed(renderers);
    for (size_t i = 0; i < renderers.size(); ++i)
        EXPECT_EQ(renderers[i].rfind(driverCase.renderers[i], 0), 0u) << renderers[i];
    EXPECT_EQ(direct3D9Failed(log), !driverCase.direct3D9) << log;

    // The program imports only opengl32.dll; the engine loads d3d9.dll
    // itself at run time, and wine's d3d9 draws through wined3d.
    const std::set<std::string> modules = modulesLoadedWith(demo->standardError(), "tessara.exe");
    ASSERT_FALSE(modules.empty()) << "no loader trace of tessara.exe";
    EXPECT_EQ(modules.count("opengl32.dll"), 1u);
    EXPECT_EQ(modules.count("d3d9.dll"), driverCase.direct3D9 ? 1u : 0u);
    EXPECT_EQ(modules.count("wined3d.dll"), driverCase.direct3D9 ? 1u : 0u);
    EXPECT_EQ(modules.count("d3dx9_43.dll"), driverCase.d3dx ? 1u : 0u);

    ASSERT_TRUE(quitWithQ()) << "still running " << kExitTimeout.count() << " ms after Q";
    EXPECT_TRUE(demo->process().status().exited) << describe(demo->process().status());
    EXPECT_EQ(demo->process().status().code, 0);
    EXPECT_TRUE(x->waitForNoWindow(kTitle, kExitTimeout));
}

// Windows without the DirectX end-user runtime has d3d9.dll but not
// d3dx9_43.dll, which the engine loads only to compile its own shaders:
// the demo uses none, and Direct3D 9 must still run.
INSTANTIATE_TEST_SUITE_P(
    Windows, DriverTest,
    ::testing::Values(
        DriverCase{"Direct3D9", "", {"Direct3D 9.0"}, true, true},
        DriverCase{"Direct3D9WithoutD3DX", "d3dx9_43=", {"Direct3D 9.0"}, true, false},
        DriverCase{"OpenGLWithoutD3D9", "d3d9=", {"Direct3D 9.0", "OpenGL "}, false, false}),
    [](const ::testing::TestParamInfo<DriverCase>& info) { return info.param.name; });

} // namespace
} // namespace windows
} // namespace e2e
