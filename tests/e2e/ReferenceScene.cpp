/*
 * Rebuilds the demo's scene on a null-driver device and derives from it ray counts, primitive
 * counts and the window positions of models. One node and one camera carry the state between
 * calls: scrollTo sets both, and trace, polygons and toWindow answer for them as they then stand.
 * The constructor and loadNextMap work inside the given folder and put the old working directory
 * back. Check ready() first, since without a device the node and camera stay null.
 */
#include "ReferenceScene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "voxel/VolumeStamp.h"

using namespace irr;
namespace fs = std::filesystem;

namespace e2e {

namespace {

// The scene reads data/ relative to the working directory, as the program
// does from its folder.
class WorkingDirectory
{
public:
    // The old folder is stored before the body changes it. The working directory belongs to the
    // whole process, so relative paths used elsewhere also shift while this object lives.
    explicit WorkingDirectory(const std::string& folder) : previous_(fs::current_path())
    {
        fs::current_path(folder);
    }
    ~WorkingDirectory() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

} // namespace

ReferenceScene::ReferenceScene(const std::string& folder) : folder_(folder)
{
    SIrrlichtCreationParameters params;
    params.DriverType = video::EDT_NULL;
    params.LoggingLevel = ELL_NONE;
    params.WindowSize = core::dimension2du(800, 600);
    device_ = createDeviceEx(params);
    // Leaves node null, which is what ready() reports.
    if (!device_)
        return;
    scene::ISceneManager* smgr = device_->getSceneManager();
    WorkingDirectory inFolder(folder_);
    node = new VoxSceneNode(smgr->getRootSceneNode(), smgr);
    // Gives up the reference from new; the root scene node holds its own, so the node lives until
    // the device is dropped.
    node->drop();
    // The scene manager culls the node by the view box of its last render;
    // a scene drawn first far from the origin would never be drawn. The
    // program, scrolling one frame at a time, draws every window it shows
    // near the one of its frame before.
    node->setAutomaticCulling(scene::EAC_OFF);
    // The last argument makes this the active camera, the one drawAll looks through.
    camera_ = smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0),
                                       core::vector3df(0, 0, 100), -1, true);
    node->updateCamera(camera_);
}

ReferenceScene::~ReferenceScene()
{
    if (device_)
        device_->drop();
}

void ReferenceScene::loadNextMap()
{
    WorkingDirectory inFolder(folder_);
    node->loadScene();
}

void ReferenceScene::scrollTo(int x, int z)
{
    node->scrollPosition.X = f32(x);
    node->scrollPosition.Z = f32(z);
    node->updateCamera(camera_);
}

ReferenceScene::Trace ReferenceScene::trace(bool diagonalView)
{
    std::vector<u32> picture;
    return trace(diagonalView, picture);
}

ReferenceScene::Trace ReferenceScene::trace(bool diagonalView, std::vector<u32>& pixels)
{
    VoxelRaycaster& raycaster = node->raycaster;
    VoxelObject& grid = *raycaster.grid;
    const VoxelMapObject& terrain = node->mapObject;
    // The grid belongs to the node's ray caster and outlives this call, so cells from an earlier
    // trace must go first. Each cell is one byte.
    std::memset(grid.cells, 0, size_t(grid.sizeX) * size_t(grid.sizeY) * size_t(grid.sizeZ));
    // The offset is the negated scroll: at scroll X 100, map column 130 lands in grid column 30.
    // Only the terrain is stamped, so models do not enter the counts.
    stampVolume(&grid, -s32(node->scrollPosition.X), 0, -s32(node->scrollPosition.Z),
                terrain.sizeX, terrain.sizeY, terrain.sizeZ, terrain.cells, terrain.sizeX,
                terrain.sizeY, terrain.sizeZ, false);
    raycaster.setupRays(diagonalView);
    // Sized and zeroed here, so the caller's vector may come in with any length.
    pixels.assign(size_t(kTextureSide) * size_t(kTextureSide), 0);
    raycaster.traceToTexture(pixels.data());
    return Trace{raycaster.rayCount, raycaster.traceCount};
}

long ReferenceScene::polygons()
{
    video::IVideoDriver* driver = device_->getVideoDriver();
    driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    device_->getSceneManager()->drawAll();
    driver->endScene();
    // Irrlicht registers the frame's count in endScene, so it is read only after that.
    return long(driver->getPrimitiveCountDrawn(0));
}

core::vector3df ReferenceScene::modelCentre(int slot) const
{
    // The row's layout: from x = 30, each model its width and 8 cells past
    // the one before unless their footprints would meet; all at z = 64,
    // standing on the ground.
    std::vector<ModelFootprint> footprints;
    // All footprints are gathered even for one slot, because a model's place depends on those
    // before it.
    for (const VoxelObject& model : node->models)
        footprints.push_back(ModelFootprint{model.sizeX, model.sizeZ});
    const s32 x = s32(modelRowX(footprints)[size_t(slot)]);
    const s32 ground = getGroundHeight(node->mapObject, x, 64);
    return core::vector3df(f32(x), f32(ground + node->models[slot].sizeY / 2), 64.0f);
}

bool ReferenceScene::toWindow(const core::vector3df& point, int& x, int& y)
{
    // Brings the camera's position and matrices up to date; without a draw since the last move
    // they would still be the old ones.
    camera_->OnAnimate(0);
    camera_->render();
    core::matrix4 viewProjection = camera_->getProjectionMatrix();
    viewProjection *= camera_->getViewMatrix();
    f32 clip[4] = {point.X, point.Y, point.Z, 1.0f};
    viewProjection.multiplyWith1x4Matrix(clip);
    // Dividing by a negative w would mirror a point behind the camera into view. x and y are left
    // untouched.
    if (clip[3] <= 0)
        return false;
    // Maps -1..1 onto a window of 800 by 600, with y flipped because rows count downwards: 0.5 on
    // both axes gives (600, 150). Points out of view give coordinates past the edges.
    x = int(400.0f + 400.0f * clip[0] / clip[3] + 0.5f);
    y = int(300.0f - 300.0f * clip[1] / clip[3] + 0.5f);
    return true;
}

Region ReferenceScene::modelSweep(int slot)
{
    const VoxelObject& shape = model(slot);
    const core::vector3df centre = modelCentre(slot);
    // Half the footprint's diagonal, the farthest a corner gets from the axis at any turn: 12 by
    // 16 cells give 10.
    const float radius = 0.5f * std::sqrt(float(shape.sizeX * shape.sizeX + shape.sizeZ * shape.sizeZ));
    // Undoes the integer half height that modelCentre added, so odd heights come back to the exact
    // ground.
    const float ground = centre.Y - float(shape.sizeY / 2);
    // Starts inverted so that the first projected corner replaces all four sides. If no corner is
    // in front of the camera it stays so, and clip turns it into an empty region.
    Region sweep{100000, 100000, -100000, -100000};
    // Projects the eight corners of the box around the cylinder; with all of them in front of the
    // camera, their bounds also enclose the cylinder.
    for (float dx : {-radius, radius})
        for (float dy : {0.0f, float(shape.sizeY)})
            for (float dz : {-radius, radius})
            {
                int sx = 0, sy = 0;
                if (!toWindow({centre.X + dx, ground + dy, centre.Z + dz}, sx, sy))
                    continue;
                sweep.left = std::min(sweep.left, sx);
                sweep.top = std::min(sweep.top, sy);
                sweep.right = std::max(sweep.right, sx + 1);
                sweep.bottom = std::max(sweep.bottom, sy + 1);
            }
    return sweep;
}

} // namespace e2e
