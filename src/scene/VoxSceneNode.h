#pragma once
// The scene node that owns the whole voxel scene: the particles, the ray
// caster, the eight turning models, the terrain, the voxel text and the
// scroll position of the 128 by 128 window shown of the terrain. The scene
// manager draws it in polygon mode; the shell reaches into its members
// directly.

#include <string>
#include <vector>
#include <irrlicht.h>

#include "particles/ParticleAffectors.h"
#include "particles/ParticleSystem.h"
#include "raycast/FineRenderer.h"
#include "raycast/VoxelRaycaster.h"
#include "scene/FineSceneParts.h"
#include "scene/KeptTerrains.h"
#include "scene/ModelRow.h"
#include "scene/SceneFiles.h"
#include "volume/PlainVolume.h"
#include "voxel/DemoDimensions.h"
#include "voxel/LightRule.h"
#include "voxel/VoxelMapObject.h"
#include "voxel/VoxelObject.h"
#include "voxel/VoxelTextObject.h"

// Height of the ground in column (x, z): the lowest empty cell, or -1 when
// the column lies outside the volume or is solid all the way up.
irr::s32 getGroundHeight(const VoxelObject& volume, irr::s32 x, irr::s32 z);

class VoxSceneNode : public irr::scene::ISceneNode
{
public:
    // Adds the node to parent and loads the scene from the VXO files in
    // dataFolder.
    VoxSceneNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* mgr,
                 const std::string& dataFolder = "data");
    // The same from the files named, each read by files.read.
    VoxSceneNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* mgr,
                 const SceneFiles& files);

    // The viewer's scene: model alone on a plain ground plate, no
    // particles, no text (ModelViewing.cpp). The model's colours are the
    // ones to draw.
    VoxSceneNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* mgr,
                 const PlainVolume& model);

    // Registers the node (after its children) only while it is visible and
    // the scene has a camera.
    virtual void OnRegisterSceneNode() override;

    // Draws the models on the ground and the terrain window (PolygonDrawing.cpp).
    virtual void render() override;

    virtual const irr::core::aabbox3df& getBoundingBox() const override { return box; }
    virtual irr::video::SMaterial& getMaterial(irr::u32 /*i*/) override { return material; }
    virtual irr::u32 getMaterialCount() const override { return 1; }

    // Reads the models and the next heightmap of the files; the ray
    // caster's grid and the terrain then share one palette (SceneLoading.cpp).
    void loadScene();

    // Reads the terrain's heightmap file again, undoing every hole, and
    // starts the emitters anew; the models, the text, the map number and
    // the scroll position stay, and the grid and the terrain share one
    // palette again (SceneLoading.cpp).
    void reloadHeightmap();

    // Puts model in the viewer's scene in place of the one it shows: a
    // plate to fit it, the grid's palette and window fitted to both, the
    // model's mesh built and its turn back at 0 (ModelViewing.cpp).
    void showModel(const PlainVolume& model);

    // Where the viewer's model stands: the centre of the box it fills at
    // rest, and the half sizes of the box it sweeps while turning.
    irr::core::vector3df viewedModelCentre() const;
    irr::core::vector3df viewedModelHalfSize() const;

    // Writes the viewer's model, at its turn rounded to a quarter, into the
    // ray caster's grid over the plate stamped there; the node is not drawn
    // in voxel mode, so the turn goes on here (ModelViewing.cpp).
    void stampViewedModel();
    // Lights the models, the terrain and the ray caster's hits as mode
    // says; a change between flat and lit drops the meshes, which are built
    // again as they are drawn (SceneLight.cpp). The voxel text stays flat.
    void setLightMode(LightMode mode);
    LightMode lightMode() const { return light; }

    // Clamps the scroll position to the terrain and places the camera above
    // the window (Camera.cpp).
    void updateCamera(irr::scene::ICameraSceneNode* camera);

    // How much higher than over the usual 64-layer window the camera and
    // the ray caster's eye stand: the layers the terrain has beyond 64, or
    // 0 for a terrain no higher than that, which the usual placement
    // already shows whole.
    irr::f32 cameraLift() const;

    // The frame's scene for the whole-scene renderer, from the node's own
    // state: the terrain window at the scroll position, the models at
    // their turn as render places them, the text, the particles. Keeps the
    // levels for skipping empty space up to date with carving and loads
    // instead of building them anew. Turns the models by half a degree, as
    // render does each frame: call it once per frame drawn with the scene
    // it returns (FineSceneBuilding.cpp).
    const FineScene& prepareFineScene();

    SceneFiles files;                    // what the models, heightmaps and text are read from
    irr::core::aabbox3df box;            // the view box of the last render
    irr::video::SMaterial material;      // engine defaults, never changed
    irr::core::vector3df scrollPosition; // terrain cell at the window's near left corner
    ParticleSystem particleSystem;       // owns the emitters
    ParticleGravityAffector gravityAffector;
    CollissionExplodeParticleAffector explodeAffector;  // carves this node's terrain
    VoxelRaycaster raycaster;            // voxel mode's grid and rays
    VoxelObject models[8];               // the row of models, in file-table order
    VoxelMapObject mapObject;            // the terrain
    VoxelTextObject textObject;          // the voxel text
    std::string heightmapFile;           // the file the terrain was last read from
    irr::s32 mapIndex = 1;               // the heightmap (1 to 4, of files.maps) the next loadScene reads
    // Height of the view box, in cells, which the ray caster's grid and the
    // shading fit: the terrain's own height (after its crop to whole
    // chunks), or the usual kWindowHeight while the terrain has no layer.
    irr::s32 windowHeight = kWindowHeight;
    // Turn of every model about the vertical axis, in degrees; grows by 0.5
    // with each drawn frame (render, prepareFineScene).
    irr::f32 modelAngle = 0.0f;
    // The viewer's scene (models[0] alone on a plate) rather than the demo's.
    bool viewing = false;
    // The viewer's model turns with each drawn frame; Space stops it.
    bool turning = true;
    // Terrain reads so far, failed ones included: what was built from the
    // terrain's cells is stale once this moves on.
    irr::u32 terrainLoads = 0;
    // Terrain reads that succeeded.
    irr::u32 terrainReads = 0;
    // Whether terrains shown before are kept for a quick return (M, the
    // reload); off, every load reads its file.
    bool keepTerrains = true;
    KeptTerrains keptTerrains;
    // Threads for the terrain's work (its chunks meshed ahead, a kept
    // terrain read again); not owned. Null: all of it on the calling thread.
    WorkerPool* pool = nullptr;
    FineRenderer fineRenderer;  // the whole-scene renderer's rays and hits
    FineSceneParts fineParts;   // what prepareFineScene keeps between frames

