// Scrolling over the shipped heightmaps as the frame loop does, one frame at
// a time, with the null driver: after every frame each chunk in view that
// has something to show must hold a mesh. A chunk that is skipped although
// it has visible faces is drawn as a black hole in the terrain.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "NullDevice.h"
#include "scene/VoxSceneNode.h"

using namespace irr;

namespace {

// One held arrow key: cells moved in all, and per frame (a slow machine
// moves several cells in one frame).
struct Move
{
    char key;  // 'L', 'R', 'U' (z grows) or 'D'
    int cells;
    int cellsPerFrame;
};

struct ScrollCase
{
    const char* name;
    s32 map;  // heightmap number, 1 to 4
    std::vector<Move> moves;
};

void PrintTo(const ScrollCase& c, std::ostream* os)
{
    *os << c.name << " on hm" << c.map;
}

bool solid(const VoxelMapObject& map, s32 x, s32 y, s32 z)
{
    return x >= 0 && y >= 0 && z >= 0 && x < map.sizeX && y < map.sizeY && z < map.sizeZ &&
           map.getVoxel(x, y, z) != 0;
}

// The highest solid cell of every column of the terrain, -1 for none, x
// fastest: the leaves above a column's top need not be looked at.
std::vector<s32> columnTops(const VoxelMapObject& map)
{
    std::vector<s32> tops(size_t(map.sizeX) * size_t(map.sizeZ), -1);
    for (s32 z = 0; z < map.sizeZ; ++z)
        for (s32 x = 0; x < map.sizeX; ++x)
            for (s32 y = map.sizeY - 1; y >= 0; --y)
                if (solid(map, x, y, z))
                {
                    tops[size_t(x) + size_t(map.sizeX) * size_t(z)] = y;
                    break;
                }
    return tops;
}

// Whether the leaf's part of the terrain has a face that can be seen,
// among the faces the leaf was asked for in this frame: its own cells, or
// for a leaf cut at the window's front edge its full depth from that edge
// on, with the cross-section at the edge shown. Faces on the terrain's
// outer sides count as seen.
bool hasVisibleFace(const VoxelMapObject& map, const std::vector<s32>& tops,
                    const VoxelMapObjectNode& leaf, s32 frontEdge)
{
    const s32 firstZ = leaf.cutAtFront ? frontEdge : leaf.originZ;
    const u32 mask = leaf.faceMask;
    for (s32 z = firstZ; z < firstZ + leaf.spanZ && z < map.sizeZ; ++z)
        for (s32 x = leaf.originX; x < leaf.originX + leaf.spanX; ++x)
        {
            const s32 top = tops[size_t(x) + size_t(map.sizeX) * size_t(z)];
            for (s32 y = leaf.originY; y < leaf.originY + leaf.spanY && y <= top; ++y)
            {
                if (!solid(map, x, y, z))
                    continue;
                if ((mask & FACE_TOP) && !solid(map, x, y + 1, z))
                    return true;
                if ((mask & FACE_FRONT) &&
                    ((leaf.cutAtFront && z == firstZ) || !solid(map, x, y, z - 1)))
                    return true;
                if ((mask & FACE_LEFT) && !solid(map, x - 1, y, z))
                    return true;
                if ((mask & FACE_RIGHT) && !solid(map, x + 1, y, z))
                    return true;
            }
        }
    return false;
}

void collectLeaves(VoxelMapObjectNode* node, std::vector<VoxelMapObjectNode*>& leaves)
{
    if (node->children.empty())
        leaves.push_back(node);
    for (VoxelMapObjectNode* child : node->children)
        collectLeaves(child, leaves);
}

class ScrollReplay : public ::testing::TestWithParam<ScrollCase>
{
protected:
    void SetUp() override
    {
        ::testing::internal::CaptureStdout();
        node = new VoxSceneNode(null.smgr->getRootSceneNode(), null.smgr);
        if (GetParam().map != 1)
        {
            // The node starts on the first map: the case's map is loaded in its place.
            node->mapIndex = GetParam().map;
            node->loadScene();
        }
        const std::string printed = ::testing::internal::GetCapturedStdout();
        node->drop();  // the root node holds it
        ASSERT_EQ(printed, "") << "the shipped data did not load (run from the program's folder)";
        ASSERT_EQ(node->mapObject.sizeX, 256);
        camera = null.smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0),
                                               core::vector3df(0, 0, 100), -1, true);
        collectLeaves(node->mapObject.root, leaves);
        tops = columnTops(node->mapObject);
    }

    // One pass of the frame loop in polygon mode: scroll, place the camera,
    // draw the scene.
    void frame(f32 dx, f32 dz)
    {
        node->scrollPosition.X += dx;
        node->scrollPosition.Z += dz;
        node->updateCamera(camera);
        null.driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        null.smgr->drawAll();
        null.driver->endScene();
    }

    // The leaves in view that have faces to show but no mesh, as text.
    std::string holes()
    {
        const core::aabbox3df& view = node->box;
        const s32 frontEdge = s32(view.MinEdge.Z);
        std::ostringstream found;
        for (VoxelMapObjectNode* leaf : leaves)
            if (leaf->primitiveCount == 0 && view.intersectsWithBox(leaf->bounds) &&
                showsFaces(*leaf, frontEdge))
                found << " (" << leaf->originX << "," << leaf->originY << "," << leaf->originZ
                      << ")";
        return found.str();
    }

    // hasVisibleFace, remembered: nothing carves the terrain here, so the
    // answer depends only on the leaf, where it is cut and its faces.
    bool showsFaces(const VoxelMapObjectNode& leaf, s32 frontEdge)
    {
        const auto key = std::make_tuple(&leaf, leaf.cutAtFront ? frontEdge : -1, leaf.faceMask);
        const auto known = answers.find(key);
        if (known != answers.end())
            return known->second;
        const bool shows = hasVisibleFace(node->mapObject, tops, leaf, frontEdge);
        answers.emplace(key, shows);
        return shows;
    }

    NullDevice null;
    VoxSceneNode* node = nullptr;
    scene::ICameraSceneNode* camera = nullptr;
    std::vector<VoxelMapObjectNode*> leaves;
    std::vector<s32> tops;
    std::map<std::tuple<const VoxelMapObjectNode*, s32, u32>, bool> answers;
};

} // namespace

