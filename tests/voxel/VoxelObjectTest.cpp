/*
 * Takes a VoxelObject from its default state through allocation, loading, meshing and placed
 * drawing. The drawing tests share a fixture whose recording driver notes draws, materials and
 * transforms, so that what reached the driver can be compared with the counts and vertices left on
 * the object. A test fills the volume through TinyVolume, a direct allocation or a VXO stream,
 * calls render or drawAt, and may read the mesh back as quads. Order matters: the mesh is built
 * during a render and then kept, so builder settings and cells have to be in place before the
 * first one.
 */
#include <gtest/gtest.h>

#include "NullDevice.h"
#include "RecordingDriver.h"
#include "VolumeBuilder.h"
#include "voxel/VoxelObject.h"
#include "voxel/VxoFile.h"

#include <type_traits>

using namespace irr;
using core::vector3df;

namespace {

// Checked while compiling, so a class that becomes copyable stops the build before a test can run.
static_assert(!std::is_copy_constructible<VoxelObject>::value, "copies would free the arrays twice");
static_assert(!std::is_copy_assignable<VoxelObject>::value, "copies would free the arrays twice");
static_assert(!std::is_copy_constructible<CubeMeshBuffer>::value, "copies would free the buffers twice");
static_assert(!std::is_copy_assignable<CubeMeshBuffer>::value, "copies would free the buffers twice");

// gtest constructs a new fixture for each test, so recorded draws and transforms never carry over
// from one test to the next.
class VoxelObjectDrawing : public ::testing::Test
{
protected:
    NullDevice device;
    // Initialised from device.driver, so device has to stay declared above it: members are
    // constructed in declaration order.
    RecordingDriver driver{device.driver};
    // The drawAt tests pick positions on, just past or within these limits; changing the box means
    // choosing those positions again.
    const core::aabbox3df view{0, 0, 0, 128, 64, 128};
};

TEST(VoxelObjectState, StartsEmptyWithAnUnlitDoubleSidedMaterial)
{
    VoxelObject object;
    EXPECT_EQ(object.cells, nullptr);
    EXPECT_EQ(object.palette, nullptr);
    EXPECT_EQ(object.sizeX, 0);
    EXPECT_EQ(object.sizeY, 0);
    EXPECT_EQ(object.sizeZ, 0);
    EXPECT_EQ(object.paletteSize, 0);
    EXPECT_EQ(object.primitiveCount, 0u);
    EXPECT_EQ(object.vertexCount, 0u);
    EXPECT_EQ(object.indexBuffer->getType(), video::EIT_32BIT);
    EXPECT_EQ(object.vertexBuffer->getType(), video::EVT_STANDARD);
    EXPECT_EQ(object.boundingBox, core::aabbox3df(-1, -1, -1, 1, 1, 1));
    EXPECT_EQ(object.builder.cubeSize, 1.0f);
    EXPECT_FALSE(object.builder.centred);
    EXPECT_FALSE(object.builder.keepFrontSlice);
    EXPECT_FALSE(object.builder.heightShading);
    EXPECT_FALSE(object.material.Lighting);
    EXPECT_FALSE(object.material.BackfaceCulling);
    EXPECT_TRUE(object.material.GouraudShading);
    EXPECT_FALSE(object.material.Wireframe);
    EXPECT_EQ(object.material.AntiAliasing, video::EAAM_FULL_BASIC);
    // With cells still null, a lookup has to give the empty value instead of reading through the
    // pointer.
    EXPECT_EQ(object.getVoxel(0, 0, 0), 0u);
}

TEST(VoxelObjectState, AllocateVolumeGivesZeroCellsWhitePaletteAndAnEmptyMesh)
{
    VoxelObject object;
    // Start from solid cells and an added cube, so the zeros and empty buffers checked below can
    // only come from allocateVolume clearing the old state.
    TinyVolume(3, 3, 3, 2).fill(0, 0, 0, 3, 3, 3, 1).copyInto(object);
    object.builder.addCube(1, 1, 1, video::SColor(0xFF0000FF), object, FACE_TOP | FACE_BACK);
    object.allocateVolume(2, 3, 4, 5);
    EXPECT_EQ(object.sizeX, 2);
    EXPECT_EQ(object.sizeY, 3);
    EXPECT_EQ(object.sizeZ, 4);
    // An ASSERT, because the loop below reads five palette entries and must not run on a shorter
    // array.
    ASSERT_EQ(object.paletteSize, 5);
    // 2 * 3 * 4 = 24 cells.
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(object.cells[i], 0) << i;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(object.palette[i].color, 0xFFFFFFFFu) << i;
    EXPECT_EQ(object.primitiveCount, 0u);
    EXPECT_EQ(object.vertexCount, 0u);
    EXPECT_EQ(object.indexBuffer->size(), 0u);
    EXPECT_EQ(object.vertexBuffer->size(), 0u);
}

TEST(VoxelObjectState, NegativeSizesAllocateNoCells)
{
    // Stored as given, but a count that wraps around is never allocated or
    // cleared; meshing such a volume finds nothing.
    VoxelObject object;
    // The two negative sizes multiply to 1, so the product alone would pass for a one-cell volume.
    object.allocateVolume(-1, -1, 1, -3);
    EXPECT_EQ(object.sizeX, -1);
    EXPECT_EQ(object.paletteSize, -3);
    EXPECT_NE(object.cells, nullptr);
    EXPECT_NE(object.palette, nullptr);
    // The null driver also requires that an empty mesh returns before the driver is used.
    object.render(nullptr, core::aabbox3df());
    EXPECT_EQ(object.primitiveCount, 0u);
}

TEST_F(VoxelObjectDrawing, RenderWithoutAVolumeDrawsNothing)
{
    VoxelObject object;
    object.render(&driver, view);
    EXPECT_TRUE(driver.draws.empty());
    // Leaving early has to come before the material is set, not just before the draw call.
    EXPECT_EQ(driver.materialsSet, 0u);
    EXPECT_EQ(object.primitiveCount, 0u);
}

TEST_F(VoxelObjectDrawing, CentredUnitCellRendersFiveFacesFromMinusOneToZero)
{
    VoxelObject object;
    // Set before the render that builds the mesh. Without it a cell spans -0.5 to 0.5 around its
    // index; centring this single cell shifts it by half a cell, to -1 to 0.
    object.builder.centred = true;
    TinyVolume(1, 1, 1, 1).set(0, 0, 0, 1).copyInto(object);
    object.render(&driver, view);

    ASSERT_EQ(driver.draws.size(), 1u);
    // Five faces of two triangles and four vertices each: 5 * 2 = 10 and 5 * 4 = 20.
    EXPECT_EQ(driver.draws[0].primitiveCount, 10u);
    EXPECT_EQ(driver.draws[0].vertexCount, 20u);
    EXPECT_EQ(driver.draws[0].indexType, video::EIT_32BIT);
    EXPECT_EQ(driver.materialsSet, 1u);
    EXPECT_TRUE(driver.lastMaterial == object.material);

    u32 faces = 0;
    for (const MeshQuad& q : quadsOf(object))
    {
        // The mask alone would hide a repeated face, but 20 vertices make exactly five quads, so
        // five different bits mean that each face occurs once.
        faces |= faceOfNormal(q.corner[0].Normal);
        for (const video::S3DVertex& v : q.corner)
            for (f32 c : {v.Pos.X, v.Pos.Y, v.Pos.Z})
                EXPECT_TRUE(c == -1.0f || c == 0.0f) << describe(v);
    }
    EXPECT_EQ(faces, u32(FACE_TOP | FACE_FRONT | FACE_BACK | FACE_LEFT | FACE_RIGHT));
}

// An all-empty volume (a model file announcing cells it does not hold)
// meshes to nothing: that must be found once, not again on every frame.
// Cells written behind the object's back show that the second render did
// not look at them; the ways of changing the volume each mesh it afresh.
TEST_F(VoxelObjectDrawing, AnEmptyMeshIsNotBuiltAgainUntilTheVolumeChanges)
{
    struct Change
    {
        const char* name;
        void (*apply)(VoxelObject&);  // leaves one solid cell of 1 by 1 by 1 or more
    };
    const Change changes[] = {
        {"markVolumeChanged", [](VoxelObject& o) { o.markVolumeChanged(); }},
        {"allocateVolume", [](VoxelObject& o) {
             // Allocation leaves the cells zero, so one is filled afterwards; the next render
             // still sees it because meshing waits until then.
             o.allocateVolume(1, 1, 1, 1);
             o.cells[0] = 1;
         }},
        {"loadVXO", [](VoxelObject& o) {
             PlainVolume one;
             one.sizeX = one.sizeY = one.sizeZ = 1;
             one.palette = paletteOfRGBA({10, 20, 30, 255});
             one.cells = {1};
             // A failed ASSERT leaves only this lambda; the test, already marked as failed, goes
             // on to the render check.
             ASSERT_TRUE(o.loadVXO(streamOf(encodeVxo(one))));
         }},
    };
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.name);
        VoxelObject object;
        TinyVolume(3, 2, 4, 1).copyInto(object);
        object.render(&driver, view);
        ASSERT_EQ(object.primitiveCount, 0u);

