#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "ParticleFixtures.h"
#include "particles/ParticleAffectors.h"
#include "particles/ParticleSystem.h"
#include "particles/SceneEmitters.h"
#include "voxel/VoxelMapObject.h"

using namespace irr;

namespace {

// A 128 by 32 by 128 terrain, solid throughout, whose 64 leaves (16 by 32
// by 16) are all marked known-empty, so that the leaves an explosion
// invalidates are the ones left unmarked.
class ExplodeTest : public testing::Test
{
protected:
    ExplodeTest()
    {
        makeGround(terrain, 128, 32, 128, 32);
        for (VoxelMapObjectNode* leaf : terrainLeaves(terrain))
            leaf->knownEmpty = true;
        explode.terrain = &terrain;
        explode.models = models;
    }

    // The hole's shape: solid but for its cell (0, 0, 0), so the carve is
    // seen to follow the shape's cells and not just its box.
    void makeShape(s32 sx, s32 sy, s32 sz)
    {
        models[0].allocateVolume(sx, sy, sz, 1);
        fillBox(models[0], 0, 0, 0, sx, sy, sz, 1);
        models[0].cells[0] = 0;
    }

    // Explodes a particle whose bounce left it at pos with direction dir,
    // with the first draw odd or even.
    particle explodeAt(core::vector3df pos, core::vector3df dir, bool oddDraw)
    {
        particle p;
        p.life = 3000;
        p.speed = 0.04f;
        p.pos = pos;
        p.dir = dir;
        srand(seedWithFirstDraw(oddDraw));
        explode.onCollision(p);
        return p;
    }

    // Cells that differ from "solid everywhere but the shape's cells at
    // offset, clipped to the terrain".
    u32 wrongCells(s32 ox, s32 oy, s32 oz) const
    {
        const VoxelObject& m = models[0];
        u32 wrong = 0;
        for (s32 y = 0; y < terrain.sizeY; ++y)
            for (s32 z = 0; z < terrain.sizeZ; ++z)
                for (s32 x = 0; x < terrain.sizeX; ++x)
                {
                    const s32 i = x - ox, j = y - oy, k = z - oz;
                    const bool under = i >= 0 && i < m.sizeX && j >= 0 && j < m.sizeY &&
                                       k >= 0 && k < m.sizeZ && m.getVoxel(i, j, k) != 0;
                    wrong += (terrain.getVoxel(x, y, z) != 0) == under;
                }
        return wrong;
    }

    // Whether the box of an explosion centred on centre touches point q:
    // a one-chunk terrain whose chunk is the point q tells.
    bool boxTouches(core::vector3df centre, core::vector3df q)
    {
        VoxelMapObject probe;
        probe.allocateVolume(1, 1, 1, 1);
        probe.root = new VoxelMapObjectNode(&probe, 0, 0, 0, 1, 1, 1);
        probe.root->bounds = core::aabbox3df(q, q);
        probe.root->knownEmpty = true;
        CollissionExplodeParticleAffector probeExplode;
        probeExplode.terrain = &probe;
        probeExplode.models = models;
        particle p;
        p.pos = centre;
        p.dir = core::vector3df(0, 1, 0);
        srand(seedWithFirstDraw(false));
        probeExplode.onCollision(p);
        return !probe.root->knownEmpty;
    }

    VoxelMapObject terrain;
    VoxelObject models[8];
    CollissionExplodeParticleAffector explode;
};

s32 leaf(s32 x, s32 z) { return x * 1000 + z; }

f32& component(core::vector3df& v, int axis)
{
    return axis == 0 ? v.X : axis == 1 ? v.Y : v.Z;
}

} // namespace

TEST_F(ExplodeTest, CutsLifeAndSpeed)
{
    makeShape(8, 8, 8);
    const particle p = explodeAt({40, 20, 60}, {0, 1, 0}, false);
    EXPECT_EQ(p.life, 300.0f);
    EXPECT_FLOAT_EQ(p.speed, 0.002f);
    EXPECT_EQ(p.pos, core::vector3df(40, 20, 60));
    EXPECT_EQ(p.dir, core::vector3df(0, 1, 0));
}

