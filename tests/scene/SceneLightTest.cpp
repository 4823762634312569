// The lighting the frame loop hands the scene: every model and the terrain
// mesh lit (and the ray caster shades lit) while it is on, through map
// changes and reloads, and flat meshes come back exactly as before.

#include "SceneHarness.h"

#include <cstring>

using namespace irr;

namespace {

class SceneLight : public SceneHarness
{
protected:
    void SetUp() override
    {
        writeSmallModelsAndFont();
        dir.writeDataFile("hm1.vxo", makeFlatTerrainVolume(32, 32, 32, 4));
        dir.writeDataFile("hm2.vxo", makeFlatTerrainVolume(48, 32, 32, 4));
        makeNode();
        addCamera();
        node->updateCamera(null.smgr->getActiveCamera());
    }

    void expectLit(bool lit)
    {
        for (const VoxelObject& model : node->models)
            EXPECT_EQ(model.builder.lit, lit);
        EXPECT_EQ(node->mapObject.builder.lit, lit);
        EXPECT_EQ(node->raycaster.lit, lit);
        EXPECT_FALSE(node->textObject.builder.lit) << "the text stays flat";
    }

    // The first model's vertex colours, meshed as it is drawn.
    std::vector<u32> modelColours()
    {
        VoxelObject& model = node->models[0];
        model.render(null.driver, core::aabbox3df());
        std::vector<u32> colours;
        for (u32 i = 0; i < model.vertexCount; ++i)
            colours.push_back(model.vertexBuffer->pointer()[i].Color.color);
        return colours;
    }
};

} // namespace

TEST_F(SceneLight, LitHoldsAcrossMapChangesAndReloadsAndFlatComesBackTheSame)
{
    drawFrame();
    const std::vector<u32> flatColours = modelColours();
    ASSERT_FALSE(flatColours.empty());

    node->setLightMode(LightMode::Lit);
    expectLit(true);
    drawFrame();
    const std::vector<u32> litColours = modelColours();
    EXPECT_NE(litColours, flatColours) << "the model was not meshed again";

    node->loadScene();
    expectLit(true);
    node->reloadHeightmap();
    expectLit(true);
    drawFrame();
    EXPECT_EQ(modelColours(), litColours);

    // Shadows mesh as lit: nothing is built again.
    node->setLightMode(LightMode::Shadows);
    expectLit(true);
    EXPECT_GT(node->models[0].vertexCount, 0u);

    node->setLightMode(LightMode::Flat);
    expectLit(false);
    drawFrame();
    EXPECT_EQ(modelColours(), flatColours);
}

TEST_F(SceneLight, SwitchingDropsTheChunkMeshesOnlyWhenLitOrFlatChanges)
{
    drawFrame();
    auto meshedChunks = [&] {
        int meshed = 0;
        for (VoxelMapObjectNode* leaf : terrainLeaves(node->mapObject))
            meshed += leaf->primitiveCount > 0 ? 1 : 0;
        return meshed;
    };
    const int shown = meshedChunks();
    ASSERT_GT(shown, 0);
    node->setLightMode(LightMode::Flat);
    EXPECT_EQ(meshedChunks(), shown);
    node->setLightMode(LightMode::Lit);
    EXPECT_EQ(meshedChunks(), 0);
    drawFrame();
    EXPECT_EQ(meshedChunks(), shown);
    node->setLightMode(LightMode::Shadows);
    EXPECT_EQ(meshedChunks(), shown);
}
