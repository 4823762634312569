#include "inspect/ChunkView.h"

#include <algorithm>


using namespace irr;

const video::SColor ChunkView::kHeld(255, 60, 140, 255);
const video::SColor ChunkView::kMeshed(255, 255, 255, 90);
const video::SColor ChunkView::kCut(255, 255, 90, 40);

namespace {

// Cell (x, y, z) is drawn as the cube centred on (x, y, z).
const f32 kHalfCell = 0.5f;

// The legend: in the lower right corner of the window, its entries inset
// by kLegendInset in a dimmed backing of kLegendWidth by kLegendHeight.
const s32 kLegendWidth = 226;
const s32 kLegendHeight = 58;
const s32 kLegendInset = 6;
const video::SColor kLegendBacking(160, 0, 0, 0);

core::recti legendArea(const core::dimension2du& screen)
{
    const s32 right = s32(screen.Width), bottom = s32(screen.Height);
    return core::recti(right - kLegendWidth, bottom - kLegendHeight, right, bottom);
}

bool samePlaces(const std::vector<ColouredBox>& a, const std::vector<ColouredBox>& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const ColouredBox& x, const ColouredBox& y) {
               // Exactly: the vectors' own == allows for rounding.
               return x.low.X == y.low.X && x.low.Y == y.low.Y && x.low.Z == y.low.Z &&
                      x.high.X == y.high.X && x.high.Y == y.high.Y && x.high.Z == y.high.Z;
           });
}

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
    // Only the subtrees that hold a mesh: most of a large terrain holds none.
    if (!node->holdsMesh())
        return;
    for (const VoxelMapObjectNode* child : node->children)
        addBoxes(child, viewBox, timeMs);
    if (!node->children.empty())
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

    boxes.push_back({low, high, colourOf(*node, timeMs)});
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
    std::swap(boxes, boxesBefore);
    boxes.clear();
    addBoxes(root, viewBox, timeMs);
    if (boxes.empty())
        return 0;
    // The driver sets up every line it is given on this thread: neighbouring
    // boxes' edges go to it once, and a row's lined-up edges as one line.
    // Where the stretches lie changes only when the window moves or a chunk
    // gains or loses its mesh; their colours may change every frame.
    if (!samePlaces(boxes, boxesBefore))
        merger.arrange(boxes);
    merger.paint(boxes, segments);
    makeLines();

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

void ChunkView::makeLines()
{
    vertices.clear();
    indices.clear();
    for (const ColouredSegment& segment : segments)
    {
        indices.push_back(u32(vertices.size()));
        vertices.push_back(video::S3DVertex(segment.from, core::vector3df(0, 1, 0), segment.colour,
                                            core::vector2df(0, 0)));
        indices.push_back(u32(vertices.size()));
        vertices.push_back(video::S3DVertex(segment.to, core::vector3df(0, 1, 0), segment.colour,
                                            core::vector2df(0, 0)));
    }
}

void ChunkView::drawLegend(video::IVideoDriver* driver, gui::IGUIFont* font)
{
    // The legend changes only with the window's size: drawn once into its
    // texture where the driver has render targets.
    const core::recti area = legendArea(driver->getScreenSize());
    if (!legend.holdsPicture(driver, area) && legend.beginDrawing(driver, area, kLegendBacking))
    {
        drawLegendEntries(driver, font, area, -area.UpperLeftCorner.X, -area.UpperLeftCorner.Y);
        legend.endDrawing(driver);
    }
    if (legend.holdsPicture(driver, area))
    {
        legend.show(driver);
        return;
    }
    driver->draw2DRectangle(kLegendBacking, area);
    drawLegendEntries(driver, font, area, 0, 0);
}

void ChunkView::drawLegendEntries(video::IVideoDriver* driver, gui::IGUIFont* font,
                                  const core::recti& area, s32 dx, s32 dy) const
{
    struct Entry
    {
        video::SColor colour;
        const wchar_t* label;
    };
    const Entry entries[] = {{kMeshed, L"meshed now (fades 0.5 s)"},
                             {kHeld, L"holds a mesh"},
                             {kCut, L"front cut"}};
    const s32 left = area.UpperLeftCorner.X + kLegendInset + dx, lineHeight = 16;
    const s32 right = area.LowerRightCorner.X + dx;
    s32 y = area.UpperLeftCorner.Y + kLegendInset + dy;
    for (const Entry& entry : entries)
    {
        driver->draw2DRectangle(entry.colour, core::recti(left, y + 2, left + 10, y + 12));
        if (font)
            font->draw(entry.label, core::recti(left + 16, y, right, y + lineHeight),
                       video::SColor(255, 255, 255, 255), false, false, nullptr);
        y += lineHeight;
    }
}
