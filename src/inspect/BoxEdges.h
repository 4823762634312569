#pragma once
// The edges of a list of coloured boxes as few line segments. Boxes that
// touch share edges, and the edges of a row of boxes lie on one line: drawn
// box by box the driver gets each shared stretch several times over and a
// long line as many short ones. Here every stretch of every edge line is
// given once, in the colour of the last box drawn over it (the colour a box
// by box drawing leaves there), and touching stretches of one colour on one
// line are joined into a single segment. The boxes' places are worked out
// apart from their colours, so that boxes that stay where they are and
// only change colour cost a pass over the stretches.

#include <vector>

#include <irrlicht.h>

struct ColouredBox
{
    irr::core::vector3df low, high;  // low below high on every axis
    irr::video::SColor colour;
};

struct ColouredSegment
{
    irr::core::vector3df from, to;  // from below to on the segment's axis
    irr::video::SColor colour;
};

class BoxEdgeMerger
{
public:
    // Finds the stretches of the edges of boxes (fewer than 2^19), which are
    // taken as drawn in their order, a later box over an earlier one: each
    // line that holds edges is cut where any of them ends, and each stretch
    // between two cuts belongs to the last box whose edge covers it. This
    // depends on the boxes' places and order, not on their colours.
    void arrange(const std::vector<ColouredBox>& boxes);

    // Replaces segments with the arranged stretches in the colours boxes
    // have now (boxes in the places and order they were arranged in):
    // touching stretches of one line in one colour are one segment. The
    // segments come in the order of the latest box each one covers, so
    // that where two lines of different colours cross, the later box's
    // stays on top, as when each box is drawn on its own.
    void paint(const std::vector<ColouredBox>& boxes, std::vector<ColouredSegment>& segments);

    // Both at once.
    void merge(const std::vector<ColouredBox>& boxes, std::vector<ColouredSegment>& segments)
    {
        arrange(boxes);
        paint(boxes, segments);
    }

private:
    // Positions are ranks among the sides of the boxes on each axis: whole
    // numbers that order as the positions do and are equal where they are,
    // so that sorting and comparing never looks at a float.
    //
    // One box edge: key holds its axis (2 bits), its ranks on the other two
    // axes in x, y, z order (21 bits each) and the rank of its low end (20
    // bits), so that the edges of one line sort together by their low ends.
    struct Edge
    {
        irr::u64 key;
        irr::u32 high;  // the rank of its high end
        irr::u32 box;   // index of its box: the drawing order
    };
    // A stretch of a line, or a run of them joined.
    struct Stretch
    {
        irr::u64 line;  // the key of its edges without the low end
        irr::u32 low, high;
        irr::u32 box;        // whose colour it shows (a run: its first stretch's)
        irr::u32 latestBox;  // a run: the latest box of its stretches
    };

    // The edges of one line, sorted by their low ends, cut into stretches.
    void cutLine(const Edge* first, const Edge* last);
    ColouredSegment segmentOf(const Stretch& run, irr::video::SColor colour) const;

    // Kept between calls.
    std::vector<irr::f32> sides[3];  // each axis's box sides, sorted, once each
    std::vector<irr::u32> boxRanks;  // six per box: low x, y, z, high x, y, z
    std::vector<Edge> edges;
    std::vector<irr::u32> breaks;
    std::vector<Stretch> stretches;  // line after line, each from its low end
    std::vector<Stretch> runs;
};
