/*
 * Gathers one FrameSample per frame. Chunk builds add their time while the frame runs; endFrame
 * then closes the total, takes meshing out of the scene's stage, counts the leaves and copies the
 * sample to last.
 */
#include "inspect/FrameProfile.h"

#include <irrlicht.h>

using namespace irr;

const char* const kStageNames[kStageCount] = {"input", "particles", "stamp", "mesh", "scene",
                                              "trace", "shade", "upload", "gui", "present",
                                              "frame"};

void countChunkMeshes(const VoxelMapObjectNode* node, FrameSample& sample)
{
    if (!node)
        return;
    for (const VoxelMapObjectNode* child : node->children)
        countChunkMeshes(child, sample);
    // Only leaves count, inner nodes just pass the walk on.
    if (!node->children.empty() || node->primitiveCount == 0)
        return;
    ++sample.chunksHeld;
    // A leaf meshed ahead is out of view: held, not drawn.
    if (!node->meshedAhead)
        sample.quadsDrawn += node->primitiveCount / 2;
    // Three indices per triangle: 4 vertices and 2 triangles add 4 * sizeof(S3DVertex) + 24 bytes.
    sample.meshBytes += node->vertexCount * u32(sizeof(video::S3DVertex)) +
                        node->primitiveCount * 3 * u32(sizeof(u32));
}

void FrameProfile::endFrame(const VoxelMapObject& terrain, bool polygonMode)
{
    if (!on)
        return;
    const Clock::time_point now = Clock::now();
    current.stageMs[int(Stage::Frame)] = milliseconds(now - frameStart);
    // Meshing runs inside the scene's lap and so was timed in both: 9 ms of scene with 4 ms of
    // meshing leaves 5.
    double& scene = current.stageMs[int(Stage::Scene)];
    scene = scene > current.stageMs[int(Stage::Mesh)] ? scene - current.stageMs[int(Stage::Mesh)]
                                                      : 0.0;
    countChunkMeshes(terrain.root, current);
    // The leaves keep their meshes while voxel mode draws none of them.
    if (!polygonMode)
        current.quadsDrawn = 0;
    last = current;
    ++framesEnded;
}

void FrameProfile::chunkMeshingBegins()
{
    if (on)
        meshStart = Clock::now();
}

void FrameProfile::chunkMeshed()
{
    if (!on)
        return;
    current.stageMs[int(Stage::Mesh)] += milliseconds(Clock::now() - meshStart);
    ++current.chunksMeshed;
}
