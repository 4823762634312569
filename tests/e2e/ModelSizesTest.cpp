// Models of a user's sizes on every shipped map: columns taller than the
// window, a wide model after a narrow one, a single cell, a model wider
// than the terrain window. Each model whose spot on the ground is in the
// window leaves pixels of its own colour where its box, cut to the window,
// falls on the screen; the ones that stand beyond the terrain or cannot
// fit the window are named on standard error, once each.

#include "HudFixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ReferenceScene.h"
#include "VxoWriter.h"
#include "scene/ModelClipping.h"

namespace e2e {
namespace {

using irr::core::aabbox3df;
using irr::core::vector3df;

// Stored colours: the program shows them halfway to white, and no shipped
// terrain, particle or text colour is that far from grey in these ways.
enum class Hue { Green, Blue, Cyan };

bool hasHue(Rgb c, Hue hue)
{
    const double r = red(c), g = green(c), b = blue(c);
    switch (hue)
    {
    case Hue::Green: return g > 1.6 * r && g > 1.6 * b;
    case Hue::Blue: return b > 1.6 * r && b > 1.6 * g;
    case Hue::Cyan: return g > 1.6 * r && b > 1.6 * r && g < 1.3 * b && b < 1.3 * g;
    }
    return false;
}

irr::video::SColor storedColour(Hue hue)
{
    switch (hue)
    {
    case Hue::Green: return irr::video::SColor(255, 0, 255, 0);
    case Hue::Blue: return irr::video::SColor(255, 0, 0, 255);
    case Hue::Cyan: return irr::video::SColor(255, 0, 255, 255);
    }
    return irr::video::SColor(255, 255, 255, 255);
}

struct SizeCase
{
    int slot;
    int sizeX, sizeY, sizeZ;
    Hue hue;
    bool measured;  // shown on every map (the others stand beyond the terrain)
};

// In slot order. The 126-wide model stands where its turning circle clears
// the single cell before it, past the window at the start: it is seen with
// the window at the map's right edge. Slot 5 and the shipped models after
// it stand beyond the 256-wide maps.
const SizeCase kSizes[] = {
    {0, 6, 60, 6, Hue::Green, true},    {1, 6, 80, 6, Hue::Blue, true},
    {2, 20, 18, 15, Hue::Cyan, true},   {3, 1, 1, 1, Hue::Blue, true},
    {4, 126, 80, 61, Hue::Green, true}, {5, 256, 4, 4, Hue::Blue, false},
};

bool writeSolidModel(const std::string& path, const SizeCase& c)
{
    PlainVolume volume;
    volume.sizeX = c.sizeX;
    volume.sizeY = c.sizeY;
    volume.sizeZ = c.sizeZ;
    volume.cells.assign(size_t(c.sizeX) * size_t(c.sizeY) * size_t(c.sizeZ), 1);
    volume.palette = {storedColour(c.hue)};
    return writeVxoFile(path.c_str(), volume);
}

// A map 128 cells high: ground from 88 to 112 in long waves, brown below a
// layer of grey-green, colours near grey like the shipped terrains'.
PlainVolume highGround()
{
    PlainVolume volume;
    volume.sizeX = 256;
    volume.sizeY = 128;
    volume.sizeZ = 256;
    volume.cells.assign(size_t(256) * 128 * 256, 0);
    volume.palette = {irr::video::SColor(255, 120, 100, 80), irr::video::SColor(255, 110, 120, 95)};
    for (int z = 0; z < 256; ++z)
        for (int x = 0; x < 256; ++x)
        {
            const int top = 100 + int(12 * std::sin(x / 20.0) * std::cos(z / 25.0));
            for (int y = 0; y <= top; ++y)
                volume.at(x, y, z) = y == top ? 2 : 1;
        }
    return volume;
}

// The screen rectangle of the model's turning box cut to the window, or an
// empty one when the model's spot is not in the window.
Region projectedBox(ReferenceScene& reference, int slot)
{
    VoxSceneNode& node = *reference.node;
    node.render();  // the view box of the window as it is now
    const aabbox3df& window = node.getBoundingBox();
    const vector3df centre = reference.modelCentre(slot);
    if (centre.X < window.MinEdge.X || centre.X > window.MaxEdge.X)
        return Region{0, 0, 0, 0};
    aabbox3df box = turningModelBox(reference.model(slot), centre);
    box.MinEdge.set(std::max(box.MinEdge.X, window.MinEdge.X), std::max(box.MinEdge.Y, window.MinEdge.Y),
                    std::max(box.MinEdge.Z, window.MinEdge.Z));
    box.MaxEdge.set(std::min(box.MaxEdge.X, window.MaxEdge.X), std::min(box.MaxEdge.Y, window.MaxEdge.Y),
                    std::min(box.MaxEdge.Z, window.MaxEdge.Z));
    vector3df corners[8];
    box.getEdges(corners);
    Region r{100000, 100000, -100000, -100000};
    for (const vector3df& corner : corners)
    {
        int sx = 0, sy = 0;
        if (!reference.toWindow(corner, sx, sy))
            continue;
        r.left = std::min(r.left, sx);
        r.top = std::min(r.top, sy);
        r.right = std::max(r.right, sx + 1);
        r.bottom = std::max(r.bottom, sy + 1);
    }
    return r;
}

int pixelsOfHue(const Picture& picture, Region region, Hue hue)
{
    return countPixelsWhere(picture, region, [hue](Rgb c) { return hasHue(c, hue); });
}

class ModelSizesTest : public HudTest
{
protected:
    // The measured models whose spot is in the window with the reference
    // scrolled as the program is, and where each should show.
    std::vector<std::pair<const SizeCase*, Region>> inView(ReferenceScene& reference)
    {
        std::vector<std::pair<const SizeCase*, Region>> shown;
        for (const SizeCase& c : kSizes)
        {
            const Region r = projectedBox(reference, c.slot);
            if (c.measured && r.right > r.left)
                shown.push_back({&c, r});
        }
        return shown;
    }