        object.cells[0] = 1;
        object.render(&driver, view);
        EXPECT_EQ(object.primitiveCount, 0u) << "the empty volume was meshed again";

        change.apply(object);
        object.render(&driver, view);
        EXPECT_EQ(object.primitiveCount, 10u) << "a lone cell has five faces";
    }
    // The driver is shared by all three rounds: each adds one draw after its change, and the two
    // empty renders before it add none.
    EXPECT_EQ(driver.draws.size(), 3u);
}

TEST_F(VoxelObjectDrawing, TheMeshIsBuiltOnceAndAgainOnlyAfterALoad)
{
    VoxelObject object;
    TinyVolume(2, 1, 1, 1).set(0, 0, 0, 1).copyInto(object);
    object.render(&driver, view);
    ASSERT_EQ(object.primitiveCount, 10u);

    // Changed cells do not change the drawn mesh.
    object.cells[1] = 1;
    object.render(&driver, view);
    EXPECT_EQ(object.primitiveCount, 10u);

    // A load empties it; the next render builds it from the new cells.
    PlainVolume pair;
    pair.sizeX = 2;
    pair.sizeY = 1;
    pair.sizeZ = 1;
    pair.palette = paletteOfRGBA({10, 20, 30, 255});
    pair.cells = {1, 1};
    FILE* stream = streamOf(encodeVxo(pair));
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(object.loadVXO(stream));
    EXPECT_EQ(object.primitiveCount, 0u);
    object.render(&driver, view);
    // Still 10, since equal neighbouring cells share merged faces; the corner check below is what
    // shows that the mesh covers both cells.
    EXPECT_EQ(object.primitiveCount, 10u);
    // Each of the three renders draws, whether or not it had to build the mesh.
    ASSERT_EQ(driver.draws.size(), 3u);
    // The cells are centred on x = 0 and x = 1, so the merged quad runs from -0.5 to 1.5.
    EXPECT_EQ(quadsOf(object)[0].corner[1].Pos.X, 1.5f);  // one top quad over both cells
}