private:
    // The viewer's drawing: the plate's chunks and the turning model
    // (ModelViewing.cpp).
    void renderViewed();
    // The model's cells in the grid's colour numbering, turned by
    // gridTurn quarter turns about the vertical axis.
    PlainVolume gridModel;
    irr::s32 gridTurn = -1;
    // The grid's colour number of each model cell value (0 stays 0).
    std::vector<irr::u8> gridValueOf;

    // Reads path into the terrain and builds its chunk tree; the window and
    // the grid take the terrain's height.
    void loadHeightmap(const char* path);
    // The terrain of path, from what was kept of it or read, with its
    // palette merged into the grid's.
    void loadMergedHeightmap(const std::string& path);
    // Reads path into object by files.read, or as VXO when it is unset.
    bool readFile(const std::string& path, VoxelObject& object);

    // Whether a model at row position x stands off the loaded terrain; with
    // no terrain loaded, nowhere is (PolygonDrawing.cpp).
    bool standsBeyondTerrain(irr::s64 x) const;
    // The footprints of the models, in slot order (PolygonDrawing.cpp).
    std::vector<ModelFootprint> rowFootprints() const;
    // Says once per slot on standard error that the model stands beyond
    // the terrain at row position x, and once that it is larger than the
    // window in every placement (PolygonDrawing.cpp).
    void reportPlacement(size_t slot, irr::s64 x);

    LightMode light = LightMode::Flat;  // the lighting set last
    // Puts the models render would draw this frame into scene, each in the
    // box it may fill (FineSceneBuilding.cpp).
    void placeFineModels(FineScene& scene, const irr::core::aabbox3df& window);
    // Puts model slot, its centre at position, into scene, cut to clip.
    void placeFineModel(FineScene& scene, irr::s32 slot, const irr::core::vector3df& position,
                        const irr::core::aabbox3df& clip);

    bool reportedBeyondTerrain[8] = {};
    bool reportedTooLarge[8] = {};
    // The view box's and the grid's height and the terrain's shading
    // follow the terrain's height.
    void fitWindowToTerrain();
};
