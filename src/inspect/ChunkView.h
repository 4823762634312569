#pragma once
// F2 in polygon mode: the box of every terrain chunk holding a mesh, drawn
// as lines. A chunk meshed in this frame shows bright and fades to the
// plain colour over half a second; a chunk whose mesh begins at the
// window's front edge has a colour of its own. A legend names the colours.

#include <unordered_map>
#include <vector>

#include <irrlicht.h>

#include "inspect/BoxEdges.h"
#include "inspect/PanelTexture.h"
#include "voxel/VoxelMapObject.h"

class ChunkView
{
public:
    static const irr::video::SColor kHeld;     // holds a mesh
    static const irr::video::SColor kMeshed;   // meshed this frame
    static const irr::video::SColor kCut;      // cut at the front edge
    static constexpr double kFadeMs = 500.0;

    // A chunk was built at timeMs.
    void chunkMeshed(const VoxelMapObjectNode& chunk, double timeMs);

    // The colour of a chunk at timeMs: the flash fades from kMeshed to its
    // plain colour over kFadeMs after its latest build.
    irr::video::SColor colourOf(const VoxelMapObjectNode& chunk, double timeMs) const;

    // Draws the boxes in the driver's current view, clipped to viewBox
    // (the cells shown), as one list of lines, the boxes' shared and
    // lined-up edges merged; returns the lines drawn.
    irr::u32 drawBoxes(irr::video::IVideoDriver* driver, const VoxelMapObject& terrain,
                   const irr::core::aabbox3df& viewBox, double timeMs);

    // The boxes of the latest drawing, in their order and colours.
    const std::vector<ColouredBox>& boxesDrawn() const { return boxes; }

    // The legend in the lower right corner of the driver's screen.
    void drawLegend(irr::video::IVideoDriver* driver, irr::gui::IGUIFont* font);

    // Forgets the flashes (the chunk tree was rebuilt or the view went off).
    void clear() { meshedAt.clear(); }

private:
    // The entries of the legend shown at area, each position moved by (dx, dy).
    void drawLegendEntries(irr::video::IVideoDriver* driver, irr::gui::IGUIFont* font,
                           const irr::core::recti& area, irr::s32 dx, irr::s32 dy) const;
    void addBoxes(const VoxelMapObjectNode* node, const irr::core::aabbox3df& viewBox,
                  double timeMs);
    // The segments as vertices and indices of a line list.
    void makeLines();

    std::unordered_map<const VoxelMapObjectNode*, double> meshedAt;
    const VoxelMapObjectNode* root = nullptr;   // the tree the flashes belong to
    // Kept between frames.
    std::vector<ColouredBox> boxes;
    std::vector<ColouredBox> boxesBefore;  // the previous frame's, as the merger arranged them
    BoxEdgeMerger merger;
    std::vector<ColouredSegment> segments;
    std::vector<irr::video::S3DVertex> vertices;
    std::vector<irr::u32> indices;
    PanelTexture legend{"inspect-chunk-legend"};
};
