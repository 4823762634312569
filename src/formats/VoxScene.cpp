#include "formats/VoxScene.h"

#include <algorithm>
#include <map>

using namespace irr;

namespace {

// The nodes the walk goes on to from a node: none from a shape, a hidden
// node or a transform on a hidden layer.
const std::vector<s32>& descent(const VoxFile& file, const VoxNode& node)
{
    static const std::vector<s32> none;
    if (node.hidden || node.kind == VoxNodeKind::Shape)
        return none;
    if (node.kind == VoxNodeKind::Transform)
    {
        const auto layer = file.layerHidden.find(node.layer);
        if (layer != file.layerHidden.end() && layer->second)
            return none;
    }
    return node.children;
}

bool placesModel(const VoxNode& node)
{
    return node.kind == VoxNodeKind::Shape && !node.hidden && node.model >= 0;
}

// Sums and products that stop at a ceiling far above every limit instead
// of wrapping.
const u64 kCountCeiling = u64(1) << 62;

u64 cappedSum(u64 a, u64 b)
{
    return std::min(a + b, kCountCeiling);  // both at most 2^62: no wrap
}

u64 cappedProduct(u64 a, u64 b)
{
    return b != 0 && a > kCountCeiling / b ? kCountCeiling : a * b;
}

// Every node the walk reaches, once each, by a depth-first search on a
// stack of its own; the first fault met is the one the walk would meet
// first. Its result lists the nodes children first.
class GraphCheck
{
public:
    GraphCheck(const VoxFile& file, std::string& error) : file(file), error(error) {}

    bool run(std::vector<const VoxNode*>& childrenFirst)
    {
        if (!enter(0))
            return false;
        while (!stack.empty())
        {
            Frame& top = stack.back();
            const std::vector<s32>& next = descent(file, *top.node);
            if (top.nextChild == next.size())
            {
                state[top.id] = State::Done;
                childrenFirst.push_back(top.node);
                stack.pop_back();
                continue;
            }
            const s32 child = next[top.nextChild++];
            const auto seen = state.find(child);
            if (seen == state.end())
            {
                if (!enter(child))
                    return false;
            }
            else if (seen->second == State::OnPath)
                return fail("the scene graph loops through node " + std::to_string(child));
        }
        return true;
    }

private:
    enum class State { OnPath, Done };
    struct Frame
    {
        s32 id;
        const VoxNode* node;
        size_t nextChild;
    };

    const VoxFile& file;
    std::string& error;
    std::map<s32, State> state;
    std::vector<Frame> stack;

    bool enter(s32 id)
    {
        const auto found = file.nodes.find(id);
        if (found == file.nodes.end())
            return fail("the scene refers to node " + std::to_string(id) + ", which is missing");
        const VoxNode& node = found->second;
        if (placesModel(node) && size_t(node.model) >= file.models.size())
            return fail("shape " + std::to_string(id) + " places model " + std::to_string(node.model) +
                        ", which is missing");
        state[id] = State::OnPath;
        stack.push_back({id, &node, 0});
        return true;
    }

    bool fail(const std::string& reason)
    {
        error = reason;
        return false;
    }
};

// What the walk will cost, without walking it: a node is visited once per
// path from the root, and the paths to a child are the sums of its
// parents' paths (once per time a parent names it). Parents come before
// their children in childrenFirst read backwards.
bool checkCost(const VoxFile& file, const std::vector<const VoxNode*>& childrenFirst, std::string& error)
{
    std::map<const VoxNode*, u64> paths;
    paths[childrenFirst.back()] = 1;  // the root, the last one finished
    u64 visits = 0, placements = 0, placedVoxels = 0;
    for (auto n = childrenFirst.rbegin(); n != childrenFirst.rend(); ++n)
    {
        const VoxNode& node = **n;
        const u64 reached = paths[&node];
        visits = cappedSum(visits, reached);
        if (placesModel(node))
        {
            placements = cappedSum(placements, reached);
            const u64 voxels = file.models[size_t(node.model)].voxels.size() / 4;
            placedVoxels = cappedSum(placedVoxels, cappedProduct(reached, voxels));
        }
        for (s32 child : descent(file, node))
        {
            u64& childPaths = paths[&file.nodes.at(child)];
            childPaths = cappedSum(childPaths, reached);
        }
    }
    if (visits > kVoxMaxNodeVisits)
        error = "walking the scene graph takes more than " + std::to_string(kVoxMaxNodeVisits) +
                " node visits (its groups name the same nodes over and over)";
    else if (placements > kVoxMaxPlacements)
        error = "the scene places more than " + std::to_string(kVoxMaxPlacements) + " models";
    else if (placedVoxels > kVoxMaxPlacedVoxels)
        error = "the scene places more than " + std::to_string(kVoxMaxPlacedVoxels) +
                " voxels, counted over every placement of every model";
    else
        return true;
    return false;
}

VoxPlacement ownPlacement(const VoxNode& transform)
{
    VoxPlacement own;
    decodeVoxRotation(transform.rotation, own.column, own.sign);
    std::copy(transform.translation, transform.translation + 3, own.offset);
    return own;
}

// The walk itself, on a graph already checked: depth-first on a stack of
// its own, a node's placement composed from its parents'.
void walk(const VoxFile& file, std::vector<VoxPlacedModel>& placed)
{
    struct Frame
    {
        const std::vector<s32>* children;
        size_t nextChild;
        VoxPlacement below;
    };
    std::vector<Frame> stack;
    auto enter = [&](s32 id, const VoxPlacement& above) {
        const VoxNode& node = file.nodes.at(id);
        if (placesModel(node))
            placed.push_back({&file.models[size_t(node.model)], above});
        const std::vector<s32>& children = descent(file, node);
        if (!children.empty())
            stack.push_back({&children, 0,
                             node.kind == VoxNodeKind::Transform ? above.then(ownPlacement(node)) : above});
    };
    enter(0, VoxPlacement());
    while (!stack.empty())
    {
        Frame& top = stack.back();
        if (top.nextChild == top.children->size())
        {
            stack.pop_back();
            continue;
        }
        const s32 child = (*top.children)[top.nextChild++];
        const VoxPlacement above = top.below;  // enter may move the stack
        enter(child, above);
    }
}

} // namespace

VoxPlacement VoxPlacement::then(const VoxPlacement& child) const
{
    VoxPlacement p;
    for (int r = 0; r < 3; ++r)
    {
        p.column[r] = child.column[column[r]];
        p.sign[r] = sign[r] * child.sign[column[r]];
        p.offset[r] = offset[r] + sign[r] * child.offset[column[r]];
    }
    return p;
}

bool placeVoxModels(const VoxFile& file, std::vector<VoxPlacedModel>& placed, std::string& error)
{
    placed.clear();
    std::vector<const VoxNode*> childrenFirst;
    if (!GraphCheck(file, error).run(childrenFirst) || !checkCost(file, childrenFirst, error))
        return false;
    walk(file, placed);
    return true;
}