TEST_F(VoxelObjectDrawing, ValuesWithoutAPaletteEntryAreDrawnWhite)
{
    VoxelObject object;
    FILE* stream = streamOf(std::vector<u8>{'V', 'X', 'O', 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,
                                            0, 0, 0, 0, 200});
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(object.loadVXO(stream));
    // With no entries at all, the solid cell's value cannot index the palette, so its colour has
    // to come from the fallback.
    ASSERT_EQ(object.paletteSize, 0);
    object.render(&driver, view);
    ASSERT_EQ(object.primitiveCount, 10u);
    EXPECT_EQ(quadsOf(object)[0].corner[0].Color.color, 0xFFFFFFFFu);
}

TEST_F(VoxelObjectDrawing, DrawAtOutsideTheViewBoxDoesNothing)
{
    VoxelObject object;
    TinyVolume(1, 1, 1, 1).set(0, 0, 0, 1).copyInto(object);
    // Each point breaks one limit only (x below 0, y above 64, z above 128), so every axis is
    // tested by itself.
    for (const vector3df& p : {vector3df(-0.001f, 10, 10), vector3df(10, 64.01f, 10), vector3df(10, 10, 129)})
        object.drawAt(&driver, p, vector3df(0, 0, 0), view);
    EXPECT_TRUE(driver.draws.empty());
    EXPECT_TRUE(driver.transformsSet.empty());
    EXPECT_EQ(object.primitiveCount, 0u);  // not even built
}

