/*
 * Runs the voxel scene node through real scene frames and reads the effects back. A test builds
 * the node with makeNode(), may hand it a camera through updateCamera(), then draws a frame or
 * calls render() itself. A changed model angle, a replaced bounding box and a child's render count
 * are the three signs that drawing took place, so their absence shows that the node held back.
 */
#include "SceneHarness.h"

using namespace irr;

namespace {

// A child that counts its renders, to see whether the node let it register.
class CountingNode : public scene::ISceneNode
{
public:
    CountingNode(scene::ISceneNode* parent, scene::ISceneManager* mgr)
        : scene::ISceneNode(parent, mgr, -1)
    {
        // With culling on, the child's small box could keep it from rendering, and a count of 0
        // would no longer point to the parent.
        setAutomaticCulling(scene::EAC_OFF);
    }
    void OnRegisterSceneNode() override
    {
        if (IsVisible)
            SceneManager->registerNodeForRendering(this);
        ISceneNode::OnRegisterSceneNode();
    }
    void render() override { ++renders; }
    const core::aabbox3df& getBoundingBox() const override { return box; }

    int renders = 0;
    core::aabbox3df box;
};

} // namespace

using VoxSceneNodeTest = SceneHarness;

TEST_F(VoxSceneNodeTest, StartsWithTheUnitBoxAndOneMaterial)
{
    makeNode();
    EXPECT_EQ(node->getBoundingBox(), core::aabbox3df(-1, -1, -1, 1, 1, 1));
    EXPECT_EQ(node->getID(), 100);
    EXPECT_EQ(node->getMaterialCount(), 1u);
    EXPECT_EQ(&node->getMaterial(0), &node->material);
    // Index 5 lies past the single material and still yields that same material.
    EXPECT_EQ(&node->getMaterial(5), &node->material);
    EXPECT_EQ(node->scrollPosition, core::vector3df(0, 0, 0));
    EXPECT_EQ(node->getParent(), null.smgr->getRootSceneNode());
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->gravityAffector.strength, 2.0f);  // set by the load in the constructor
    EXPECT_EQ(node->particleSystem.emitters.size(), 2u);
    EXPECT_EQ(node->raycaster.grid->sizeX, kGridSizeX);
}

struct RegistrationCase
{
    bool visible;
    bool camera;
    bool drawn;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RegistrationCase.
void PrintTo(const RegistrationCase& c, std::ostream* os)
{
    *os << (c.visible ? "visible" : "invisible") << (c.camera ? " with camera" : " without camera");
}

class VoxSceneNodeRegistration : public SceneHarness,
                                 public ::testing::WithParamInterface<RegistrationCase> {};

TEST_P(VoxSceneNodeRegistration, DrawsOnlyWhenVisibleWithACamera)
{
    const RegistrationCase& c = GetParam();
    makeNode();
    CountingNode* child = new CountingNode(node, null.smgr);
    // The parent took its own reference in the base constructor, so child stays valid while node
    // holds it.
    child->drop();
    if (c.camera)
        node->updateCamera(addCamera());
    node->setVisible(c.visible);

    // Read before the frame, because the check is relative: a drawn frame adds exactly 0.5.
    const f32 angle = node->modelAngle;
    drawFrame();
    EXPECT_EQ(node->modelAngle, c.drawn ? angle + 0.5f : angle);
    // Without data the terrain is empty and the window sits at -128.
    const core::vector3df& s = node->scrollPosition;
    // With s.X at -128 the expected box runs from -128 to 0 in X and from 0 to 64 in Y.
    EXPECT_EQ(node->getBoundingBox(),
              c.drawn ? core::aabbox3df(s.X, 0, s.Z, s.X + 128, 64, s.Z + 128)
                      : core::aabbox3df(-1, -1, -1, 1, 1, 1));
    EXPECT_EQ(child->renders, c.drawn ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, VoxSceneNodeRegistration,
                         ::testing::Values(RegistrationCase{true, true, true},
                                           RegistrationCase{false, true, false},
                                           RegistrationCase{true, false, false},
                                           RegistrationCase{false, false, false}));

TEST_F(VoxSceneNodeTest, RenderCalledDirectlyDoesNothingWhileInvisible)
{
    makeNode();
    addCamera();
    node->setVisible(false);
    const f32 angle = node->modelAngle;
    // Skips the registration pass, so only the node itself can turn the call away.
    node->render();
    EXPECT_EQ(node->modelAngle, angle);
    EXPECT_EQ(node->getBoundingBox(), core::aabbox3df(-1, -1, -1, 1, 1, 1));
}
