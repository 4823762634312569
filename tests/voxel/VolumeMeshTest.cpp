// The mesh a volume is exported as, checked on its plain arrays: every
// quad a rectangle of its own four vertices, together covering each
// visible cell face once; every triangle's right-hand normal pointing out
// of the solid cell behind it, in the exported frame (z turned around,
// scaled); the colours the demo's, or lit by the shared rule.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "VolumeBuilder.h"
#include "voxel/LightRule.h"
#include "voxel/VolumeMesh.h"
#include "voxel/VxoFile.h"

using namespace irr;

namespace {

using Point = std::array<f32, 3>;

// A position of the exported mesh in the volume's own cells: x, y and z as
// the volume counts them (z turned back), in cell units.
Point inCells(const MeshArrays& mesh, u32 vertex, const PlainVolume& volume, f32 scale)
{
    const f32* p = &mesh.positions[size_t(vertex) * 3];
    return {p[0] / scale, p[1] / scale, f32(volume.sizeZ) - p[2] / scale};
}

// The right-hand normal of a triangle in the exported frame, as an axis
// (0, 1, 2) and a sign; axis -1 when it lies along no axis.
std::pair<int, int> normalOf(const MeshArrays& mesh, size_t triangle)
{
    const f32* a = &mesh.positions[size_t(mesh.indices[triangle * 3]) * 3];
    const f32* b = &mesh.positions[size_t(mesh.indices[triangle * 3 + 1]) * 3];
    const f32* c = &mesh.positions[size_t(mesh.indices[triangle * 3 + 2]) * 3];
    const core::vector3df ab(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
    const core::vector3df ac(c[0] - a[0], c[1] - a[1], c[2] - a[2]);
    const core::vector3df n = ab.crossProduct(ac);
    const f32 along[3] = {n.X, n.Y, n.Z};
    for (int axis = 0; axis < 3; ++axis)
    {
        const f32 rest = std::fabs(along[(axis + 1) % 3]) + std::fabs(along[(axis + 2) % 3]);
        if (along[axis] != 0 && rest == 0)
            return {axis, along[axis] > 0 ? 1 : -1};
    }
    return {-1, 0};
}

bool solidAt(const PlainVolume& volume, s32 x, s32 y, s32 z)
{
    return volume.inside(x, y, z) && volume.at(x, y, z) != 0;
}

// A face of a cell: the cell and the direction out of it (axis, sign).
using CellFace = std::tuple<s32, s32, s32, int, int>;

std::map<CellFace, int> visibleFaces(const PlainVolume& volume)
{
    std::map<CellFace, int> faces;
    for (s32 y = 0; y < volume.sizeY; ++y)
        for (s32 z = 0; z < volume.sizeZ; ++z)
            for (s32 x = 0; x < volume.sizeX; ++x)
                for (int axis = 0; axis < 3; ++axis)
                    for (int sign : {-1, 1})
                    {
                        s32 next[3] = {x, y, z};
                        next[axis] += sign;
                        if (solidAt(volume, x, y, z) && !solidAt(volume, next[0], next[1], next[2]))
                            faces[CellFace(x, y, z, axis, sign)] = 1;
                    }
    return faces;
}

// The volume's direction of an exported normal: z turned back.
int signInVolume(int axis, int sign) { return axis == 2 ? -sign : sign; }

struct Fixture
{
    std::string name;
    TinyVolume volume;
};

std::vector<Fixture> fixtures()
{
    std::vector<Fixture> all;
    all.push_back({"one cell", TinyVolume(1, 1, 1, 3).set(0, 0, 0, 2)});
    all.push_back({"hollow box", TinyVolume(5, 4, 6, 2).fill(0, 0, 0, 5, 4, 6, 1).fill(1, 1, 1, 4, 3, 5, 0)});
    all.push_back({"stairs of two values",
                   TinyVolume(6, 3, 4, 2).fill(0, 0, 0, 6, 1, 4, 1).fill(0, 1, 0, 4, 2, 4, 2).fill(0, 2, 0, 2, 3, 4, 1)});
    all.push_back({"values beyond the palette", TinyVolume(4, 2, 3, 1).fill(0, 0, 0, 4, 2, 3, 7).set(1, 1, 1, 1)});
    all.push_back({"random, sparse", randomVolume(7, 9, 6, 8, 4, 0.3)});
    all.push_back({"random, dense", randomVolume(11, 12, 7, 10, 3, 0.8)});
    return all;
}

// The quads: four vertices each, at the four distinct corners of a
// rectangle in one axis plane, and two triangles of those four alone that
// share the rectangle's diagonal. Returns each quad's face direction,
// plane and rectangle in cells, with its corner positions.
struct Rectangle
{
    int axis, sign;          // the face direction in the volume's frame
    s32 plane;               // the face's coordinate along axis, in cells
    s32 low[3], high[3];     // the rectangle's extent, in cells
};

void expectQuadsAreRectangles(const MeshArrays& mesh, const PlainVolume& volume, f32 scale,
                              std::vector<Rectangle>& rectangles)
{
    ASSERT_EQ(mesh.positions.size(), mesh.colours.size() / 4 * 3);
    ASSERT_EQ(mesh.vertexCount() % 4, 0u);
    ASSERT_EQ(mesh.triangleCount(), mesh.vertexCount() / 2) << "two triangles to every four vertices";
    for (size_t q = 0; q < mesh.vertexCount() / 4; ++q)
    {
        Point corner[4];
        for (u32 i = 0; i < 4; ++i)
            corner[i] = inCells(mesh, u32(q * 4 + i), volume, scale);
        Rectangle r;
        const auto [axis, sign] = normalOf(mesh, q * 2);
        ASSERT_GE(axis, 0) << "quad " << q << " lies in no axis plane";
        r.axis = axis;
        r.sign = signInVolume(axis, sign);
        for (int a = 0; a < 3; ++a)
        {
            f32 low = corner[0][a], high = low;
            for (const Point& p : corner)
            {
                low = std::fmin(low, p[a]);
                high = std::fmax(high, p[a]);
                ASSERT_EQ(p[a], std::round(p[a])) << "quad " << q << " has a corner off the cell grid";
            }
            r.low[a] = s32(low);
            r.high[a] = s32(high);
        }
        ASSERT_EQ(r.low[axis], r.high[axis]) << "quad " << q << " is not flat";
        r.plane = r.low[axis];
        // Four distinct corners, each on the rectangle's corner.
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j)
                ASSERT_NE(corner[i], corner[j]) << "quad " << q << " repeats a vertex";
        for (const Point& p : corner)
            for (int a = 0; a < 3; ++a)
                ASSERT_TRUE(p[a] == r.low[a] || p[a] == r.high[a]) << "quad " << q;
        // Both triangles use only the quad's vertices, face the same way,
        // and share two opposite corners.
        std::map<u32, int> uses;
        for (size_t t = q * 2; t < q * 2 + 2; ++t)
        {
            EXPECT_EQ(normalOf(mesh, t), normalOf(mesh, q * 2)) << "quad " << q;
            for (int k = 0; k < 3; ++k)
            {
                const u32 vertex = mesh.indices[t * 3 + size_t(k)];
                ASSERT_TRUE(vertex >= q * 4 && vertex < q * 4 + 4) << "quad " << q << " borrows a vertex";
                ++uses[vertex];
            }
        }
        ASSERT_EQ(uses.size(), 4u) << "quad " << q << " leaves a corner out";
        std::vector<Point> shared;
        for (const auto& [vertex, count] : uses)
            if (count == 2)
                shared.push_back(inCells(mesh, vertex, volume, scale));
        ASSERT_EQ(shared.size(), 2u);
        for (int a = 0; a < 3; ++a)
        {
            if (a == axis)
                continue;
            EXPECT_NE(shared[0][a], shared[1][a]) << "quad " << q << ": its triangles share an edge, not the diagonal";
        }
        rectangles.push_back(r);
    }
}

// Each rectangle's cell faces: solid behind, empty or outside in front,
// and every visible face of the volume covered exactly once.
void expectRectanglesCoverTheVisibleFaces(const std::vector<Rectangle>& rectangles, const PlainVolume& volume)
{
    std::map<CellFace, int> covered;
    for (const Rectangle& r : rectangles)
    {
        const int u = (r.axis + 1) % 3, v = (r.axis + 2) % 3;
        s32 cell[3];
        cell[r.axis] = r.sign > 0 ? r.plane - 1 : r.plane;
        for (cell[u] = r.low[u]; cell[u] < r.high[u]; ++cell[u])
            for (cell[v] = r.low[v]; cell[v] < r.high[v]; ++cell[v])
                ++covered[CellFace(cell[0], cell[1], cell[2], r.axis, r.sign)];
    }
    const std::map<CellFace, int> expected = visibleFaces(volume);
    for (const auto& [face, count] : covered)
        EXPECT_EQ(count, expected.count(face) ? 1 : 0)
            << "cell " << std::get<0>(face) << " " << std::get<1>(face) << " " << std::get<2>(face) << ", axis "
            << std::get<3>(face) << " sign " << std::get<4>(face)
            << (expected.count(face) ? ": covered more than once" : ": faces no empty cell, or has no solid one behind");
    for (const auto& [face, count] : expected)
        EXPECT_TRUE(covered.count(face))
            << "visible face of cell " << std::get<0>(face) << " " << std::get<1>(face) << " " << std::get<2>(face)
            << ", axis " << std::get<3>(face) << " sign " << std::get<4>(face) << " is missing";
}

} // namespace

