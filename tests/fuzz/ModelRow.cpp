#include "ModelRow.h"

#include <cstring>

#include "FuzzSupport.h"
#include "scene/VoxSceneNode.h"

using namespace irr;

namespace {

VoxSceneNode* gNode = nullptr;

// Where the scene puts the row: from x 30, 8 cells apart.
const s64 kRowStartX = 30, kRowGap = 8;

void copyVolume(const VoxelObject& from, VoxelObject& to)
{
    to.allocateVolume(from.sizeX, from.sizeY, from.sizeZ, from.paletteSize);
    std::memcpy(to.cells, from.cells, size_t(from.sizeX) * size_t(from.sizeY) * size_t(from.sizeZ));
    std::memcpy(to.palette, from.palette, sizeof(video::SColor) * size_t(from.paletteSize));
}

} // namespace

void startModelRow()
{
    scene::ISceneManager* smgr = gDevice->getSceneManager();
    gNode = new VoxSceneNode(smgr->getRootSceneNode(), smgr);
    gNode->drop();  // the root node holds it
    smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100), -1, true);
}

void drawModelRow(const s32 widths[8], f32 scrollX, const VoxelObject* solid, u32 solidSlots)
{
    for (int i = 0; i < 8; ++i)
    {
        VoxelObject& model = gNode->models[i];
        if (solid && (solidSlots >> i) & 1)
            copyVolume(*solid, model);
        else
            model.allocateVolume(widths[i] < 0 ? 0 : widths[i], 0, 0, 1);
        model.builder.centred = true;
    }
    gNode->scrollPosition.set(scrollX, 0, 0);
    gDriver->beginScene(true, true, video::SColor(0xFF000000));
    gNode->render();
    gDriver->endScene();

    // A model is meshed only when drawn, and drawn only with its place
    // (x along the row, depth 64) inside the window.
    const core::aabbox3df& box = gNode->getBoundingBox();
    s64 x = kRowStartX;
    for (const VoxelObject& model : gNode->models)
    {
        if (model.primitiveCount > 0 && (f64(x) < box.MinEdge.X || f64(x) > box.MaxEdge.X))
            broken("a model drawn away from its place in the row");
        x += s64(model.sizeX) + kRowGap;
    }
}
