// Meshes drawn from buffer objects: which meshes the driver is asked to
// keep, when it is told they changed, and when it is told to forget them.
// The driver here claims buffer objects and records what it is asked; the
// null driver beneath it draws everything from the arrays.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "NullDevice.h"
#include "RecordingDriver.h"
#include "SceneFixtures.h"
#include "VolumeBuilder.h"
#include "voxel/VoxelMapObject.h"
#include "voxel/VoxelObject.h"
#include "voxel/VoxelTextObject.h"

using namespace irr;
using driver_fixture::RecordingDriver;

namespace {

// A draw through drawMeshBuffer leaves two records: one in keptDraws, and one in the base class's
// draws through the primitive list it passes on. A mesh drawn from its arrays leaves only the
// second, which is how the tests tell the two apart.
class BufferObjectDriver : public RecordingDriver
{
public:
    using RecordingDriver::RecordingDriver;

    // The figures are copied as they stood at the draw, because the tests go on editing the same
    // mesh and compare one draw with the next.
    struct KeptDraw
    {
        const scene::IMeshBuffer* mesh;
        u32 changedID;
        u32 vertexCount;
        u32 indexCount;
    };
    std::vector<KeptDraw> keptDraws;
    std::vector<const scene::IMeshBuffer*> forgotten;
    bool hasBufferObjects = true;