// Lit or not, at any scale: closed, every visible face once, 4 vertices and
// 2 triangles to a quad, every triangle facing out of its solid cell.
TEST(VolumeMesh, QuadsCoverEveryVisibleFaceOnceFacingOut)
{
    for (const Fixture& fixture : fixtures())
        for (const f32 scale : {1.0f, 0.25f, 3.0f})
            for (const bool lit : {false, true})
            {
                SCOPED_TRACE(fixture.name + ", scale " + std::to_string(scale) + (lit ? ", lit" : ""));
                VolumeMeshSettings settings;
                settings.scale = scale;
                settings.lit = lit;
                const MeshArrays mesh = meshVolume(fixture.volume, settings);
                std::vector<Rectangle> rectangles;
                expectQuadsAreRectangles(mesh, fixture.volume, scale, rectangles);
                expectRectanglesCoverTheVisibleFaces(rectangles, fixture.volume);
            }
}

// The exported frame: the volume's box from the origin, its sizes times
// the scale, with the front of the volume (its z = 0, toward the demo's
// viewer) at the far end of z.
TEST(VolumeMesh, FillsTheVolumesBoxWithZTurnedAround)
{
    const TinyVolume volume = TinyVolume(3, 2, 4, 2).fill(0, 0, 0, 3, 2, 4, 1).set(0, 1, 0, 2);
    const MeshArrays mesh = meshVolume(volume, VolumeMeshSettings{0.5f, false});
    Point low = {1e9f, 1e9f, 1e9f}, high = {-1e9f, -1e9f, -1e9f};
    for (size_t i = 0; i < mesh.positions.size(); ++i)
    {
        low[i % 3] = std::fmin(low[i % 3], mesh.positions[i]);
        high[i % 3] = std::fmax(high[i % 3], mesh.positions[i]);
    }
    EXPECT_EQ(low, (Point{0, 0, 0}));
    EXPECT_EQ(high, (Point{1.5f, 1.0f, 2.0f}));
    // Cell (0, 1, 0), the only one of value 2, lies at the high end of z.
    const video::SColor top = vxoShownColor(volume.palette[1]);
    bool sawIt = false;
    for (size_t v = 0; v < mesh.vertexCount(); ++v)
    {
        const u8* c = &mesh.colours[v * 4];
        if (c[0] == top.getRed() && c[1] == top.getGreen() && c[2] == top.getBlue())
        {
            sawIt = true;
            EXPECT_GE(mesh.positions[v * 3 + 2], 1.5f) << "the value-2 cell's top is not at the far end of z";
            EXPECT_LE(mesh.positions[v * 3], 0.5f);
        }
    }
    EXPECT_TRUE(sawIt) << "no vertex has the value-2 cell's top colour";
}

