/*
 * Refills the eight models of one shared scene node, renders them, and checks the result against
 * positions worked out separately by modelRowX. startModelRow must run first, because it sets the
 * gNode that drawModelRow uses.
 */
#include "ModelRow.h"

#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "scene/ModelRow.h"
#include "scene/VoxSceneNode.h"

using namespace irr;

namespace {

VoxSceneNode* gNode = nullptr;

// Allocating first gives the target its own arrays of the source's size, which both copies below
// rely on.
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
        // Bit i picks slot i: solidSlots 8 fills slot 3 alone. Without a solid volume the mask is
        // ignored.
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
    // Sizes are read back from the models, since a solid slot has its own width and negative
    // widths became 0.
    std::vector<ModelFootprint> footprints;
    for (const VoxelObject& model : gNode->models)
        footprints.push_back(ModelFootprint{model.sizeX, model.sizeZ});
    const std::vector<s64> row = modelRowX(footprints);
    for (size_t i = 0; i < row.size(); ++i)
    {
        // The sum is 64-bit because widths may approach 2^31. Slot 0 has no neighbour to compare.
        if (i > 0 && row[i] < row[i - 1] + s64(footprints[i - 1].sizeX) + kRowGap)
            broken("a model closer to the one before it than the row's step");
        const f64 x = f64(row[i]);
        // Zero primitives means nothing was meshed, so such a model may lie outside the box.
        if (gNode->models[i].primitiveCount > 0 && (x < box.MinEdge.X || x > box.MaxEdge.X))
            broken("a model drawn away from its place in the row");
    }
}