TEST_F(VoxelObjectDrawing, DrawAtOnTheBoxEdgeDrawsTurnedAndPlacedThenRestoresTheTransform)
{
    VoxelObject object;
    TinyVolume(1, 1, 1, 1).set(0, 0, 0, 1).copyInto(object);
    core::matrix4 before;
    // Moved and scaled instead of identity, so that a mere reset to identity would not pass for
    // restoring the transform.
    before.setTranslation(vector3df(5, 6, 7));
    before.setScale(vector3df(2, 2, 2));
    driver.setTransform(video::ETS_WORLD, before);
    // Forget the set-up call, so the count below covers only what drawAt sets.
    driver.transformsSet.clear();

    // Here x is at its upper limit and z at its lower one, so both ends of the range must count as
    // inside.
    const vector3df position(128, 10, 0);  // on two faces of the view box
    object.drawAt(&driver, position, vector3df(0, 90, 0), view);

    ASSERT_EQ(driver.draws.size(), 1u);
    // A quarter turn about the vertical axis through the model's origin,
    // then the move: x goes to -z and z to x.
    const core::matrix4& world = driver.draws[0].world;
    for (const MeshQuad& q : quadsOf(object))
        for (const video::S3DVertex& v : q.corner)
        {
            vector3df placed;
            world.transformVect(placed, v.Pos);
            // For example, the corner (0.5, 0.5, -0.5) lands at (127.5, 10.5, -0.5). The earlier
            // scale of 2 does not appear, so drawAt has to replace the world transform, not
            // multiply onto it.
            const vector3df expected = position + vector3df(v.Pos.Z, v.Pos.Y, -v.Pos.X);
            // Compared with a tolerance because the sine and cosine of a quarter turn are not
            // exact in floating point.
            EXPECT_NEAR(placed.X, expected.X, 1e-5f) << describe(v);
            EXPECT_NEAR(placed.Y, expected.Y, 1e-5f) << describe(v);
            EXPECT_NEAR(placed.Z, expected.Z, 1e-5f) << describe(v);
        }
    // One call places the model and the second puts the old matrix back.
    ASSERT_EQ(driver.transformsSet.size(), 2u);
    EXPECT_EQ(driver.transformsSet[1], video::ETS_WORLD);
    EXPECT_EQ(driver.transforms[video::ETS_WORLD], before);
}

// A subclass's render is the one drawAt calls.
struct CountingObject : VoxelObject
{
    int renders = 0;
    void render(video::IVideoDriver*, core::aabbox3df) override { ++renders; }
};

TEST_F(VoxelObjectDrawing, DrawAtCallsTheOverridingRender)
{
    CountingObject object;
    object.drawAt(&driver, vector3df(1, 1, 1), vector3df(0, 0, 0), view);
    // The object holds no volume, so drawAt has to reach render on position alone, without first
    // looking for cells.
    EXPECT_EQ(object.renders, 1);
}

} // namespace
