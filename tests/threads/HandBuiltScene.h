/*
 * Builds a complete renderer input in one constructor, the same at each run of a program, so that
 * pictures can be compared between renders. Cell volumes, palette and particles are owned by the
 * struct, while its scene member only points into them. Each volume is therefore filled first,
 * then its level is built, and then the scene is given its views and pointers. A copy's scene
 * would still point into the struct it was copied from, so build it in place and keep it alive
 * while anything renders from it.
 */
#pragma once
// A whole-scene renderer's scene built by hand, with no engine device: a
// hilly terrain window with holes, two turned models, a leaning text
// volume, particles and the walls, each volume with its level.

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <irrlicht.h>

#include "raycast/FineCamera.h"
#include "raycast/FineScene.h"

// A block of cells with its own storage, where 0 is an empty cell and other values pick a colour.
// Call allocate, write cells through at(), then buildLevel().
struct OwnedVolume
{
    std::vector<irr::u8> cells;
    irr::s32 sizeX = 0, sizeY = 0, sizeZ = 0;
    OccupancyLevel level;

    // Leaves all cells empty and may move the storage, so views taken earlier must be taken again.
    // The level is not touched.
    void allocate(irr::s32 x, irr::s32 y, irr::s32 z)
    {
        sizeX = x;
        sizeY = y;
        sizeZ = z;
        cells.assign(size_t(x) * y * z, 0);
    }
    // x runs fastest, then z, then y, and nothing checks the range. In a volume of 9 by 7 by 11,
    // at(2, 3, 4) is entry 2 + 9 * (4 + 11 * 3) = 335.
    irr::u8& at(irr::s32 x, irr::s32 y, irr::s32 z)
    {
        return cells[size_t(x) + size_t(sizeX) * (size_t(z) + size_t(sizeZ) * size_t(y))];
    }
    GridView view() const { return GridView{cells.data(), sizeX, sizeY, sizeZ}; }
    // The level comes from the cells as they are now, so call this after the last write to them.
    void buildLevel() { level.rebuild(view()); }
};

