// The whole-scene renderer on the node's own scene, next to the polygon
// drawing of the same view: the engine's camera matrices put a known point
// on a known pixel, and the ray through that pixel must find what is
// there, in the colour the mesh gives it.

#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "SceneHarness.h"
#include "VolumeBuilder.h"
#include "scene/FineView.h"
#include "scene/ModelRow.h"
#include "scene/TextPlacement.h"
#include "threads/WorkerPool.h"

using namespace irr;

namespace {

const u32 kWide = 400, kHigh = 300;

// A terrain of terraces: height 8 + (x / 16) % 5 * 3, with a few colours.
PlainVolume terracedTerrain(s32 sizeX, s32 sizeY, s32 sizeZ)
{
    PlainVolume volume;
    volume.sizeX = sizeX;
    volume.sizeY = sizeY;
    volume.sizeZ = sizeZ;
    volume.palette = paletteOfRGBA({120, 160, 80, 255, 200, 180, 90, 255, 90, 90, 200, 255});
    volume.cells.assign(size_t(sizeX) * sizeY * sizeZ, 0);
    for (s32 z = 0; z < sizeZ; ++z)
        for (s32 x = 0; x < sizeX; ++x)
        {
            const s32 height = std::min(sizeY, 8 + (x / 16) % 5 * 3);
            for (s32 y = 0; y < height; ++y)
                volume.at(x, y, z) = u8(1 + (x / 16 + z / 32) % 3);
        }
    return volume;
}

class FineScene_ : public SceneHarness
{
protected:
    void SetUp() override
    {
        writeSmallModelsAndFont();
        dir.writeDataFile("hm1.vxo", terracedTerrain(256, 64, 256));
        makeNode();
        camera = addCamera();
        camera->setAspectRatio(f32(kWide) / f32(kHigh));
        // The node's box follows the scroll only when it is drawn: a box
        // left at the start would be culled from this view.
        node->setAutomaticCulling(scene::EAC_OFF);
        node->scrollPosition = core::vector3df(40, 0, 20);
        node->updateCamera(camera);
        drawFrame();  // the polygon drawing: meshes, the camera's matrices
    }

    void renderFine(unsigned threads = 2)
    {
        WorkerPool pool(threads);
        // The models at the turn the polygon drawing left them: preparing
        // the scene turns them on by half a degree.
        node->modelAngle -= 0.5f;
        node->fineRenderer.resize(kWide, kHigh, 1);
        node->fineRenderer.trace(node->prepareFineScene(), fineCameraOf(*camera), pool);
        pixels.assign(size_t(kWide) * kHigh, 0);
        node->fineRenderer.shade(pixels.data(), kWide, pool);
    }

    // The pixel the engine's camera puts the polygon world's point on;
    // false when it is off the picture or behind the camera.
    bool pixelOf(const core::vector3df& point, u32& column, u32& row) const
    {
        core::matrix4 toClip = camera->getProjectionMatrix();
        toClip *= camera->getViewMatrix();
        f32 clip[4];
        toClip.transformVect(clip, point);
        if (clip[3] <= 0.0f)
            return false;
        const f32 x = (clip[0] / clip[3] + 1.0f) * 0.5f * f32(kWide);
        const f32 y = (1.0f - clip[1] / clip[3]) * 0.5f * f32(kHigh);
        if (x < 0 || y < 0 || x >= f32(kWide) || y >= f32(kHigh))
            return false;
        column = u32(x);
        row = u32(y);
        return true;
    }

    const FineHit& hitAt(u32 column, u32 row) const
    {
        return node->fineRenderer.hits()[size_t(row) * kWide + column];
    }

