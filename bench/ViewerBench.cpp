// The viewer's start, without the window: reading a .vox file of about
// two million voxels (parse, flatten, colours), and setting up the scene
// for a model (the plate, the grid's colours, the greedy mesh). Arg 0 is
// one solid model, arg 1 a scene of 300 rough balls of random voxels (the
// mesh's worst case), arg 2 (set-up only) a 126 by 89 by 57 model. The window and the first
// frame are timed by tessara_firstframe. From the build folder:
//   bin/tessara_bench --benchmark_filter=Viewer --benchmark_repetitions=5

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "ModelMaking.h"
#include "app/ViewedModelFile.h"
#include "scene/VoxSceneNode.h"

using namespace irr;

namespace {

// The file of arg 0 or 1 in a folder of this process's own, gone at the end.
class SceneFile
{
public:
    explicit SceneFile(int64_t which)
    {
        char folder[] = "/tmp/tessara-viewer-bench-XXXXXX";
        if (!mkdtemp(folder))
            return;
        folder_ = folder;
        path_ = folder_ + "/scene.vox";
        const std::vector<u8> bytes = which == 0 ? makeVoxBlob() : makeVoxScene();
        FILE* file = std::fopen(path_.c_str(), "wb");
        if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
            path_.clear();
        if (file)
            std::fclose(file);
    }
    ~SceneFile()
    {
        std::remove((folder_ + "/scene.vox").c_str());
        rmdir(folder_.c_str());
    }
    const std::string& path() const { return path_; }

private:
    std::string folder_, path_;
};

void BM_ViewerReadVox(benchmark::State& state)
{
    const SceneFile file(state.range(0));
    if (file.path().empty())
    {
        state.SkipWithError("cannot write the scene file");
        return;
    }
    size_t voxels = 0;
    for (auto _ : state)
    {
        ViewedModel model;
        std::string why;
        if (!readViewedModel(file.path(), model, why))
        {
            state.SkipWithError(why.c_str());
            return;
        }
        voxels = model.voxels;
        benchmark::DoNotOptimize(model.volume.cells.data());
    }
    state.counters["voxels"] = double(voxels);
}
BENCHMARK(BM_ViewerReadVox)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ViewerSceneSetUp(benchmark::State& state)
{
    SIrrlichtCreationParameters params;
    params.DriverType = video::EDT_NULL;
    params.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(params);
    PlainVolume model = makeShapedModel(126, 89, 57);
    if (state.range(0) < 2)
    {
        const SceneFile file(state.range(0));
        ViewedModel read;
        std::string why;
        if (!readViewedModel(file.path(), read, why))
        {
            state.SkipWithError(why.c_str());
            device->drop();
            return;
        }
        model = read.volume;
    }
    scene::ISceneManager* smgr = device->getSceneManager();
    VoxSceneNode* node = new VoxSceneNode(smgr->getRootSceneNode(), smgr, model);
    node->drop();
    for (auto _ : state)
        node->showModel(model);
    state.counters["quads"] = double(node->models[0].primitiveCount / 2);
    device->drop();
}
BENCHMARK(BM_ViewerSceneSetUp)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
