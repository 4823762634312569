// Two scene nodes on one device, each with its own terrain and particles:
// nothing one of them does reaches the other.

#include "ParticleFixtures.h"
#include "SceneHarness.h"

#include <cstdlib>

using namespace irr;

namespace {

class TwoScenes : public SceneHarness
{
protected:
    void SetUp() override
    {
        writeSmallModelsAndFont();
        // Ground up to layer 24 below both emitter points (y 32).
        dir.writeDataFile("hm1.vxo", makeFlatTerrainVolume(128, 32, 128, 24));
        makeNode();
        first = node;
        makeNode();
        second = node;
    }

    // The particle step of frames frames of 16 ms, as the frame loop runs it.
    static void runParticles(VoxSceneNode& scene, int frames)
    {
        for (int frame = 0; frame < frames; ++frame)
            for (ParticleEmitter* emitter : scene.particleSystem.emitters)
                emitter->update(16);
    }

    VoxSceneNode* first = nullptr;
    VoxSceneNode* second = nullptr;
};

} // namespace

TEST_F(TwoScenes, EachNodesParticlesCarveOnlyItsOwnTerrain)
{
    ASSERT_NE(first, second);
    const u32 firstSolid = countSolid(first->mapObject);
    const u32 secondSolid = countSolid(second->mapObject);
    ASSERT_EQ(firstSolid, secondSolid);
    ASSERT_GT(firstSolid, 0u);

    std::srand(42);
    runParticles(*first, 600);
    const u32 firstCarved = countSolid(first->mapObject);
    EXPECT_LT(firstCarved, firstSolid);
    EXPECT_EQ(countSolid(second->mapObject), secondSolid);

    runParticles(*second, 600);
    EXPECT_LT(countSolid(second->mapObject), secondSolid);
    EXPECT_EQ(countSolid(first->mapObject), firstCarved);

    EXPECT_EQ(first->explodeAffector.terrain, &first->mapObject);
    EXPECT_EQ(second->explodeAffector.terrain, &second->mapObject);
}

TEST_F(TwoScenes, MapIndexAndModelTurnAreEachNodesOwn)
{
    first->loadScene();
    EXPECT_EQ(first->mapIndex, 3);
    EXPECT_EQ(second->mapIndex, 2);

    addCamera();
    first->render();
    first->render();
    EXPECT_EQ(first->modelAngle, 1.0f);
    EXPECT_EQ(second->modelAngle, 0.0f);
}