TEST_F(ExplodeTest, CarvesTheShapeAtItsCornerAndInvalidatesTheTouchedChunks)
{
    struct Case
    {
        const char* what;
        s32 shape[3];
        core::vector3df centre;
        s32 offset[3];
        core::vector3df boxMin, boxMax;
        std::vector<s32> leaves;
    };
    const Case cases[] = {
        {"eight cube", {8, 8, 8}, {40.5f, 20.2f, 60.9f}, {36, 16, 56},
         {36.5f, 16.2f, 56.9f}, {44.5f, 24.2f, 64.9f}, {leaf(32, 48), leaf(32, 64)}},
        {"uneven shape", {6, 4, 2}, {20, 10, 47.5f}, {17, 8, 46},
         {17, 8, 46.5f}, {23, 12, 48.5f}, {leaf(16, 32), leaf(16, 48)}},
        // A negative corner truncates toward zero (-2.5 gives -2) and clips.
        {"near edge", {8, 8, 8}, {1.5f, 2, 10}, {-2, -2, 6},
         {-2.5f, -2, 6}, {5.5f, 6, 14}, {leaf(0, 0)}},
        {"far edge", {8, 8, 8}, {126.5f, 30.5f, 127}, {122, 26, 123},
         {122.5f, 26.5f, 123}, {130.5f, 34.5f, 131}, {leaf(112, 112)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        makeGround(terrain, 128, 32, 128, 32);
        for (VoxelMapObjectNode* node : terrainLeaves(terrain))
            node->knownEmpty = true;
        makeShape(c.shape[0], c.shape[1], c.shape[2]);

        explodeAt(c.centre, {0, 1, 0}, false);  // an even draw keeps the centre
        EXPECT_EQ(wrongCells(c.offset[0], c.offset[1], c.offset[2]), 0u);
        EXPECT_EQ(unmarkedLeaves(terrain), c.leaves);

        // The box itself, to a hundredth of a cell: probe just inside and
        // just outside each of its six faces.
        const core::vector3df mid = (c.boxMin + c.boxMax) * 0.5f;
        for (int axis = 0; axis < 3; ++axis)
            for (int side = 0; side < 2; ++side)
            {
                core::vector3df corner = side == 0 ? c.boxMin : c.boxMax;
                const f32 bound = component(corner, axis);
                const f32 inward = side == 0 ? 0.01f : -0.01f;
                core::vector3df q = mid;
                component(q, axis) = bound + inward;
                EXPECT_TRUE(boxTouches(c.centre, q)) << "axis " << axis << " side " << side;
                component(q, axis) = bound - inward;
                EXPECT_FALSE(boxTouches(c.centre, q)) << "axis " << axis << " side " << side;
            }
    }
}

TEST_F(ExplodeTest, AnOddDrawCentresTheHoleOnTheHitPoint)
{
    makeShape(8, 8, 8);
    const struct { bool odd; s32 offsetY; } cases[] = {
        {false, 17},  // centre 21.25 stays one cell out along the bounce
        {true, 16},   // centre 20.25, the hit point
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.odd ? "odd" : "even");
        makeGround(terrain, 128, 32, 128, 32);
        explodeAt({40.5f, 21.25f, 60.5f}, {0, 1, 0}, c.odd);
        EXPECT_EQ(wrongCells(36, c.offsetY, 56), 0u);
    }
}

TEST_F(ExplodeTest, AnUnreadShapeCarvesNothingAndInvalidatesAroundItsCorner)
{
    // models[0] never had a volume: sizes 0, no cells. The box shrinks to
    // the centre, here on the border of two chunks, which both touch it.
    const u32 solid = countSolid(terrain);
    explodeAt({32, 10, 40}, {0, 1, 0}, false);
    EXPECT_EQ(countSolid(terrain), solid);
    EXPECT_EQ(unmarkedLeaves(terrain), (std::vector<s32>{leaf(16, 32), leaf(32, 32)}));
}

TEST_F(ExplodeTest, ATerrainWithoutATreeIsStillCarved)
{
    VoxelMapObject bare;
    bare.allocateVolume(16, 16, 16, 1);
    fillBox(bare, 0, 0, 0, 16, 16, 16, 1);
    makeShape(8, 8, 8);
    explode.terrain = &bare;
    explodeAt({8, 8, 8}, {0, 1, 0}, false);
    EXPECT_EQ(countSolid(bare), 16u * 16u * 16u - 511u);
}

TEST_F(ExplodeTest, ExplodesOnEveryBounceThroughTheCollisionTest)
{
    // A free particle falling onto the ground explodes as a live one does.
    makeShape(8, 8, 8);
    makeGround(terrain, 128, 32, 128, 20);
    particle p;
    p.life = 0;
    p.pos = core::vector3df(64.5f, 20.125f, 64.5f);
    p.dir = core::vector3df(0, -1, 0);
    p.speed = 0.25f;
    srand(seedWithFirstDraw(false));
    explode.affect(p, 1);
    // Hit at y 19.9375, bounced to 20.9375; an even draw centres the hole there.
    EXPECT_EQ(p.dir, core::vector3df(0, 1, 0));
    EXPECT_EQ(p.pos, core::vector3df(64.5f, 20.9375f, 64.5f));
    EXPECT_FLOAT_EQ(p.speed, 0.0125f);
    EXPECT_EQ(p.life, 0.0f);
    // Corner (60.5, 16.9375, 60.5): cells y 16..19 of the shape's lower part.
    EXPECT_EQ(terrain.getVoxel(61, 16, 61), 0u);
    EXPECT_EQ(terrain.getVoxel(67, 19, 67), 0u);
    EXPECT_EQ(terrain.getVoxel(60, 16, 60), 1u);  // the shape's empty corner
    EXPECT_EQ(terrain.getVoxel(59, 16, 61), 1u);
    EXPECT_EQ(terrain.getVoxel(61, 15, 61), 1u);
    EXPECT_EQ(countSolid(terrain), 128u * 128u * 20u - (4u * 64u - 1u));
}

// The scene's emitters over a flat ground: after some seconds the ground
// near their points has holes, and only there.
TEST(SceneParticles, HolesAppearAroundTheEmitterPoints)
{
    VoxelMapObject terrain;
    makeGround(terrain, 128, 64, 128, 24);
    VoxelObject models[8];
    models[0].allocateVolume(8, 8, 8, 1);
    for (s32 y = 0; y < 8; ++y)
        for (s32 z = 0; z < 8; ++z)
            for (s32 x = 0; x < 8; ++x)
            {
                const f32 dx = x - 3.5f, dy = y - 3.5f, dz = z - 3.5f;
                if (dx * dx + dy * dy + dz * dz <= 16)
                    models[0].cells[x + 8 * (z + 8 * y)] = 1;
            }
    ParticleSystem system;
    ParticleGravityAffector gravity;
    CollissionExplodeParticleAffector explode;
    setupSceneEmitters(system, gravity, explode, &terrain, models);

    srand(42);
    const u32 before = countSolid(terrain);
    for (int frame = 0; frame < 500; ++frame)  // 8 seconds
        for (ParticleEmitter* e : system.emitters)
            e->update(16);

    EXPECT_LT(countSolid(terrain), before);
    const f32 points[2][2] = {{32, 80}, {96, 32}};
    u32 nearCount[2] = {0, 0}, elsewhere = 0;
    for (s32 y = 0; y < 24; ++y)
        for (s32 z = 0; z < 128; ++z)
            for (s32 x = 0; x < 128; ++x)
            {
                if (terrain.getVoxel(x, y, z) != 0)
                    continue;
                bool found = false;
                for (int i = 0; i < 2; ++i)
                    if (std::hypot(x - points[i][0], z - points[i][1]) < 48)
                    {
                        ++nearCount[i];
                        found = true;
                    }
                elsewhere += !found;
            }
    EXPECT_GT(nearCount[0], 0u);
    EXPECT_GT(nearCount[1], 0u);
    EXPECT_EQ(elsewhere, 0u);
    for (ParticleEmitter* e : system.emitters)
        EXPECT_EQ(e->particles.size(), 200u);
}
