#include <gtest/gtest.h>

#include "ParticleFixtures.h"
#include "particles/ParticleAffectors.h"
#include "particles/ParticleEmitter.h"
#include "voxel/VoxelMapObject.h"

using namespace irr;

namespace {

particle moving(core::vector3df pos, core::vector3df dir, f32 speed)
{
    particle p;
    p.life = 1000;
    p.pos = pos;
    p.dir = dir;
    p.speed = speed;
    return p;
}

void expectSame(const particle& a, const particle& b)
{
    EXPECT_EQ(a.life, b.life);
    EXPECT_EQ(a.speed, b.speed);
    EXPECT_EQ(a.pos, b.pos);
    EXPECT_EQ(a.dir.X, b.dir.X);
    EXPECT_EQ(a.dir.Y, b.dir.Y);
    EXPECT_EQ(a.dir.Z, b.dir.Z);
}

// An 8 by 8 by 8 terrain without a chunk tree; collisions need none.
class CollisionTest : public testing::Test
{
protected:
    CollisionTest()
    {
        terrain.allocateVolume(8, 8, 8, 1);
        collision.terrain = &terrain;
    }
    VoxelMapObject terrain;
    CollissionParticleAffector collision;
};

} // namespace

TEST(ParticleGravityAffector, LowersOnlyTheVerticalDirection)
{
    const struct { f32 strength, elapsed, drop; } cases[] = {
        {2.0f, 16, 0.016f},   // 0.001 per ms
        {1.0f, 1000, 0.5f},
        {2.0f, 0, 0.0f},
        {-2.0f, 10, -0.01f},  // a negative strength lifts
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "strength " << c.strength << " over " << c.elapsed);
        ParticleGravityAffector gravity;
        gravity.strength = c.strength;
        particle p = moving({1, 2, 3}, {0.3f, 0.5f, -0.2f}, 0.04f);
        gravity.affect(p, c.elapsed);
        EXPECT_FLOAT_EQ(p.dir.Y, 0.5f - c.drop);
        EXPECT_EQ(p.dir.X, 0.3f);
        EXPECT_EQ(p.dir.Z, -0.2f);
        EXPECT_EQ(p.speed, 0.04f);
        EXPECT_EQ(p.pos, core::vector3df(1, 2, 3));
    }
    EXPECT_EQ(ParticleGravityAffector().strength, 1.0f);
}

TEST_F(CollisionTest, BelowGroundEndsTheLifeAndTheEmitterStillMovesIt)
{
    fillBox(terrain, 0, 0, 0, 8, 8, 8, 1);
    ParticleEmitter e;
    e.affectors.push_back(&collision);
    particle& p = *e.particles.begin();
    p = moving({2, -0.5f, 2}, {0, -1, 0}, 0.25f);
    e.update(4);
    EXPECT_EQ(p.life, 0.0f);
    EXPECT_EQ(p.dir, core::vector3df(0, -1, 0));
    EXPECT_EQ(p.speed, 0.25f);
    EXPECT_EQ(p.pos, core::vector3df(2, -1.5f, 2));
}