TEST_P(ScrollReplay, EveryChunkInViewWithVisibleFacesHoldsAMesh)
{
    frame(0, 0);
    ASSERT_EQ(holes(), "") << "at the start";
    int frameNumber = 0;
    for (const Move& move : GetParam().moves)
    {
        const f32 step = f32(move.cellsPerFrame);
        for (int moved = 0; moved < move.cells; moved += move.cellsPerFrame)
        {
            frame(move.key == 'R' ? step : move.key == 'L' ? -step : 0,
                  move.key == 'U' ? step : move.key == 'D' ? -step : 0);
            ++frameNumber;
            const std::string missing = holes();
            ASSERT_EQ(missing, "")
                << "frame " << frameNumber << ", key " << move.key << ", window at ("
                << node->scrollPosition.X << ", " << node->scrollPosition.Z
                << "): leaves with faces but no mesh";
        }
    }
}

// At 64 cells a second, 3 s of a key moves 192 cells: past the 128 that
// the window can go on a 256-cell terrain.
INSTANTIATE_TEST_SUITE_P(
    Sequences, ScrollReplay,
    ::testing::Values(
        ScrollCase{"RightUpDown", 1, {{'R', 192, 1}, {'U', 192, 1}, {'D', 256, 1}}},
        ScrollCase{"RightUpDown", 2, {{'R', 192, 1}, {'U', 192, 1}, {'D', 256, 1}}},
        ScrollCase{"RightUpDown", 3, {{'R', 192, 1}, {'U', 192, 1}, {'D', 256, 1}}},
        ScrollCase{"RightUpDown", 4, {{'R', 192, 1}, {'U', 192, 1}, {'D', 256, 1}}},
        ScrollCase{"UpDownUpDown", 1, {{'U', 40, 1}, {'D', 25, 1}, {'U', 60, 1}, {'D', 80, 1}}},
        ScrollCase{"UpDownUpDown", 2, {{'U', 40, 1}, {'D', 25, 1}, {'U', 60, 1}, {'D', 80, 1}}},
        // Several cells a frame, as on a slow machine, and steps that are
        // not a divisor of the chunk depth.
        ScrollCase{"SlowFrames", 1, {{'R', 60, 3}, {'U', 129, 3}, {'D', 66, 2}, {'U', 35, 5}, {'D', 140, 7}}},
        ScrollCase{"SlowFrames", 3, {{'R', 60, 3}, {'U', 129, 3}, {'D', 66, 2}, {'U', 35, 5}, {'D', 140, 7}}},
        // Side faces: the chunks change their face mask as the window's
        // middle passes them, over the mountains.
        ScrollCase{"LeftRightAtDepth", 2, {{'U', 70, 1}, {'R', 128, 1}, {'L', 128, 1}, {'R', 50, 2}}},
        ScrollCase{"LeftRightAtDepth", 4, {{'U', 70, 1}, {'R', 128, 1}, {'L', 128, 1}, {'R', 50, 2}}},
        ScrollCase{"DiagonalBackAndForth", 2, {{'U', 30, 1}, {'R', 30, 1}, {'D', 30, 1}, {'L', 30, 1}, {'U', 90, 1}, {'D', 90, 1}}}),
    [](const ::testing::TestParamInfo<ScrollCase>& info) {
        return std::string(info.param.name) + "_hm" + std::to_string(info.param.map);
    });
