#pragma once
// The demo's scene rebuilt inside the test from the same data files and
// drawn by the engine's null driver: the figures the real program's HUD must
// show for a frame whose content is known (no hole blown into the shown
// window, no particle in it), and where its models stand.

#include <memory>
#include <string>
#include <vector>

#include <irrlicht.h>

#include "Picture.h"
#include "scene/VoxSceneNode.h"

namespace e2e {

class ReferenceScene
{
public:
    // Loads the scene from folder/data as the program does at start-up:
    // the models and the first heightmap.
    explicit ReferenceScene(const std::string& folder);
    ~ReferenceScene();
    ReferenceScene(const ReferenceScene&) = delete;
    ReferenceScene& operator=(const ReferenceScene&) = delete;

    bool ready() const { return node != nullptr; }

    // What M does: the models again and the next heightmap.
    void loadNextMap();

    // Moves the window as the arrows would, clamped to the map like the
    // program's camera placement; the camera follows.
    void scrollTo(int x, int z);

    // The ray caster's counts for one trace of the window in that view.
    struct Trace
    {
        long rays = 0;
        long traces = 0;
    };
    Trace trace(bool diagonalView);
    // The same trace, also giving the picture the program uploads for it
    // (kTextureSide rows of kTextureSide pixels, row 0 at the top).
    Trace trace(bool diagonalView, std::vector<irr::u32>& picture);

    // Primitives drawn for one polygon-mode frame of the window.
    long polygons();

    // Where model slot i stands (its centre) and its size in cells.
    irr::core::vector3df modelCentre(int slot) const;
    const VoxelObject& model(int slot) const { return node->models[slot]; }
    // The projection of a scene point to window pixels with the camera as
    // it is now; false when the point is behind the camera.
    bool toWindow(const irr::core::vector3df& point, int& x, int& y);
    // Where the turning model of slot may cover the window with the camera
    // as it is now: the projection of the upright cylinder around it, from
    // the ground to its top.
    Region modelSweep(int slot);

    VoxSceneNode* node = nullptr;

private:
    std::string folder_;
    irr::IrrlichtDevice* device_ = nullptr;
    irr::scene::ICameraSceneNode* camera_ = nullptr;
};

} // namespace e2e