// Unlit, a top face shows the colour the demo draws (the stored colour
// lightened); lit, each corner shows the stored colour times the sun and
// sky on the face and the brightness of the corner's own occlusion, found
// here from the three cells around the corner in front of the face. Every
// cell under a lit quad has those same corner levels.
TEST(VolumeMesh, ColoursAreTheDemosOrLitByTheCornersOcclusion)
{
    for (const Fixture& fixture : fixtures())
    {
        SCOPED_TRACE(fixture.name);
        const PlainVolume& volume = fixture.volume;
        const auto storedOf = [&volume](u8 value) {
            return value <= volume.palette.size() ? volume.palette[value - 1u] : video::SColor(255, 255, 255, 255);
        };

        const MeshArrays flat = meshVolume(volume, VolumeMeshSettings());
        std::vector<Rectangle> flatRectangles;
        expectQuadsAreRectangles(flat, volume, 1.0f, flatRectangles);
        for (size_t q = 0; q < flatRectangles.size(); ++q)
        {
            const Rectangle& r = flatRectangles[q];
            if (r.axis != 1 || r.sign != 1)
                continue;
            const u8 value = volume.at(r.low[0], r.plane - 1, r.low[2]);
            const video::SColor shown = vxoShownColor(storedOf(value));
            const u8* c = &flat.colours[q * 16];
            EXPECT_EQ((std::array<u32, 4>{c[0], c[1], c[2], c[3]}),
                      (std::array<u32, 4>{shown.getRed(), shown.getGreen(), shown.getBlue(), shown.getAlpha()}));
        }

        const MeshArrays lit = meshVolume(volume, VolumeMeshSettings{1.0f, true});
        std::vector<Rectangle> rectangles;
        expectQuadsAreRectangles(lit, volume, 1.0f, rectangles);
        for (size_t q = 0; q < rectangles.size(); ++q)
        {
            const Rectangle& r = rectangles[q];
            const int u = (r.axis + 1) % 3, v = (r.axis + 2) % 3;
            // The level at a grid point p of the face plane: the four cells
            // around it in the layer in front, less the one in front of the
            // cell the point is a corner of (inCell), which is empty.
            const auto levelAt = [&](const Point& p, const s32* inCell) {
                s32 front[3] = {inCell[0], inCell[1], inCell[2]};
                front[r.axis] += r.sign;
                s32 side1[3] = {front[0], front[1], front[2]}, side2[3] = {front[0], front[1], front[2]};
                side1[u] += p[u] > inCell[u] ? 1 : -1;
                side2[v] += p[v] > inCell[v] ? 1 : -1;
                s32 diagonal[3] = {side1[0], side1[1], side1[2]};
                diagonal[v] = side2[v];
                return cornerLight(solidAt(volume, side1[0], side1[1], side1[2]),
                                   solidAt(volume, side2[0], side2[1], side2[2]),
                                   solidAt(volume, diagonal[0], diagonal[1], diagonal[2]));
            };
            s32 cell[3];
            cell[r.axis] = r.sign > 0 ? r.plane - 1 : r.plane;
            cell[u] = r.low[u];
            cell[v] = r.low[v];
            const video::SColor stored = storedOf(volume.at(cell[0], cell[1], cell[2]));
            const f32 faceLevel = faceLightOnAxis(r.axis, r.sign);
            int levels[4];
            for (u32 i = 0; i < 4; ++i)
            {
                const Point p = inCells(lit, u32(q * 4 + i), volume, 1.0f);
                s32 corner[3] = {cell[0], cell[1], cell[2]};
                corner[u] = p[u] > r.low[u] ? r.high[u] - 1 : r.low[u];
                corner[v] = p[v] > r.low[v] ? r.high[v] - 1 : r.low[v];
                levels[i] = levelAt(p, corner);
                const video::SColor expected = litColour(stored, faceLevel * kCornerBrightness[levels[i]]);
                const u8* c = &lit.colours[(q * 4 + i) * 4];
                EXPECT_EQ((std::array<u32, 4>{c[0], c[1], c[2], c[3]}),
                          (std::array<u32, 4>{expected.getRed(), expected.getGreen(), expected.getBlue(),
                                              expected.getAlpha()}))
                    << "quad " << q << " corner " << i;
            }
            // Every cell of the quad has the quad's levels at its own corners.
            for (cell[u] = r.low[u]; cell[u] < r.high[u]; ++cell[u])
                for (cell[v] = r.low[v]; cell[v] < r.high[v]; ++cell[v])
                    for (u32 i = 0; i < 4; ++i)
                    {
                        Point p = inCells(lit, u32(q * 4 + i), volume, 1.0f);
                        p[u] = f32(p[u] > r.low[u] ? cell[u] + 1 : cell[u]);
                        p[v] = f32(p[v] > r.low[v] ? cell[v] + 1 : cell[v]);
                        ASSERT_EQ(levelAt(p, cell), levels[i])
                            << "quad " << q << " merges cells of other corner levels (corner " << i << ")";
                    }
        }
    }
}

