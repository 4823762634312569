// Chunks meshed ahead on the terrain's thread change only when a mesh is
// made, never what is drawn: a terrain meshing ahead and one meshing every
// chunk as it comes into view, driven alike through scroll steps in every
// direction, jumps, carving, a change to lit meshing and a camera that
// moved, hold the same bytes in every chunk in view after every draw,
// whether the thread was through by the next draw or not.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>
#include <irrlicht.h>

#include "voxel/VoxelMapObject.h"

using namespace irr;

namespace {

// Rolling ground with terraces of four colours and a few overhangs, so
// that chunks differ in faces, colours and emptiness.
void makeGround(VoxelMapObject& terrain, s32 sizeX = 224, s32 sizeY = 64, s32 sizeZ = 240)
{
    terrain.allocateVolume(sizeX, sizeY, sizeZ, 4);
    const u32 colours[4] = {0xFF3C7828, 0xFF6E5A32, 0xFF96968C, 0xFFF0F0FA};
    for (s32 i = 0; i < 4; ++i)
        terrain.palette[i] = terrain.storedPalette[i] = video::SColor(colours[i]);
    for (s32 z = 0; z < sizeZ; ++z)
        for (s32 x = 0; x < sizeX; ++x)
        {
            const double wave = std::sin(x * 0.07) * std::cos(z * 0.05) + 0.5 * std::sin((x + 2 * z) * 0.03);
            const s32 height = std::max(1, std::min(sizeY - 1, s32(sizeY * (0.4 + 0.3 * wave))));
            if (height >= sizeY)
                continue;  // a terrain one cell high stays empty
            for (s32 y = 0; y < height; ++y)
                terrain.cells[size_t(x) + size_t(sizeX) * (size_t(z) + size_t(sizeZ) * size_t(y))] =
                    u8(1 + 4 * y / sizeY);
            if ((x / 9 + z / 13) % 7 == 0 && height + 3 < sizeY)  // a ledge over a gap
                terrain.cells[size_t(x) + size_t(sizeX) * (size_t(z) + size_t(sizeZ) * size_t(height + 3))] = 4;
        }
    terrain.builder.heightShading = true;
    terrain.builder.shadingHeight = sizeY;
    terrain.buildTree();
}

bool sameBytes(const CubeMeshBuffer& a, const CubeMeshBuffer& b)
{
    if (a.vertexCount != b.vertexCount || a.primitiveCount != b.primitiveCount)
        return false;
    // Empty buffers may have no storage at all.
    if (a.vertexCount == 0)
        return true;
    return std::memcmp(static_cast<const void*>(a.vertexBuffer->pointer()),
                       static_cast<const void*>(b.vertexBuffer->pointer()),
                       size_t(a.vertexCount) * sizeof(video::S3DVertex)) == 0 &&
           std::memcmp(a.indexBuffer->pointer(), b.indexBuffer->pointer(),
                       size_t(a.primitiveCount) * 3 * sizeof(u32)) == 0;
}

// Walks both trees together; counts the leaves in view that differ and
// those in view whose mesh was made ahead.
void compareInView(const VoxelMapObjectNode& a, const VoxelMapObjectNode& b, const core::aabbox3df& view,
                   int& differing, int& compared)
{
    if (!view.intersectsWithBox(a.bounds))
        return;
    auto child = b.children.begin();
    for (const VoxelMapObjectNode* c : a.children)
        compareInView(*c, **child++, view, differing, compared);
    if (!a.children.empty())
        return;
    ++compared;
    if (!sameBytes(a, b))
        ++differing;
}

int meshedAheadCount(const VoxelMapObjectNode& node, const core::aabbox3df& view)
{
    int count = node.children.empty() && node.meshedAhead && node.primitiveCount > 0 &&
                view.intersectsWithBox(node.bounds);
    for (const VoxelMapObjectNode* c : node.children)
        count += meshedAheadCount(*c, view);
    return count;
}

// Counts the meshes made ahead for the next step that chunks in view took:
// the meshes made ahead beside the window are handed over out of view.
struct TakenInView : ChunkMeshWatch
{
    void chunkMeshingBegins() override {}
    void chunkMeshed(const VoxelMapObjectNode& chunk) override
    {
        if (chunk.meshedAhead && window.intersectsWithBox(chunk.bounds))
            ++count;
    }
    core::aabbox3df window;
    int count = 0;
};

struct Step
{
    s32 dx, dz;
    // Scroll: the window moves by dx, dz. Follow: the same, and a turned
    // camera moves with it. Carve: a hole beside the window (dx beyond its
    // right side, dz from its front); CarveInView: a hole at dx, dz from
    // the window's corner. Light: lit meshing on or off. Turn: the camera
    // stands at dx, 90, dz from the corner; Rest: back at its place. Wait:
    // the terrain's thread is waited for.
    enum { Scroll, Follow, Carve, CarveInView, Light, Turn, Rest, Wait } what;
};

class MeshingAhead : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SIrrlichtCreationParameters params;
        params.DriverType = video::EDT_NULL;
        params.LoggingLevel = ELL_NONE;
        device = createDeviceEx(params);
        ASSERT_NE(device, nullptr);
        driver = device->getVideoDriver();
        makeGround(onTheSpot);
        makeGround(ahead);
        ahead.meshAhead = true;
        ahead.meshWatch = &takenInView;
    }
    // Both terrains made anew over ground of the given sizes.
    void remakeGround(s32 sizeX, s32 sizeY, s32 sizeZ)
    {
        for (VoxelMapObject* t : {&onTheSpot, &ahead})
        {
            t->finishMeshingAhead();
            makeGround(*t, sizeX, sizeY, sizeZ);
        }
    }
    void TearDown() override
    {
        if (device)
            device->drop();
    }

    core::aabbox3df window() const
    {
        return core::aabbox3df(f32(x), 0, f32(z), f32(x + 128), 64, f32(z + 128));
    }

    // A front edge that moved drops the cut chunks, as the camera placement
    // does. A terrain narrower than the window leaves it at 0.
    void moveTo(s32 newX, s32 newZ)
    {
        newX = std::max(0, std::min(newX, onTheSpot.sizeX - 128));
        newZ = std::max(0, std::min(newZ, onTheSpot.sizeZ - 128));
        const bool frontMoved = newZ != z;
        x = newX;
        z = newZ;
        if (frontMoved)
            for (VoxelMapObject* t : {&onTheSpot, &ahead})
                t->root->resetCutNodes();
    }

    void carveBoth(s32 cx, s32 cz)
    {
        ahead.finishMeshingAhead();
        for (VoxelMapObject* t : {&onTheSpot, &ahead})
        {
            for (s32 y = 10; y < 64; ++y)
                for (s32 k = cz; k < cz + 6 && k < t->sizeZ; ++k)
                    for (s32 i = cx; i < cx + 6 && i < t->sizeX; ++i)
                        t->cells[size_t(i) + size_t(t->sizeX) * (size_t(k) + size_t(t->sizeZ) * size_t(y))] = 0;
            t->root->invalidateBox(core::aabbox3df(f32(cx), 10, f32(cz), f32(cx + 6), 64, f32(cz + 6)));
        }
    }

    // Runs the steps, drawing both terrains after each, and checks every
    // chunk in view; and, on a terrain wider than the window, that meshes
    // made ahead were drawn.
    void run(const std::vector<Step>& steps, int repeats, bool besideTheWindow = true)
    {
        int aheadUsed = 0;
        for (int r = 0; r < repeats; ++r)
            for (const Step& step : steps)
            {
                switch (step.what)
                {
                case Step::Scroll: moveTo(x + step.dx, z + step.dz); break;
                case Step::Follow:
                {
                    const s32 oldX = x, oldZ = z;
                    moveTo(x + step.dx, z + step.dz);
                    for (VoxelMapObject* t : {&onTheSpot, &ahead})
                        t->viewer += core::vector3df(f32(x - oldX), 0, f32(z - oldZ));
                    break;
                }
                case Step::Carve: carveBoth(x + 128 + step.dx, z + step.dz); break;
                case Step::CarveInView: carveBoth(x + step.dx, z + step.dz); break;
                case Step::Light:
                    ahead.finishMeshingAhead();
                    for (VoxelMapObject* t : {&onTheSpot, &ahead})
                    {
                        t->builder.lit = !t->builder.lit;
                        t->root->invalidateBox(t->root->bounds);
                    }
                    break;
                case Step::Turn:
                case Step::Rest:
                    for (VoxelMapObject* t : {&onTheSpot, &ahead})
                    {
                        t->viewerMoved = step.what == Step::Turn;
                        t->viewer = core::vector3df(f32(x + step.dx), 90, f32(z + step.dz));
                    }
                    break;
                case Step::Wait: ahead.finishMeshingAhead(); break;
                }
                aheadUsed += meshedAheadCount(*ahead.root, window());
                takenInView.window = window();
                for (VoxelMapObject* t : {&onTheSpot, &ahead})
                    t->render(driver, window());
                int differing = 0, compared = 0;
                compareInView(*onTheSpot.root, *ahead.root, window(), differing, compared);
                ASSERT_GT(compared, 0);
                ASSERT_EQ(differing, 0) << "at x " << x << ", z " << z << " of " << compared << " chunks";
            }
        // The meshes made ahead were drawn, not only made.
        if (besideTheWindow)
        {
            EXPECT_GT(aheadUsed, 0);
        }
    }

    IrrlichtDevice* device = nullptr;
    video::IVideoDriver* driver = nullptr;
    VoxelMapObject onTheSpot, ahead;
    TakenInView takenInView;
    s32 x = 0, z = 0;
};

} // namespace

