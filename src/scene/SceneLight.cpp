#include "scene/VoxSceneNode.h"

void VoxSceneNode::setLightMode(LightMode mode)
{
    mapObject.finishMeshingAhead();  // the terrain's builder changes
    const bool wasLit = light != LightMode::Flat;
    light = mode;
    const bool lit = mode != LightMode::Flat;
    // The ray caster shades every frame anew; the meshes hold their light.
    raycaster.lit = lit;
    if (lit == wasLit)
        return;
    for (VoxelObject& model : models)
    {
        model.builder.lit = lit;
        model.markVolumeChanged();
    }
    // Every chunk is dropped; those in view mesh again when drawn, as after
    // carving.
    mapObject.builder.lit = lit;
    if (mapObject.root)
        mapObject.root->invalidateBox(mapObject.root->bounds);
}
