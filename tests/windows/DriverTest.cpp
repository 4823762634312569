// Which video driver the engine takes under Windows: Direct3D 9 first,
// OpenGL when Direct3D 9 cannot be had. The engine's own log and wine's
// loader trace tell it; the program itself prints nothing about it.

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

TEST_F(WindowsDemoTest, OpensTheWindowWithDirect3D9AndShowsTheScene)
{
    ASSERT_NO_FATAL_FAILURE(startDemo());
    EXPECT_EQ(x->windowTitle(window), kTitle);
    int width = 0, height = 0;
    ASSERT_TRUE(x->windowSize(window, width, height));
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);

    const Picture scene = waitForScene("direct3d9");
    EXPECT_EQ(sceneProblem(scene), "");

    const std::string log = demo->standardOutput();
    const std::vector<std::string> renderers = renderersTried(log);
    ASSERT_EQ(renderers.size(), 1u) << "renderers tried:" << listed(renderers);
    EXPECT_EQ(renderers[0], "Direct3D 9.0");
    EXPECT_FALSE(direct3D9Failed(log)) << log;

    // The engine loads d3d9.dll itself at run time (the program does not
    // import it), and wine's d3d9 draws through wined3d.
    const std::set<std::string> modules = modulesLoadedWith(demo->standardError(), "tessara.exe");
    ASSERT_FALSE(modules.empty()) << "no loader trace of tessara.exe";
    EXPECT_EQ(modules.count("d3d9.dll"), 1u);
    EXPECT_EQ(modules.count("wined3d.dll"), 1u);
    EXPECT_TRUE(demo->process().running());
}

TEST_F(WindowsDemoTest, FallsBackToOpenGLWithoutD3D9AndStillShowsTheScene)
{
    ASSERT_NO_FATAL_FAILURE(startDemo("d3d9="));
    const Picture scene = waitForScene("opengl");
    EXPECT_EQ(sceneProblem(scene), "");

    const std::string log = demo->standardOutput();
    const std::vector<std::string> renderers = renderersTried(log);
    ASSERT_EQ(renderers.size(), 2u) << "renderers tried:" << listed(renderers);
    EXPECT_EQ(renderers[0], "Direct3D 9.0");
    EXPECT_EQ(renderers[1].rfind("OpenGL ", 0), 0u) << renderers[1];
    EXPECT_TRUE(direct3D9Failed(log)) << log;

    const std::set<std::string> modules = modulesLoadedWith(demo->standardError(), "tessara.exe");
    ASSERT_FALSE(modules.empty()) << "no loader trace of tessara.exe";
    EXPECT_EQ(modules.count("d3d9.dll"), 0u);
    EXPECT_EQ(modules.count("wined3d.dll"), 0u);
    EXPECT_EQ(modules.count("opengl32.dll"), 1u);

    // The second device answers the keyboard as the first would.
    ASSERT_TRUE(quitWithQ()) << "still running " << kExitTimeout.count() << " ms after Q";
    EXPECT_TRUE(demo->process().status().exited) << describe(demo->process().status());
    EXPECT_EQ(demo->process().status().code, 0);
}

} // namespace
} // namespace windows
} // namespace e2e
