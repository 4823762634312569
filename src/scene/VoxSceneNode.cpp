/*
 * Loads the scene during construction, from a given file list or a folder's default one, and
 * queues the node for drawing.
 */
#include "scene/VoxSceneNode.h"

using namespace irr;

VoxSceneNode::VoxSceneNode(scene::ISceneNode* parent, scene::ISceneManager* mgr,
                           const std::string& dataFolder)
    : VoxSceneNode(parent, mgr, sceneFilesIn(dataFolder))
{
}

VoxSceneNode::VoxSceneNode(scene::ISceneNode* parent, scene::ISceneManager* mgr,
                           const SceneFiles& files)
    : scene::ISceneNode(parent, mgr, 100, core::vector3df(0, 0, 0), core::vector3df(0, 0, 0),
                        core::vector3df(1, 1, 1)),
      files(files),
      box(-1, -1, -1, 1, 1, 1),
      scrollPosition(0, 0, 0)
{
    // Reads through the files member, so that must be initialised first.
    loadScene();
}

void VoxSceneNode::OnRegisterSceneNode()
{
    if (!IsVisible)
        return;
    if (!SceneManager->getActiveCamera())
        return;
    // This call registers the children, so the early returns above leave them undrawn too.
    scene::ISceneNode::OnRegisterSceneNode();
    SceneManager->registerNodeForRendering(this, scene::ESNRP_AUTOMATIC);
}