    scene::ICameraSceneNode* camera = nullptr;
    std::vector<u32> pixels;
};

// The extent of a quad across x and z.
struct QuadSpan
{
    f32 lowX = 1e9f, highX = -1e9f, lowZ = 1e9f, highZ = -1e9f;
};

QuadSpan spanOf(const MeshQuad& quad)
{
    QuadSpan span;
    for (const video::S3DVertex& v : quad.corner)
    {
        span.lowX = std::min(span.lowX, v.Pos.X);
        span.highX = std::max(span.highX, v.Pos.X);
        span.lowZ = std::min(span.lowZ, v.Pos.Z);
        span.highZ = std::max(span.highZ, v.Pos.Z);
    }
    return span;
}

// The colour the terrain's mesh gives the top face over cell (x, y, z).
bool meshTopColour(const VoxelMapObject& terrain, s32 x, s32 y, s32 z, u32& colour)
{
    for (VoxelMapObjectNode* leaf : terrainLeaves(terrain))
        for (const MeshQuad& quad : quadsOf(*leaf))
        {
            if (faceOfNormal(quad.corner[0].Normal) != FACE_TOP)
                continue;
            const QuadSpan span = spanOf(quad);
            if (quad.corner[0].Pos.Y == f32(y) + 0.5f && f32(x) > span.lowX && f32(x) < span.highX &&
                f32(z) > span.lowZ && f32(z) < span.highZ)
            {
                colour = quad.corner[0].Color.color;
                return true;
            }
        }
    return false;
}

TEST_F(FineScene_, ACellsTopProjectedByTheEngineIsHitThereInTheMeshsColour)
{
    renderFine();
    const VoxelMapObject& terrain = node->mapObject;
    s32 checked = 0;
    // Cells across the window, away from the models' row and the text, on
    // terraces that rise away from the camera (from x 160 on, the next
    // ones lie low behind a high one).
    for (s32 x = 44; x < 160; x += 13)
        for (s32 z : {24, 40, 120})
        {
            const s32 top = 8 + (x / 16) % 5 * 3 - 1;
            u32 column, row;
            // The centre of the top face in the polygon drawing's world.
            ASSERT_TRUE(pixelOf(core::vector3df(f32(x), f32(top) + 0.5f, f32(z)), column, row))
                << "cell " << x << ", " << z << " is off the picture";
            const FineHit& hit = hitAt(column, row);
            SCOPED_TRACE(testing::Message() << "cell " << x << ", " << top << ", " << z
                                            << " at pixel " << column << ", " << row);
            ASSERT_EQ(hit.surface, FINE_TERRAIN);
            // The pixel's centre is within half a pixel of the point: the
            // cell itself, or one next to it on the same terrace.
            EXPECT_EQ(hit.y, top);
            EXPECT_LE(std::abs(hit.x - x), 1);
            EXPECT_LE(std::abs(hit.z - z), 1);
            EXPECT_EQ(hit.face, FINE_FACE_POSITIVE_Y);
            u32 meshColour = 0;
            ASSERT_TRUE(meshTopColour(terrain, hit.x, hit.y, hit.z, meshColour))
                << "no top face in the mesh over the cell hit";
            EXPECT_EQ(pixels[size_t(row) * kWide + column], meshColour | 0xFF000000u);
            ++checked;
        }
    EXPECT_EQ(checked, 27);
}

// The lit mesh's colour at point (x, z) of a top face at height top (in
// the polygon drawing's world): its quad's corner colours interpolated
// bilinearly to the point. uniform tells whether the corners agree.
bool litMeshColourAt(const VoxelMapObject& terrain, f32 x, f32 top, f32 z, video::SColor& colour,
                     bool& uniform)
{
    for (VoxelMapObjectNode* leaf : terrainLeaves(terrain))
        for (const MeshQuad& quad : quadsOf(*leaf))
        {
            if (faceOfNormal(quad.corner[0].Normal) != FACE_TOP || quad.corner[0].Pos.Y != top)
                continue;
            const QuadSpan span = spanOf(quad);
            if (x < span.lowX || x > span.highX || z < span.lowZ || z > span.highZ)
                continue;
            const f32 fx = (x - span.lowX) / (span.highX - span.lowX),
                      fz = (z - span.lowZ) / (span.highZ - span.lowZ);
            f32 channels[3] = {0, 0, 0};
            uniform = true;
            for (const video::S3DVertex& v : quad.corner)
            {
                const f32 weight =
                    (v.Pos.X == span.highX ? fx : 1.0f - fx) * (v.Pos.Z == span.highZ ? fz : 1.0f - fz);
                channels[0] += weight * f32(v.Color.getRed());
                channels[1] += weight * f32(v.Color.getGreen());
                channels[2] += weight * f32(v.Color.getBlue());
                uniform = uniform && v.Color == quad.corner[0].Color;
            }
            colour = video::SColor(255, u32(channels[0] + 0.5f), u32(channels[1] + 0.5f),
                                   u32(channels[2] + 0.5f));
            return true;
        }
    return false;
}

TEST_F(FineScene_, ALitPixelTakesTheLitMeshsColourAtItsPointOfTheFace)
{
    node->setLightMode(LightMode::Lit);
    drawFrame();  // the chunks in view meshed again, lit
    renderFine();
    const FineRayFrame rays = FineRayFrame::of(fineCameraOf(*camera));
    s32 checked = 0, occluded = 0;
    // The last cells of terraces below a higher one (their tops darken
    // toward the step) and cells in the middle of terraces (open).
    for (s32 x : {47, 56, 63, 72, 95, 111, 120, 127, 143})
        for (s32 z : {24, 40, 120})
            for (f32 alongX : {0.15f, 0.5f, 0.85f})
                for (f32 alongZ : {0.2f, 0.8f})
                {
                    const s32 top = 8 + (x / 16) % 5 * 3 - 1;
                    u32 column, row;
                    const core::vector3df point(f32(x) - 0.5f + alongX, f32(top) + 0.5f,
                                                f32(z) - 0.5f + alongZ);
                    ASSERT_TRUE(pixelOf(point, column, row));
                    const FineHit& hit = hitAt(column, row);
                    if (hit.surface != FINE_TERRAIN || hit.face != FINE_FACE_POSITIVE_Y)
                        continue;
                    // Where the pixel's own ray meets the face, in the
                    // drawing's world (cell centres on whole numbers).
                    const core::vector3df direction = rays.direction(
                        f32(2 * column + 1) / f32(kWide) - 1.0f, 1.0f - f32(2 * row + 1) / f32(kHigh));
                    const core::vector3df met = rays.origin + direction * hit.distance -
                                                core::vector3df(0.5f, 0.5f, 0.5f);
                    SCOPED_TRACE(testing::Message() << "pixel " << column << ", " << row << " meets "
                                                    << met.X << ", " << met.Y << ", " << met.Z);
                    video::SColor meshColour;
                    bool uniform = true;
                    ASSERT_TRUE(litMeshColourAt(node->mapObject, met.X, f32(hit.y) + 0.5f, met.Z,
                                                meshColour, uniform));
                    const video::SColor seen(pixels[size_t(row) * kWide + column]);
                    EXPECT_NEAR(seen.getRed(), meshColour.getRed(), 2);
                    EXPECT_NEAR(seen.getGreen(), meshColour.getGreen(), 2);
                    EXPECT_NEAR(seen.getBlue(), meshColour.getBlue(), 2);
                    ++checked;
                    occluded += uniform ? 0 : 1;
                }
    EXPECT_GE(checked, 120);
    EXPECT_GE(occluded, 30) << "too few points where the occlusion varies across the face";
}

TEST_F(FineScene_, ModelsTextAndParticlesShowWhereTheEngineProjectsThem)
{
    // Particles in flight, the same ones every run.
    std::srand(7);
    for (s32 step = 0; step < 40; ++step)
        for (ParticleEmitter* emitter : node->particleSystem.emitters)
            emitter->update(16);
    drawFrame();
    renderFine();

    const core::vector3df forward = (camera->getTarget() - camera->getPosition()).normalize();
    // Each model's centre, where the drawing stands it.
    const std::vector<s64> rowX = modelRowX(std::vector<ModelFootprint>(8, ModelFootprint{3, 3}));
    s32 modelsSeen = 0;
    for (s64 x : rowX)
    {
        if (x < 40 || x > 40 + 128)
            continue;
        const s32 ground = getGroundHeight(node->mapObject, s32(x), kRowZ);
        // On the turning axis, half a cell below the placed centre: the
        // middle of the centred mesh's cubes.
        const core::vector3df middle(f32(x), f32(ground + 3 / 2) - 0.5f, f32(kRowZ));
        u32 column, row;
        if (!pixelOf(middle, column, row))
            continue;
        const FineHit& hit = hitAt(column, row);
        const f32 depth = (middle - camera->getPosition()).dotProduct(forward);
        if (hit.surface == FINE_MODEL)
            ++modelsSeen;
        else
            EXPECT_LT(hit.distance, depth) << "model at x " << x << " not hit, nor hidden";
    }
    EXPECT_GE(modelsSeen, 3);

    // The middle of the first glyph of the text, leaning back as drawn.
    core::matrix4 place, lean;
    place.setTranslation(textPlace(node->scrollPosition, node->cameraLift()));
    lean.setRotationDegrees(core::vector3df(kTextLean, 0, 0));
    core::vector3df glyphMiddle(3.0f, 3.0f, -0.5f);  // on its front face
    (place * lean).transformVect(glyphMiddle);
    u32 column, row;
    ASSERT_TRUE(pixelOf(glyphMiddle, column, row));
    EXPECT_EQ(hitAt(column, row).surface, FINE_TEXT);

    // Each particle in the window: some ray through its square hits it,
    // unless every ray there meets the text (drawn over all) or something
    // nearer. A square of a pixel or two may hold no pixel centre at all.
    const core::aabbox3df window(node->scrollPosition,
                                 node->scrollPosition + core::vector3df(128, 64, 128));
    const FineScene& traced = node->fineParts.scene;
    s32 inWindow = 0, hitThere = 0;
    for (s32 k = 0; k < traced.particleCount; ++k)
    {
        const FineParticle& p = traced.particles[k];
        const f32 half = p.size * 0.5f;
        // Back in the engine's world, where the meshes put a cell's centre.
        const core::vector3df front = p.centre - core::vector3df(0.5f, 0.5f, 0.5f + half);
        if (!window.isPointInside(front))
            continue;
        u32 left, top, right, bottom;
        if (!pixelOf(front + core::vector3df(-half, half, 0), left, top) ||
            !pixelOf(front + core::vector3df(half, -half, 0), right, bottom))
            continue;
        ++inWindow;
        const f32 depth = (front - camera->getPosition()).dotProduct(forward);
        bool seen = false, coveredEverywhere = true;
        for (u32 r = top; r <= bottom; ++r)
            for (u32 c = left; c <= right; ++c)
            {
                const FineHit& hit = hitAt(c, r);
                seen = seen || (hit.surface == FINE_PARTICLE && hit.x == k);
                coveredEverywhere = coveredEverywhere && hit.surface != FINE_PARTICLE &&
                                    (hit.surface == FINE_TEXT || hit.distance <= depth + 0.01f);
            }
        hitThere += seen ? 1 : 0;
        EXPECT_TRUE(seen || coveredEverywhere || right - left < 2 || bottom - top < 2)
            << "a particle at " << front.X << ", " << front.Y << ", " << front.Z
            << " is hit by no ray through its square, pixels " << left << ".." << right << " by "
            << top << ".." << bottom;
    }
    EXPECT_GT(inWindow, 0);
    EXPECT_GT(hitThere, 0);
}

TEST_F(FineScene_, EachPreparedFrameTurnsTheModelsAsADrawnOneDoes)
{
    const f32 angle = node->modelAngle;
    const FineScene& scene = node->prepareFineScene();
    EXPECT_EQ(node->modelAngle, angle + 0.5f);
    ASSERT_GT(scene.modelCount, 0);
    // The model's cell at its turning axis stays; a point off the axis
    // moves with the turn.
    const core::matrix4 before = scene.models[0].worldToCells;
    node->prepareFineScene();
    const core::matrix4 after = scene.models[0].worldToCells;
    core::vector3df offAxisBefore(70, 20, 60), offAxisAfter(70, 20, 60);
    before.transformVect(offAxisBefore);
    after.transformVect(offAxisAfter);
    EXPECT_GT(offAxisBefore.getDistanceFrom(offAxisAfter), 0.01f);
}

TEST_F(FineScene_, TheLevelsFollowCarvingAndScrollingWithoutARebuild)
{
    std::mt19937 random(5);
    VoxelMapObject& terrain = node->mapObject;
    node->prepareFineScene();
    for (s32 round = 0; round < 40; ++round)
    {
        // Carving as the particles do, or a scroll to a new spot.
        if (round % 4 == 3)
            node->scrollPosition = core::vector3df(f32(random() % 128), 0, f32(random() % 128));
        else
        {
            particle p;
            p.life = 100;
            p.pos = node->scrollPosition +
                    core::vector3df(f32(random() % 128), f32(random() % 20), f32(random() % 128));
            p.dir = core::vector3df(0, -1, 0);
            node->explodeAffector.onCollision(p);
        }
        const FineScene& scene = node->prepareFineScene();
        const FineSceneParts& parts = node->fineParts;

        OccupancyLevel rebuilt;
        rebuilt.rebuild(GridView::of(terrain));
        ASSERT_EQ(parts.terrainLevel.blocks, rebuilt.blocks) << "round " << round;

        // The window copy holds the terrain's cells and its level theirs.
        const GridView copy = scene.terrain.grid;
        s32 wrongCells = 0;
        for (s32 y = 0; y < copy.sizeY; ++y)
            for (s32 z = 0; z < copy.sizeZ; ++z)
                for (s32 x = 0; x < copy.sizeX; ++x)
                {
                    const s32 tx = x + scene.terrain.gridOrigin[0], tz = z + scene.terrain.gridOrigin[2];
                    const bool inTerrain = tx >= 0 && tz >= 0 && tx < terrain.sizeX && tz < terrain.sizeZ;
                    const u8 expected = inTerrain ? u8(terrain.getVoxel(tx, y, tz)) : 0;
                    wrongCells += copy.at(x, y, z) != expected ? 1 : 0;
                }
        ASSERT_EQ(wrongCells, 0) << "round " << round;
        OccupancyLevel copyRebuilt;
        copyRebuilt.rebuild(copy);
        ASSERT_EQ(parts.windowLevel.blocks, copyRebuilt.blocks) << "round " << round;
    }
}

TEST_F(FineScene_, ReloadingTheTerrainUndoesTheHolesInThePicture)
{
    renderFine();
    const std::vector<u32> before = pixels;
    particle p;
    p.life = 100;
    p.pos = core::vector3df(100, 12, 60);
    p.dir = core::vector3df(0, -1, 0);
    for (s32 i = 0; i < 30; ++i, p.pos.X += 1.0f)
        node->explodeAffector.onCollision(p);
    renderFine();
    EXPECT_NE(pixels, before) << "the holes do not show";
    node->reloadHeightmap();
    renderFine();
    EXPECT_EQ(pixels, before);
}

// Cameras anywhere, terrains of any size: every pixel written, no crash.
TEST(FineSceneLimits, AnyCameraOnAnyTerrainFillsThePicture)
{
    struct TerrainCase
    {
        s32 sizeX, sizeY, sizeZ;
    };
    struct CameraCase
    {
        const char* what;
        core::vector3df position, target, up;
    };
    const CameraCase cameras[] = {
        {"inside the terrain", {60, 5, 60}, {70, 5, 90}, {0, 1, 0}},
        {"below it", {60, -30, 60}, {62, 10, 70}, {0, 1, 0}},
        {"far away", {-1e6f, 3e5f, -2e6f}, {64, 10, 64}, {0, 1, 0}},
        {"straight down", {64, 200, 64}, {64, 0, 64}, {0, 1, 0}},
        {"straight up", {64, -50, 64}, {64, 100, 64}, {0, 1, 0}},
        {"at the target", {64, 40, 64}, {64, 40, 64}, {0, 1, 0}},
    };
    for (const TerrainCase& t : {TerrainCase{16, 16, 16}, TerrainCase{32, 1, 32},
                                 TerrainCase{48, 144, 300}, TerrainCase{16, 16, 256}})
    {
        ScopedWorkingDirectory dir;
        for (const char* model : kModelFiles)
            dir.writeDataFile(model, makeBlockVolume(3, 3, 3));
        dir.writeDataFile("font.vxo", makeBlockVolume(128, 48, 2));
        dir.writeDataFile("hm1.vxo", terracedTerrain(t.sizeX, t.sizeY, t.sizeZ));
        NullDevice null;
        ::testing::internal::CaptureStdout();
        VoxSceneNode* node = new VoxSceneNode(null.smgr->getRootSceneNode(), null.smgr);
        ::testing::internal::GetCapturedStdout();
        node->drop();
        WorkerPool pool(3);
        for (const CameraCase& c : cameras)
        {
            SCOPED_TRACE(testing::Message() << t.sizeX << "x" << t.sizeY << "x" << t.sizeZ << ", "
                                            << c.what);
            FineCamera camera;
            camera.position = c.position;
            camera.target = c.target;
            camera.up = c.up;
            camera.aspect = 64.0f / 48.0f;
            node->fineRenderer.resize(64, 48, 1);
            node->fineRenderer.trace(node->prepareFineScene(), camera, pool);
            std::vector<u32> pixels(64 * 48, 0x00ABCDEFu);
            node->fineRenderer.shade(pixels.data(), 64, pool);
            EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0x00ABCDEFu), 0);
            EXPECT_EQ(node->fineRenderer.rayCount, 64 * 48);
        }
    }
}

} // namespace