    bool queryFeature(video::E_VIDEO_DRIVER_FEATURE feature) const override
    {
        return feature == video::EVDF_VERTEX_BUFFER_OBJECT ? hasBufferObjects
                                                           : RecordingDriver::queryFeature(feature);
    }
    void drawMeshBuffer(const scene::IMeshBuffer* mb) override
    {
        keptDraws.push_back(KeptDraw{mb, mb->getChangedID_Vertex(), mb->getVertexCount(),
                                     mb->getIndexCount()});
        // What a driver does with a buffer object: the same triangles.
        drawVertexPrimitiveList(mb->getVertices(), mb->getVertexCount(), mb->getIndices(),
                                mb->getIndexCount() / 3, mb->getVertexType(), scene::EPT_TRIANGLES,
                                mb->getIndexType());
    }
    void removeHardwareBuffer(const scene::IMeshBuffer* mb) override
    {
        forgotten.push_back(mb);
        RecordingDriver::removeHardwareBuffer(mb);
    }
};

class HardwareBuffers : public ::testing::Test
{
protected:
    // Members are built in this order, so the device must stay above the driver that is
    // constructed from device.driver. Both outlive the meshes local to a test body, which still
    // call the driver while they are destroyed.
    NullDevice device;
    BufferObjectDriver driver{device.driver};
    const core::aabbox3df view{0, 0, 0, 128, 64, 128};
};

void makeModel(VoxelObject& model)
{
    // Upper bounds are exclusive: a slab 4 by 2 by 5 of value 1, with a 2 by 1 by 2 block of value
    // 2 on top of it.
    TinyVolume(4, 3, 5, 2).fill(0, 0, 0, 4, 2, 5, 1).fill(1, 2, 1, 3, 3, 3, 2).copyInto(model);
}

TEST_F(HardwareBuffers, ModelsTextAndChunksAreKeptByTheDriverParticlesAreNot)
{
    VoxelObject model;
    makeModel(model);
    VoxelTextObject text;
    VoxelMapObject terrain;
    fillFlatTerrain(terrain, 32, 32, 32, 4);
    terrain.buildTree();
    CubeMeshBuffer loose;  // as the particles' mesh: rebuilt every frame
    CubeMeshBuilder().addCube(0, 0, 0, video::SColor(0xFFFFFFFF), loose, FACE_TOP);

    EXPECT_EQ(model.hardwareMappingHint(), scene::EHM_STATIC);
    EXPECT_EQ(text.hardwareMappingHint(), scene::EHM_STATIC);
    EXPECT_EQ(loose.hardwareMappingHint(), scene::EHM_NEVER);

    // The order matters to the checks below: the model comes first, so it is keptDraws[0], and the
    // loose mesh last, so it is draws.back().
    model.render(&driver, view);
    terrain.render(&driver, view);
    loose.draw(&driver);
    // Every face drawn is drawn once either way: the primitive count (the
    // HUD's Polygons figure) is the same.
    u32 keptPrimitives = 0, drawnPrimitives = 0;
    for (const BufferObjectDriver::KeptDraw& kept : driver.keptDraws)
        keptPrimitives += kept.indexCount / 3;
    // The base class's list holds the kept meshes too, since drawMeshBuffer passes their triangles
    // on; the loose mesh is the only difference between the two sums.
    for (const RecordingDriver::Draw& draw : driver.draws)
        drawnPrimitives += draw.primitiveCount;
    ASSERT_GE(driver.keptDraws.size(), 3u) << "the model, a chunk or more, the backdrop";
    EXPECT_EQ(driver.keptDraws[0].mesh, &model.hardwareView());
    EXPECT_EQ(driver.keptDraws[0].indexCount, model.primitiveCount * 3);
    EXPECT_EQ(driver.keptDraws[0].vertexCount, model.vertexCount);
    EXPECT_EQ(drawnPrimitives, keptPrimitives + loose.primitiveCount);
    EXPECT_EQ(driver.draws.back().primitiveCount, loose.primitiveCount) << "the loose mesh from its arrays";
    for (const BufferObjectDriver::KeptDraw& kept : driver.keptDraws)
        EXPECT_NE(kept.mesh, &loose.hardwareView());
}

TEST_F(HardwareBuffers, WithoutBufferObjectsEverythingIsDrawnFromTheArrays)
{
    driver.hasBufferObjects = false;
    VoxelObject model;
    makeModel(model);
    model.render(&driver, view);
    EXPECT_TRUE(driver.keptDraws.empty());
    ASSERT_EQ(driver.draws.size(), 1u);
    EXPECT_EQ(driver.draws[0].primitiveCount, model.primitiveCount);
    // Without this, the equality above could hold with 0 on both sides.
    EXPECT_GT(model.primitiveCount, 0u);
}

TEST_F(HardwareBuffers, TheDriverIsToldOfEveryChangeAndOfNoOther)
{
    VoxelObject model;
    makeModel(model);
    model.render(&driver, view);
    // Nothing changes between these two draws, so they give the baseline: the changed ID must
    // stand still here and move after each edit below.
    model.render(&driver, view);
    ASSERT_EQ(driver.keptDraws.size(), 2u);
    EXPECT_EQ(driver.keptDraws[1].changedID, driver.keptDraws[0].changedID)
        << "an unchanged mesh is not sent again";

    // Quads cut out in place: same storage, fewer faces.
    model.eraseQuads(0, 4);
    model.render(&driver, view);
    ASSERT_EQ(driver.keptDraws.size(), 3u);
    EXPECT_NE(driver.keptDraws[2].changedID, driver.keptDraws[1].changedID);

    // Put back in place: the counts are the old ones, the content another.
    CubeMeshBuffer quad;
    CubeMeshBuilder().addCube(0, 9, 0, video::SColor(0xFF00FF00), quad, FACE_TOP);
    // One top face brings four vertices, as many as eraseQuads(0, 4) took out, so the vertex count
    // returns to that of keptDraws[1] and the changed ID has to give the edit away.
    model.insertQuads(0, quad);
    model.render(&driver, view);
    ASSERT_EQ(driver.keptDraws.size(), 4u);
    EXPECT_EQ(driver.keptDraws[3].vertexCount, driver.keptDraws[1].vertexCount);
    EXPECT_NE(driver.keptDraws[3].changedID, driver.keptDraws[2].changedID);

    // Cut out and put back between two draws: the counts of the last draw,
    // the content another.
    CubeMeshBuffer other;
    CubeMeshBuilder().addCube(0, 7, 0, video::SColor(0xFF0000FF), other, FACE_TOP);
    // No draw falls between the two edits, so the driver never sees the smaller mesh, and
    // comparing counts with the last draw would miss both.
    model.eraseQuads(0, 4);
    model.insertQuads(0, other);
    model.render(&driver, view);
    ASSERT_EQ(driver.keptDraws.size(), 5u);
    EXPECT_EQ(driver.keptDraws[4].vertexCount, driver.keptDraws[3].vertexCount);
    EXPECT_NE(driver.keptDraws[4].changedID, driver.keptDraws[3].changedID);

    // Appended faces.
    model.builder.addCube(5, 5, 5, video::SColor(0xFFFF0000), model, FACE_TOP);
    model.render(&driver, view);
    ASSERT_EQ(driver.keptDraws.size(), 6u);
    // The builder added these faces straight into the model, without insertQuads, so that path has
    // to move the changed ID as well.
    EXPECT_NE(driver.keptDraws[5].changedID, driver.keptDraws[4].changedID);
}

TEST_F(HardwareBuffers, ACarvedMeshIsForgottenAndSentAnew)
{
    VoxelMapObject terrain;
    fillFlatTerrain(terrain, 32, 32, 32, 4);
    terrain.buildTree();
    terrain.render(&driver, view);
    std::map<const scene::IMeshBuffer*, u32> firstIDs;
    for (const BufferObjectDriver::KeptDraw& kept : driver.keptDraws)
        firstIDs[kept.mesh] = kept.changedID;
    ASSERT_TRUE(driver.forgotten.empty());

    // A hole in one corner: the chunks it touches are meshed again.
    fillBox(terrain, 1, 2, 1, 3, 4, 3, 0);
    // Same bounds as the cells emptied above. The driver must hear of it during this call, since
    // the check below comes before any further draw.
    terrain.root->invalidateBox(core::aabbox3df(1, 2, 1, 3, 4, 3));
    ASSERT_FALSE(driver.forgotten.empty()) << "an emptied chunk keeps its copy";
    driver.keptDraws.clear();
    terrain.render(&driver, view);
    size_t sentAnew = 0;
    for (const BufferObjectDriver::KeptDraw& kept : driver.keptDraws)
    {
        const bool carved = std::find(driver.forgotten.begin(), driver.forgotten.end(),
                                      kept.mesh) != driver.forgotten.end();
        if (carved)
        {
            ++sentAnew;
            EXPECT_NE(kept.changedID, firstIDs[kept.mesh]) << "a carved chunk drawn from its old copy";
        }
        else
            EXPECT_EQ(kept.changedID, firstIDs[kept.mesh]) << "an untouched chunk sent again";
    }
    // Each forgotten mesh must be drawn exactly once more: one forgotten twice, or emptied and not
    // drawn again, would make the numbers differ.
    EXPECT_EQ(sentAnew, driver.forgotten.size());
}

TEST_F(HardwareBuffers, AMeshGoneIsForgottenAndLetsGoOfTheDriver)
{
    const s32 before = driver.getReferenceCount();
    // Hides the fixture's view box, hence this->view in the render call. Once the block ends it
    // points at a destroyed mesh, so it is compared and never dereferenced.
    const scene::IMeshBuffer* view = nullptr;
    {
        VoxelObject model;
        makeModel(model);
        model.render(&driver, this->view);
        view = &model.hardwareView();
        EXPECT_TRUE(driver.forgotten.empty());
    }
    ASSERT_EQ(driver.forgotten.size(), 1u);
    EXPECT_EQ(driver.forgotten[0], view);
    // Any reference the model took on the driver while rendering must be given back by its
    // destruction.
    EXPECT_EQ(driver.getReferenceCount(), before);
}

} // namespace