// One cell a draw across the terrain and back, each way, with the thread
// waited for now and then, so that some meshes made ahead come late.
TEST_F(MeshingAhead, ScrollingEveryWayDrawsTheSameChunks)
{
    std::vector<Step> steps;
    for (int i = 0; i < 40; ++i)
        steps.push_back(Step{1, 0, i % 7 == 0 ? Step::Wait : Step::Scroll});
    for (int i = 0; i < 40; ++i)
        steps.push_back(Step{0, 1, i % 5 == 0 ? Step::Wait : Step::Scroll});
    for (int i = 0; i < 40; ++i)
        steps.push_back(Step{-1, 0, Step::Scroll});
    for (int i = 0; i < 40; ++i)
        steps.push_back(Step{0, -1, Step::Scroll});
    run(steps, 2);
}

// Jumps of many cells, holes carved just beyond the window's side (in
// chunks meshed ahead), lighting switched both ways and a moved camera.
TEST_F(MeshingAhead, CarvingLightAndCameraDropOrSettleTheMeshesMadeAhead)
{
    const std::vector<Step> steps = {
        {1, 0, Step::Scroll},  {0, 0, Step::Wait},    {4, 0, Step::Carve},   {1, 0, Step::Scroll},
        {5, 0, Step::Scroll},  {2, 10, Step::Carve},  {0, 3, Step::Scroll},  {0, 0, Step::Light},
        {3, 0, Step::Scroll},  {0, 0, Step::Wait},    {6, 2, Step::Scroll},  {0, 0, Step::Light},
        {-40, 30, Step::Turn}, {2, 0, Step::Scroll},  {0, 2, Step::Scroll},  {0, 0, Step::Wait},
        {9, 9, Step::Scroll},  {200, -50, Step::Turn}, {1, 1, Step::Scroll}, {64, 0, Step::Rest},
        {-16, 0, Step::Scroll}, {0, 16, Step::Scroll}, {1, 0, Step::Carve},  {1, 0, Step::Scroll},
    };
    run(steps, 6);
}

