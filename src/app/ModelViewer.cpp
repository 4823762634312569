/*
 * Steps through the viewer's files and fits the camera and the label to the model shown. A key
 * request read from the loop's state leads to a file that reads, whose volume goes to the scene
 * node. Framing comes last, since it asks the node for the new model's centre, size and primitive
 * count.
 */
#include "app/ModelViewer.h"

#include <cstdio>
#include <filesystem>

#include "app/DemoLoop.h"
#include "scene/VoxSceneNode.h"

using namespace irr;

std::string viewerLabel(const ViewedModel& model, u32 greedyQuads)
{
    const PlainVolume& v = model.volume;
    const std::string name = std::filesystem::path(model.path).filename().string();
    return name + "\n" + std::to_string(v.sizeX) + " x " + std::to_string(v.sizeY) + " x " +
           std::to_string(v.sizeZ) + " cells\n" + std::to_string(model.voxels) + " voxels\n" +
           std::to_string(greedyQuads) + " greedy quads";
}

void frameViewedModel(DemoLoop& loop)
{
    VoxSceneNode& node = *loop.node;
    OrbitTarget target;
    target.centre = node.viewedModelCentre();
    target.halfSize = node.viewedModelHalfSize();
    target.restDistance = framingDistance(target.halfSize, loop.camera->getFOV(),
                                          loop.camera->getAspectRatio());
    loop.receiver.mouse.orbit.circle(target);
    placeViewerCamera(loop);
    // Two primitives count as one quad: 12 give a label of 6.
    loop.viewer->label = viewerLabel(loop.viewer->model, node.models[0].primitiveCount / 2);
}

void stepViewedFile(DemoLoop& loop)
{
    const int by = loop.state.fileStep;
    // Cleared before the early return, so that one request is not served again in the next frame.
    loop.state.fileStep = 0;
    ModelViewer& viewer = *loop.viewer;
    const size_t count = viewer.files.paths.size();
    if (by == 0 || count < 2)
        return;
    const int direction = by > 0 ? 1 : -1;
    // The first step covers the whole request, later ones a single file in the same direction.
    // Reaching the current index again ends the search with the shown model unchanged.
    for (size_t index = steppedIndex(viewer.files.current, count, by); index != viewer.files.current;
         index = steppedIndex(index, count, direction))
    {
        ViewedModel next;
        std::string why;
        if (!readViewedModel(viewer.files.paths[index], next, why))
        {
            std::fprintf(stderr, "tessara: %s: %s\n", viewer.files.paths[index].c_str(),
                         why.c_str());
            std::fflush(stderr);
            continue;
        }
        viewer.files.current = index;
        // Moved before showModel, so that the node is given the volume the viewer keeps, not that
        // of the local next.
        viewer.model = std::move(next);
        loop.node->showModel(viewer.model.volume);
        frameViewedModel(loop);
        return;
    }
}

void placeViewerCamera(DemoLoop& loop)
{
    loop.receiver.mouse.orbit.placeAroundTarget(loop.camera);
}