    // Waits until every model in view leaves pixels of its colour in its
    // box, then checks each: none may leave none.
    void expectEachShows(ReferenceScene& reference, const std::string& label)
    {
        const auto shown = inView(reference);
        ASSERT_FALSE(shown.empty()) << label;
        const Picture picture = waitForPicture(label, [&](const Picture& p) {
            for (const auto& s : shown)
                if (pixelsOfHue(p, s.second, s.first->hue) == 0)
                    return false;
            return true;
        });
        for (const auto& s : shown)
        {
            const SizeCase& c = *s.first;
            const int pixels = pixelsOfHue(picture, s.second, c.hue);
            EXPECT_GT(pixels, 0) << label << ": model " << c.sizeX << "x" << c.sizeY << "x" << c.sizeZ
                                 << " in slot " << c.slot << " leaves no pixel in " << s.second.left
                                 << ".." << s.second.right << " x " << s.second.top << ".."
                                 << s.second.bottom;
            RecordProperty(label + "_slot" + std::to_string(c.slot), pixels);
        }
    }

    // Both ends of the row on the map shown: the end the window is at, then
    // the other one after a scroll there. The scroll position stays when M
    // loads the next map, so atRight carries over.
    void expectEachShowsAtBothEnds(ReferenceScene& reference, const std::string& map, bool& atRight)
    {
        for (int side = 0; side < 2; ++side)
        {
            const std::string label = map + (atRight ? "-right" : "-left");
            reference.scrollTo(atRight ? 100000 : 0, 0);
            ASSERT_NO_FATAL_FAILURE(expectEachShows(reference, label));
            if (side == 0)
            {
                atRight = !atRight;
                ASSERT_TRUE(x->holdKey(atRight ? "Right" : "Left", Milliseconds(2600)));
            }
        }
    }

    // The data folder's models made of kSizes; false when one cannot be written.
    static bool writeSizeModels(const RunFolderCopy& folder)
    {
        for (const SizeCase& c : kSizes)
            if (!writeSolidModel(folder.path() + "/data/" + kModelFiles[c.slot], c))
                return false;
        return true;
    }
};

} // namespace

TEST_F(ModelSizesTest, EveryModelInTheWindowShowsOnEveryShippedMap)
{
    RunFolderCopy folder({});
    ASSERT_TRUE(folder.ready()) << folder.error();
    ASSERT_TRUE(writeSizeModels(folder));
    ReferenceScene reference(folder.path());
    ASSERT_TRUE(reference.ready());

    ASSERT_NO_FATAL_FAILURE(startDemo(folder.path()));
    bool atRight = false;
    for (int map = 1; map <= 4; ++map)
    {
        if (map > 1)
        {
            ASSERT_TRUE(x->tapKey("m"));
            reference.loadNextMap();
            ASSERT_NO_FATAL_FAILURE(waitForFrames(2, "M"));
        }
        ASSERT_NO_FATAL_FAILURE(expectEachShowsAtBothEnds(reference, "map" + std::to_string(map), atRight));
    }
    ASSERT_TRUE(quitWithStatusZero());

    // Once each, whatever the number of frames and loads: the models that
    // cannot fit the window, and those beyond the terrain.
    const std::string errors = demo->standardError();
    const auto lines = [&](const std::string& name, const std::string& what) {
        int count = 0;
        std::istringstream in(errors);
        std::string line;
        while (std::getline(in, line))
            count += line.find(name) != std::string::npos && line.find(what) != std::string::npos;
        return count;
    };
    for (const char* tooLarge : {"artilery.vxo", "tank2.vxo", "tank3.vxo"})
        EXPECT_EQ(lines(tooLarge, "larger than"), 1) << tooLarge << "\n" << errors;
    for (const char* fits : {"cavity.vxo", "soldier1.vxo", "tank1.vxo"})
        EXPECT_EQ(lines(fits, "larger than"), 0) << fits << "\n" << errors;
    for (const char* beyond : {"tank3.vxo", "artilery2.vxo", "balista.vxo"})
        EXPECT_EQ(lines(beyond, ", beyond the 256 by 256 terrain"), 1) << beyond << "\n" << errors;
    EXPECT_EQ(lines("tank2.vxo", "beyond the"), 0) << errors;
}

// The same models on a map 128 high, whose ground lies above the shipped
// window's top: the window rises with the terrain and every model shows.
TEST_F(ModelSizesTest, EveryModelInTheWindowShowsOnAMap128High)
{
    RunFolderCopy folder({});
    ASSERT_TRUE(folder.ready()) << folder.error();
    ASSERT_TRUE(writeSizeModels(folder));
    ASSERT_TRUE(writeVxoFile((folder.path() + "/data/hm1.vxo").c_str(), highGround()));
    ReferenceScene reference(folder.path());
    ASSERT_TRUE(reference.ready());

    ASSERT_NO_FATAL_FAILURE(startDemo(folder.path()));
    bool atRight = false;
    ASSERT_NO_FATAL_FAILURE(expectEachShowsAtBothEnds(reference, "high", atRight));
    ASSERT_TRUE(quitWithStatusZero());
}

} // namespace e2e