struct HandBuiltScene
{
    // A terrain of sizeX by sizeY by sizeZ cells whose window starts at
    // (windowX, 0, windowZ), 128 by sizeY by 128 cells.
    explicit HandBuiltScene(irr::s32 sizeX = 160, irr::s32 sizeY = 64, irr::s32 sizeZ = 160,
                            irr::s32 windowX = 16, irr::s32 windowZ = 8)
    {
        using namespace irr;
        // The fixed seed repeats the same draws for each scene. The particles draw from this
        // generator after the palette, so an extra draw in between changes them.
        std::mt19937 random(7);
        for (s32 i = 0; i < 255; ++i)
            palette.push_back(video::SColor(255, u32(random() % 256), u32(random() % 256),
                                            u32(random() % 256)));

        terrain.allocate(sizeX, sizeY, sizeZ);
        for (s32 z = 0; z < sizeZ; ++z)
            for (s32 x = 0; x < sizeX; ++x)
            {
                // The wave term lies between -10 and 10, so columns are 10 to 30 cells high,
                // unless sizeY cuts them; at x = 0 the height is 20.
                const s32 height = std::min(sizeY, 8 + s32(12.0 + 10.0 * std::sin(x * 0.09) *
                                                                       std::cos(z * 0.07)));
                // The values run from 1 to 200, never 0, so each cell below the height is solid
                // and within the 255 colours.
                for (s32 y = 0; y < height; ++y)
                    terrain.at(x, y, z) = u8(1 + (x + 3 * z + y) % 200);
            }
        // A few holes and a floating slab.
        for (s32 y = 5; y < std::min(sizeY, 25); ++y)
            for (s32 z = 40; z < std::min(sizeZ, 50); ++z)
                for (s32 x = 50; x < std::min(sizeX, 62); ++x)
                    terrain.at(x, y, z) = 0;
        // At y 45 the slab floats clear of the ground, which ends at 30 cells. A terrain of 45
        // cells or fewer goes without it, as at() would index past the cells.
        for (s32 z = 70; z < std::min(sizeZ, 90); ++z)
            for (s32 x = 30; x < std::min(sizeX, 70); ++x)
                if (sizeY > 45)
                    terrain.at(x, 45, z) = 7;
        terrain.buildLevel();

        scene.terrain.grid = terrain.view();
        scene.terrain.level = &terrain.level;
        scene.terrain.window = CellBox{{windowX, 0, windowZ}, {windowX + 128, sizeY, windowZ + 128}};
        scene.terrain.palette = FinePalette{palette.data(), s32(palette.size())};
        scene.terrain.shadingHeight = sizeY;

        // Two models: a box with a hollow and a cross, turned.
        for (s32 m = 0; m < 2; ++m)
        {
            OwnedVolume& model = models[m];
            model.allocate(9 + 4 * m, 7, 11);
            // Model 0 fills all its cells, with values 10 to 16; model 1 leaves out those whose
            // coordinates sum to a multiple of 3 and uses 30 to 36.
            for (s32 y = 0; y < model.sizeY; ++y)
                for (s32 z = 0; z < model.sizeZ; ++z)
                    for (s32 x = 0; x < model.sizeX; ++x)
                        if ((x + y + z) % 3 != 0 || m == 0)
                            model.at(x, y, z) = u8(10 + m * 20 + y);
            model.buildLevel();
            FineVolume& volume = scene.models[m];
            volume.grid = model.view();
            volume.level = &model.level;
            volume.palette = scene.terrain.palette;
            const core::vector3df place(f32(windowX + 40 + 30 * m), 30.0f, f32(windowZ + 60));
            core::matrix4 move, turn;
            move.setTranslation(place);
            turn.setRotationDegrees(core::vector3df(0, 30.0f + 25.0f * m, 0));
            // The rightmost matrix acts first: the model's middle is moved to the origin, turned
            // about y, then put in place. By default the middle of model 0, cell point (4.5, 3.5,
            // 5.5), lands at (56, 30, 68).
            core::matrix4 cellsToWorld = move * turn;
            core::matrix4 centre;
            centre.setTranslation(core::vector3df(-0.5f * model.sizeX, -0.5f * model.sizeY,
                                                  -0.5f * model.sizeZ));
            cellsToWorld = cellsToWorld * centre;
            // The volume wants the way from world to cells, the inverse of what was composed.
            cellsToWorld.getInverse(volume.worldToCells);
            // Large enough for either model at any turn about y: the wider one, 13 by 11, reaches
            // about 8.5 from its middle, and half the height is 3.5.
            volume.shownBox = core::aabbox3df(place - core::vector3df(9, 4, 9), place + core::vector3df(9, 4, 9));
        }
        scene.modelCount = 2;

        // The text: a slab of 30 by 8 by 2 cells with letters cut out, leaning back.
        text.allocate(30, 8, 2);
        // Blocks of 5 by 3 cells with gaps of 2 columns and 1 row, through both layers; the colour
        // changes every 7 columns, 1, 2, 3, 1, 2.
        for (s32 y = 0; y < 8; ++y)
            for (s32 x = 0; x < 30; ++x)
                if ((x % 7) < 5 && (y % 4) < 3)
                    text.at(x, y, 0) = text.at(x, y, 1) = u8(1 + (x / 7) % 3);
        text.buildLevel();
        scene.textShown = true;
        scene.text.grid = text.view();
        scene.text.level = &text.level;
        scene.text.palette = scene.terrain.palette;
        {
            core::matrix4 move, lean;
            move.setTranslation(core::vector3df(f32(windowX + 10), 42.0f, f32(windowZ + 100)));
            lean.setRotationDegrees(core::vector3df(20, 0, 0));
            // No centring here, unlike the models: the text leans about its cell corner (0, 0, 0),
            // which sits at the translation.
            const core::matrix4 cellsToWorld = move * lean;
            cellsToWorld.getInverse(scene.text.worldToCells);
            scene.text.shownBox = core::aabbox3df(f32(windowX + 9), 38.0f, f32(windowZ + 95),
                                                  f32(windowX + 41), 52.0f, f32(windowZ + 104));
        }

        for (s32 i = 0; i < 300; ++i)
            particles.push_back(FineParticle{
                core::vector3df(f32(windowX) + f32(random() % 12800) / 100.0f,
                                10.0f + f32(random() % 3000) / 100.0f,
                                f32(windowZ) + f32(random() % 12800) / 100.0f),
                0.3f + f32(random() % 100) / 100.0f, 0xFF000000u | u32(random() & 0xFFFFFF)});
        // Taken only after the last push_back, which could have moved the array.
        scene.particles = particles.data();
        scene.particleCount = s32(particles.size());

        scene.walls.present = true;
        scene.walls.leftX = f32(windowX) + 0.5f;
        scene.walls.rightX = f32(windowX) + 128.5f;
        scene.walls.frontZ = f32(windowZ) - 1.5f;
        scene.walls.backZ = f32(windowZ) + 126.5f;
        scene.walls.bottomY = -63.5f;
        scene.walls.topY = 128.5f;
    }

    // The demo's usual view of the window: from above its front edge.
    FineCamera usualCamera(irr::f32 aspect) const
    {
        FineCamera camera;
        const irr::f32 x = irr::f32(scene.terrain.window.low[0]) + 64.0f;
        const irr::f32 z = irr::f32(scene.terrain.window.low[2]);
        camera.position = irr::core::vector3df(x, 90.0f, z - 10.0f);
        camera.target = irr::core::vector3df(x, 30.0f, z + 60.0f);
        camera.up = irr::core::vector3df(0, 1, 0);
        camera.aspect = aspect;
        return camera;
    }

    // Storage that scene points into: resizing or reallocating any of it after construction means
    // setting the matching scene pointers and counts again.
    std::vector<irr::video::SColor> palette;
    OwnedVolume terrain, models[2], text;
    std::vector<FineParticle> particles;
    FineScene scene;
};