// The diagonal of a lit quad joins the two corners whose levels add up to
// more, so a single dark corner shades only its own triangle.
TEST(VolumeMesh, LitQuadsSplitAlongTheBrighterDiagonal)
{
    // A floor with one cell on it: the floor's top around that cell has
    // quads with one dark corner.
    const TinyVolume volume = TinyVolume(5, 2, 5, 1).fill(0, 0, 0, 5, 1, 5, 1).set(2, 1, 2, 1);
    const MeshArrays lit = meshVolume(volume, VolumeMeshSettings{1.0f, true});
    int unevenQuads = 0;
    for (size_t q = 0; q < lit.vertexCount() / 4; ++q)
    {
        std::map<u32, int> uses;
        for (size_t k = q * 6; k < q * 6 + 6; ++k)
            ++uses[lit.indices[k]];
        // Brightness by vertex: the red channel grows with the level.
        int onDiagonal = 0, offDiagonal = 0;
        for (const auto& [vertex, count] : uses)
            (count == 2 ? onDiagonal : offDiagonal) += lit.colours[size_t(vertex) * 4];
        if (onDiagonal != offDiagonal)
            ++unevenQuads;
        EXPECT_GE(onDiagonal, offDiagonal) << "quad " << q << " splits along its darker diagonal";
    }
    EXPECT_GT(unevenQuads, 0) << "the fixture has no quad with unequal corners";
}

// Nothing solid, or no cells at all: no vertex, no triangle.
TEST(VolumeMesh, EmptyVolumesMakeNoMesh)
{
    for (const TinyVolume& volume : {TinyVolume(4, 3, 2, 1), TinyVolume(0, 3, 2, 1), TinyVolume(3, 0, 0, 1)})
        for (const bool lit : {false, true})
        {
            const MeshArrays mesh = meshVolume(volume, VolumeMeshSettings{1.0f, lit});
            EXPECT_TRUE(mesh.positions.empty() && mesh.colours.empty() && mesh.indices.empty())
                << volume.sizeX << " x " << volume.sizeY << " x " << volume.sizeZ;
        }
}
