#include "inspect/ChunkView.h"

#include <algorithm>


using namespace irr;

const video::SColor ChunkView::kHeld(255, 60, 140, 255);
const video::SColor ChunkView::kMeshed(255, 255, 255, 90);
const video::SColor ChunkView::kCut(255, 255, 90, 40);

namespace {

// Cell (x, y, z) is drawn as the cube centred on (x, y, z).
const f32 kHalfCell = 0.5f;

// The twelve edges of a box, as pairs of corner numbers (bit 0 = x, 1 = y, 2 = z).
const u32 kEdges[24] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 2, 1, 3, 4, 6, 5, 7, 0, 4, 1, 5, 2, 6, 3, 7};

// The legend: lower right, over a dimmed backing.
const s32 kLegendLeft = 580;
const s32 kLegendTop = 548;
const core::recti kLegendArea(kLegendLeft - 6, kLegendTop - 6, 800, 600);
const video::SColor kLegendBacking(160, 0, 0, 0);

} // namespace

void ChunkView::chunkMeshed(const VoxelMapObjectNode& chunk, double timeMs)
{
    meshedAt[&chunk] = timeMs;
}

video::SColor ChunkView::colourOf(const VoxelMapObjectNode& chunk, double timeMs) const
{
    const video::SColor plain = chunk.cutAtFront ? kCut : kHeld;
    const auto found = meshedAt.find(&chunk);
    if (found == meshedAt.end())
        return plain;
    const double age = timeMs - found->second;
    if (age < 0.0 || age >= kFadeMs)
        return plain;
    // getInterpolated(other, d) gives this colour at d = 1, other at d = 0.
    return kMeshed.getInterpolated(plain, f32(1.0 - age / kFadeMs));
}

void ChunkView::addBoxes(const VoxelMapObjectNode* node, const core::aabbox3df& viewBox,
                         double timeMs)
{
    for (const VoxelMapObjectNode* child : node->children)
        addBoxes(child, viewBox, timeMs);
    if (!node->children.empty() || node->primitiveCount == 0)
        return;

    core::aabbox3df box = node->bounds;
    box.MinEdge -= core::vector3df(kHalfCell);
    box.MaxEdge -= core::vector3df(kHalfCell);
    const core::vector3df low(std::max(box.MinEdge.X, viewBox.MinEdge.X - kHalfCell),
                              std::max(box.MinEdge.Y, viewBox.MinEdge.Y - kHalfCell),
                              std::max(box.MinEdge.Z, viewBox.MinEdge.Z - kHalfCell));
    const core::vector3df high(std::min(box.MaxEdge.X, viewBox.MaxEdge.X - kHalfCell),
                               std::min(box.MaxEdge.Y, viewBox.MaxEdge.Y - kHalfCell),
                               std::min(box.MaxEdge.Z, viewBox.MaxEdge.Z - kHalfCell));
    if (low.X >= high.X || low.Y >= high.Y || low.Z >= high.Z)
        return;

    const video::SColor colour = colourOf(*node, timeMs);
    const u32 first = u32(vertices.size());
    for (u32 corner = 0; corner < 8; ++corner)
        vertices.push_back(video::S3DVertex((corner & 1) ? high.X : low.X,
                                            (corner & 2) ? high.Y : low.Y,
                                            (corner & 4) ? high.Z : low.Z, 0, 1, 0, colour, 0,
                                            0));
    for (u32 edge : kEdges)
        indices.push_back(first + edge);
}

u32 ChunkView::drawBoxes(video::IVideoDriver* driver, const VoxelMapObject& terrain,
                          const core::aabbox3df& viewBox, double timeMs)
{
    if (terrain.root != root)
    {
        clear();
        root = terrain.root;
    }
    if (!root)
        return 0;
    vertices.clear();
    indices.clear();
    addBoxes(root, viewBox, timeMs);
    if (indices.empty())
        return 0;

    // Over everything, so that the boxes inside the hills show too.
    video::SMaterial lines;
    lines.Lighting = false;
    lines.ZBuffer = video::ECFN_NEVER;
    lines.ZWriteEnable = false;
    driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
    driver->setMaterial(lines);
    driver->drawVertexPrimitiveList(vertices.data(), u32(vertices.size()), indices.data(),
                                    u32(indices.size() / 2), video::EVT_STANDARD,
                                    scene::EPT_LINES, video::EIT_32BIT);
    return u32(indices.size() / 2);
}

void ChunkView::drawLegend(video::IVideoDriver* driver, gui::IGUIFont* font)
{
    // The legend never changes: drawn once into its texture where the
    // driver has render targets.
    if (!legend.holdsPicture(driver) && legend.beginDrawing(driver, kLegendArea, kLegendBacking))
    {
        drawLegendEntries(driver, font, -kLegendArea.UpperLeftCorner.X,
                          -kLegendArea.UpperLeftCorner.Y);
        legend.endDrawing(driver);
    }
    if (legend.holdsPicture(driver))
    {
        legend.show(driver);
        return;
    }
    driver->draw2DRectangle(kLegendBacking, kLegendArea);
    drawLegendEntries(driver, font, 0, 0);
}

void ChunkView::drawLegendEntries(video::IVideoDriver* driver, gui::IGUIFont* font, s32 dx,
                                  s32 dy) const
{
    struct Entry
    {
        video::SColor colour;
        const wchar_t* label;
    };
    const Entry entries[] = {{kMeshed, L"meshed now (fades 0.5 s)"},
                             {kHeld, L"holds a mesh"},
                             {kCut, L"front cut"}};
    const s32 left = kLegendLeft + dx, lineHeight = 16;
    s32 y = kLegendTop + dy;
    for (const Entry& entry : entries)
    {
        driver->draw2DRectangle(entry.colour, core::recti(left, y + 2, left + 10, y + 12));
        if (font)
            font->draw(entry.label, core::recti(left + 16, y, 800 + dx, y + lineHeight),
                       video::SColor(255, 255, 255, 255), false, false, nullptr);
        y += lineHeight;
    }
}