// A scroll that goes on one cell a draw meshes each step's chunks ahead: the
// row the front edge cuts (at every depth, on chunk borders too), the
// columns whose faces change as the window's middle passes them, and the
// chunks that come in cut from the side; with draws at rest between steps,
// steps back and across, steps of uneven length, a turned camera that
// follows the scroll, and holes carved in the row about to be cut after its
// meshes were listed.
TEST_F(MeshingAhead, TheNextStepsChunksMadeAheadAreTheChunksMeshedOnTheSpot)
{
    std::vector<Step> steps;
    for (int i = 0; i < 40; ++i)
        steps.push_back(Step{0, 1, Step::Scroll});
    for (int i = 0; i < 40; ++i)
        steps.push_back(Step{i % 3 == 0 ? 0 : 1, 0, Step::Scroll});
    for (int i = 0; i < 20; ++i)
        steps.push_back(Step{1, 1, Step::Scroll});
    for (int i = 0; i < 20; ++i)
        steps.push_back(Step{0, -1, Step::Scroll});
    for (int i = 0; i < 30; ++i)
    {
        steps.push_back(Step{0, 1, i % 4 == 0 ? Step::Scroll : Step::Follow});
        // Near the front, and just beyond the chunks the front edge cuts
        // now, in cells they read one step on.
        if (i % 10 == 3)
            steps.push_back(Step{20 + i, 2, Step::CarveInView});
        if (i % 5 == 1)
            steps.push_back(Step{40 + i, 15, Step::CarveInView});
    }
    const std::vector<Step> turned = {{-30, 40, Step::Turn}};
    steps.insert(steps.begin() + 130, turned.begin(), turned.end());
    steps.push_back(Step{0, 0, Step::Rest});
    for (int i = 0; i < 20; ++i)
        steps.push_back(Step{2, 1, Step::Scroll});
    // Steps of uneven length, as frames bring: the guess of the next one
    // is often wrong, on chunk borders too.
    const s32 uneven[] = {1, 2, 1, 1, 3, 0, 2};
    for (int i = 0; i < 35; ++i)
        steps.push_back(Step{0, uneven[i % 7], Step::Scroll});
    for (int i = 0; i < 35; ++i)
        steps.push_back(Step{0, -uneven[i % 7], Step::Scroll});
    steps.push_back(Step{0, 0, Step::Light});
    for (int i = 0; i < 20; ++i)
        steps.push_back(Step{0, 1, Step::Scroll});
    run(steps, 1);
    // Steps' chunks came from the thread: one every other step at least,
    // where the row cut alone is a few chunks a step.
    EXPECT_GT(takenInView.count, int(steps.size() / 2));
}

// Terrains smaller than the window, down to one with no whole chunk:
// meshing ahead through steps every way leaves the same chunks as meshing
// on the spot, and neither fails.
TEST_F(MeshingAhead, TerrainsSmallerThanTheWindowDrawTheSameChunks)
{
    struct Size
    {
        s32 x, y, z;
    };
    for (const Size size : {Size{16, 1, 16}, Size{16, 16, 16}, Size{48, 64, 200}, Size{200, 32, 40}})
    {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y << "x" << size.z);
        remakeGround(size.x, size.y, size.z);
        x = z = 0;
        std::vector<Step> steps;
        for (int i = 0; i < 20; ++i)
            steps.push_back(Step{1, 1, Step::Scroll});
        for (int i = 0; i < 20; ++i)
            steps.push_back(Step{-1, -1, Step::Scroll});
        for (VoxelMapObject* t : {&onTheSpot, &ahead})
            t->render(driver, window());
        int differing = 0, compared = 0;
        compareInView(*onTheSpot.root, *ahead.root, window(), differing, compared);
        EXPECT_EQ(differing, 0);
        if (size.y >= 16)
            run(steps, 1, false);
    }
}
