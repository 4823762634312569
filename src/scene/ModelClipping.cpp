#include "scene/ModelClipping.h"

#include <algorithm>

#include "scene/ModelRow.h"

using namespace irr;

namespace {

// One clip plane per side of the view box, its normal pointing inward: the
// driver keeps what lies on the normal's side.
struct BoxSide
{
    core::plane3df plane;
    bool crossed;  // the model's box reaches past this side
};

void sidesOf(const core::aabbox3df& viewBox, const core::aabbox3df& modelBox, BoxSide sides[6])
{
    const core::vector3df& low = viewBox.MinEdge;
    const core::vector3df& high = viewBox.MaxEdge;
    sides[0] = {core::plane3df(low, core::vector3df(1, 0, 0)), modelBox.MinEdge.X < low.X};
    sides[1] = {core::plane3df(high, core::vector3df(-1, 0, 0)), modelBox.MaxEdge.X > high.X};
    sides[2] = {core::plane3df(low, core::vector3df(0, 1, 0)), modelBox.MinEdge.Y < low.Y};
    sides[3] = {core::plane3df(high, core::vector3df(0, -1, 0)), modelBox.MaxEdge.Y > high.Y};
    sides[4] = {core::plane3df(low, core::vector3df(0, 0, 1)), modelBox.MinEdge.Z < low.Z};
    sides[5] = {core::plane3df(high, core::vector3df(0, 0, -1)), modelBox.MaxEdge.Z > high.Z};
}

} // namespace

core::aabbox3df turningModelBox(const VoxelObject& model, core::vector3df position)
{
    // A centred mesh puts its first cell's centre at minus half its size,
    // so its cubes reach half a cell further down than up.
    const f32 radius = f32(footprintRadius(ModelFootprint{model.sizeX, model.sizeZ}));
    const f32 halfHeight = 0.5f * f32(std::max(model.sizeY, 0));
    return core::aabbox3df(position.X - radius, position.Y - halfHeight - 0.5f,
                           position.Z - radius, position.X + radius,
                           position.Y + halfHeight - 0.5f, position.Z + radius);
}

void drawModelInBox(video::IVideoDriver* driver, VoxelObject& model, core::vector3df position,
                    core::vector3df rotation, const core::aabbox3df& viewBox,
                    const core::aabbox3df& modelBox)
{
    // The planes are given in world space: the world transform is the
    // identity while they are set.
    BoxSide sides[6];
    sidesOf(viewBox, modelBox, sides);
    for (u32 i = 0; i < 6; ++i)
        if (sides[i].crossed)
            driver->setClipPlane(i, sides[i].plane, true);

    const core::matrix4 saved = driver->getTransform(video::ETS_WORLD);
    core::matrix4 translation, turn;
    translation.setTranslation(position);
    turn.setRotationRadians(rotation * core::DEGTORAD);
    driver->setTransform(video::ETS_WORLD, translation * turn);
    model.render(driver, viewBox);
    driver->setTransform(video::ETS_WORLD, saved);

    for (u32 i = 0; i < 6; ++i)
        if (sides[i].crossed)
            driver->enableClipPlane(i, false);
}