TEST_F(CollisionTest, AZeroStepTestsNothing)
{
    fillBox(terrain, 0, 0, 0, 8, 8, 8, 1);  // any looked-up point would hit
    const struct { f32 speed, elapsed; core::vector3df dir; } cases[] = {
        {0, 16, {0, -1, 0}},
        {0.25f, 0, {0, -1, 0}},
        {0.25f, 16, {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " elapsed " << c.elapsed);
        const particle before = moving({4.5f, 4.5f, 4.5f}, c.dir, c.speed);
        particle p = before;
        collision.affect(p, c.elapsed);
        expectSame(p, before);
    }
}

TEST_F(CollisionTest, FallingOntoAColumnBouncesStraightUp)
{
    fillBox(terrain, 4, 0, 4, 5, 4, 5, 1);  // column (4, 0..3, 4), open above
    particle p = moving({4.5f, 4.125f, 4.5f}, {0, -1, 0}, 0.25f);
    collision.affect(p, 1);
    // Test points 4.0625, 4.0, 3.9375: the third is the first in the column.
    EXPECT_EQ(p.dir, core::vector3df(0, 1, 0));
    EXPECT_EQ(p.pos, core::vector3df(4.5f, 4.9375f, 4.5f));
    EXPECT_EQ(p.speed, 0.125f);  // the plain collision halves the speed
    EXPECT_EQ(p.life, 1000.0f);
}

TEST_F(CollisionTest, HittingAWallSideFlipsOnlyTheAxisItCameFrom)
{
    fillBox(terrain, 6, 0, 0, 8, 8, 8, 1);  // solid from x = 6 on
    const core::vector3df dir(0.6f, 0.48f, 0.64f);
    particle p = moving({5.5f, 2.5f, 2.5f}, dir, 1.0f);
    const core::vector3df hit = core::vector3df(5.5f, 2.5f, 2.5f) + dir * 1.0f;  // the fourth point
    collision.affect(p, 1);
    EXPECT_FLOAT_EQ(p.dir.X, -0.6f);
    EXPECT_FLOAT_EQ(p.dir.Y, 0.48f);
    EXPECT_FLOAT_EQ(p.dir.Z, 0.64f);
    EXPECT_FLOAT_EQ(p.pos.X, hit.X + p.dir.X);
    EXPECT_FLOAT_EQ(p.pos.Y, hit.Y + p.dir.Y);
    EXPECT_FLOAT_EQ(p.pos.Z, hit.Z + p.dir.Z);
    EXPECT_EQ(p.speed, 0.5f);
}

TEST_F(CollisionTest, NeighbourCellsDecideTheBounce)
{
    struct Case
    {
        const char* what;
        s32 box[6];               // solid cells [x0, y0, z0) to [x1, y1, z1)
        core::vector3df pos, dir;
        f32 speed;
        core::vector3df dirAfter, posAfter;
    };
    const Case cases[] = {
        // Rising inside the lowest layer: the cell "below" is the hit cell itself.
        {"first layer rising", {2, 0, 2, 3, 1, 3}, {2.5f, 0.1f, 2.5f}, {0, 1, 0}, 0.25f,
         {0, 1, 0}, {2.5f, 1.1625f, 2.5f}},
        // A solid cell on the side it comes from keeps the direction.
        {"solid behind", {2, 3, 2, 3, 6, 3}, {2.5f, 4.5f, 2.5f}, {0, -1, 0}, 0.25f,
         {0, -1, 0}, {2.5f, 3.4375f, 2.5f}},
        // At x exactly 0 moving to +x the cell behind lies outside: empty.
        {"x = 0 moving right", {0, 0, 0, 1, 8, 8}, {-0.5f, 3.5f, 3.5f}, {1, 0, 0}, 1.0f,
         {-1, 0, 0}, {-1, 3.5f, 3.5f}},
        // In the last cell moving to -x the cell behind lies outside: empty.
        {"last cell moving left", {7, 0, 0, 8, 8, 8}, {8.5f, 3.5f, 3.5f}, {-1, 0, 0}, 1.0f,
         {1, 0, 0}, {8.75f, 3.5f, 3.5f}},
        // Falling onto a terrain solid to its top bounces up.
        {"top layer falling", {0, 0, 0, 8, 8, 8}, {2.5f, 8.5f, 2.5f}, {0, -1, 0}, 1.0f,
         {0, 1, 0}, {2.5f, 8.75f, 2.5f}},
        {"last row moving back", {0, 0, 7, 8, 8, 8}, {3.5f, 3.5f, 8.5f}, {0, 0, -1}, 1.0f,
         {0, 0, 1}, {3.5f, 3.5f, 8.75f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fillBox(terrain, 0, 0, 0, 8, 8, 8, 0);
        fillBox(terrain, c.box[0], c.box[1], c.box[2], c.box[3], c.box[4], c.box[5], 1);
        particle p = moving(c.pos, c.dir, c.speed);
        collision.affect(p, 1);
        EXPECT_EQ(p.dir, c.dirAfter);
        EXPECT_FLOAT_EQ(p.pos.X, c.posAfter.X);
        EXPECT_FLOAT_EQ(p.pos.Y, c.posAfter.Y);
        EXPECT_FLOAT_EQ(p.pos.Z, c.posAfter.Z);
        EXPECT_EQ(p.speed, c.speed * 0.5f);
    }
}

TEST_F(CollisionTest, PointsOutsideTheVolumeNeverHit)
{
    // One layer more than the terrain admits, so that a lookup past the top
    // would still land on solid bytes; every cell solid but the start cell.
    terrain.allocateVolume(8, 9, 8, 1);
    fillBox(terrain, 0, 0, 0, 8, 9, 8, 1);
    terrain.sizeY = 8;
    const struct { const char* what; core::vector3df pos, step; } cases[] = {
        {"past x", {7.5f, 3.5f, 3.5f}, {2, 0, 0}},  // first point exactly at 8
        {"before x", {0.1f, 3.5f, 3.5f}, {-2, 0, 0}},
        {"past z", {3.5f, 3.5f, 7.5f}, {0, 0, 2}},
        {"before z", {3.5f, 3.5f, 0.1f}, {0, 0, -2}},
        {"past y", {3.5f, 7.5f, 3.5f}, {0, 2, 0}},
        {"before y", {3.5f, 0.1f, 3.5f}, {0, -2, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const s32 x = (s32)c.pos.X, y = (s32)c.pos.Y, z = (s32)c.pos.Z;
        terrain.cells[x + 8 * (z + 8 * y)] = 0;
        const f32 length = c.step.getLength();
        const particle before = moving(c.pos, c.step / length, length);
        particle p = before;
        collision.affect(p, 1);
        expectSame(p, before);
        terrain.cells[x + 8 * (z + 8 * y)] = 1;
    }
}

TEST_F(CollisionTest, AnEmptyTerrainNeverHits)
{
    terrain.allocateVolume(0, 0, 0, 0);
    const particle before = moving({0, 0, 0}, {1, 0, 0}, 1);
    particle p = before;
    collision.affect(p, 16);
    expectSame(p, before);
}
