#include <gtest/gtest.h>

#include "voxel/VoxelTextObject.h"
#include "TestFolder.h"
#include "VxoWriter.h"
#include "voxel/VxoFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace irr;
namespace fs = std::filesystem;

namespace {

const video::SColor kRed(0xFFFF0000);
const video::SColor kGreen(0xFF00FF00);
const u32 kAllFaces = FACE_TOP | FACE_FRONT | FACE_LEFT | FACE_RIGHT | FACE_BACK | FACE_BOTTOM;

// Three stored palette entries; value 2 loads as 0xFFE4B299.
const u8 kSheetPalette[] = {10, 20, 30, 255, 200, 100, 50, 255, 0, 90, 180, 255};

// A glyph sheet whose cells are a fixed pseudo-random mix of empty cells and
// values 1 to 3. The bottom front row of every whole glyph also spells the
// glyph's number in binary, so no two glyphs mesh alike: reading the wrong
// region cannot give the expected mesh.
PlainVolume makeSheet(s32 sizeX, s32 sizeY, s32 sizeZ, u32 seed = 1)
{
    PlainVolume sheet;
    sheet.sizeX = sizeX;
    sheet.sizeY = sizeY;
    sheet.sizeZ = sizeZ;
    sheet.palette = paletteOfRGBA(std::vector<u8>(std::begin(kSheetPalette), std::end(kSheetPalette)));
    sheet.cells.resize(size_t(sizeX) * size_t(sizeY) * size_t(sizeZ));
    u32 state = seed;
    for (u8& cell : sheet.cells)
    {
        state = state * 1664525u + 1013904223u;
        const u32 pick = (state >> 24) % 5;
        cell = pick < 2 ? 0 : u8(pick - 1);
    }
    for (s32 j = 0; j < kGlyphCount; ++j)
    {
        const s32 x0 = 8 * (j % 16);
        const s32 y0 = sizeY - 8 * (j / 16 + 1);
        if (x0 + 8 > sizeX || y0 < 0 || sizeZ < 1)
            continue;
        for (s32 bit = 0; bit < 7; ++bit)
            sheet.at(x0 + bit, y0, 0) = ((j + 1) >> bit) & 1 ? 1 : 0;
    }
    return sheet;
}

// An empty full-size sheet with palette kSheetPalette.
PlainVolume makeEmptySheet()
{
    PlainVolume sheet = makeSheet(128, 48, 2);
    std::fill(sheet.cells.begin(), sheet.cells.end(), u8(0));
    return sheet;
}

std::string tempPath(const std::string& name)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string unique = std::string(test->test_suite_name()) + "_" + test->name();
    std::replace(unique.begin(), unique.end(), '/', '_');  // parameterised names hold slashes
    return testFile(unique + "_" + name);
}

void loadSheet(VoxelObject& object, const PlainVolume& sheet)
{
    const std::string path = tempPath("sheet.vxo");
    ASSERT_TRUE(writeVxoFile(path.c_str(), sheet));
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(object.loadVXO(file));
    std::remove(path.c_str());
}

// One glyph block as setText should build it: where it is read from the
// sheet and where its first cell's centre lands.
struct Placement
{
    f32 readX, readY;
    f32 worldX, worldY;
};

// The mesh that explicit addVolume calls for the placements give on a fresh
// object holding the same sheet, with value 1 in color.
void buildReference(VoxelObject& reference, const PlainVolume& sheet, video::SColor color,
                    const std::vector<Placement>& placements)
{
    if (reference.cells == nullptr)
        loadSheet(reference, sheet);
    reference.palette[0] = color;
    const core::vector3di volumeSize(reference.sizeX, reference.sizeY, reference.sizeZ);
    for (const Placement& p : placements)
        reference.builder.addVolume(core::vector3df(p.readX, p.readY, 0),
                                    core::vector3df(p.worldX, p.worldY, 0),
                                    core::vector3di(8, 8, 2), volumeSize, reference.cells,
                                    reference.palette, reference, kAllFaces,
                                    reference.paletteSize);
}

::testing::AssertionResult sameMesh(const CubeMeshBuffer& actual, const CubeMeshBuffer& expected)
{
    if (actual.primitiveCount != expected.primitiveCount || actual.vertexCount != expected.vertexCount)
        return ::testing::AssertionFailure()
               << "counts " << actual.primitiveCount << "/" << actual.vertexCount << ", expected "
               << expected.primitiveCount << "/" << expected.vertexCount;
    if (actual.vertexBuffer->size() != actual.vertexCount ||
        actual.indexBuffer->size() != actual.primitiveCount * 3)
        return ::testing::AssertionFailure() << "buffers do not match their counts";
    const video::S3DVertex* a = actual.vertexBuffer->pointer();
    const video::S3DVertex* e = expected.vertexBuffer->pointer();
    for (u32 i = 0; i < actual.vertexCount; ++i)
        if (a[i].Pos != e[i].Pos || a[i].Normal != e[i].Normal || a[i].Color != e[i].Color ||
            a[i].TCoords != e[i].TCoords)
            return ::testing::AssertionFailure()
                   << "vertex " << i << " at (" << a[i].Pos.X << ", " << a[i].Pos.Y << ", "
                   << a[i].Pos.Z << ") colour " << std::hex << a[i].Color.color << ", expected ("
                   << e[i].Pos.X << ", " << e[i].Pos.Y << ", " << e[i].Pos.Z << ") colour "
                   << e[i].Color.color;
    for (u32 i = 0; i < actual.primitiveCount * 3; ++i)
        if ((*actual.indexBuffer)[i] != (*expected.indexBuffer)[i])
            return ::testing::AssertionFailure() << "index " << i << " differs";
    return ::testing::AssertionSuccess();
}

// --- the glyph table -------------------------------------------------------

TEST(VoxelTextGlyphs, EveryCodeMapsToItsGlyphOrToNone)
{
    for (int code = 0; code < 256; ++code)
    {
        const bool hasGlyph = code >= 32 && code <= 125 && code != 64 && code != 95 && code != 96;
        EXPECT_EQ(findGlyph(u8(code)), hasGlyph ? code - 32 : -1) << "code " << code;
    }
    // The stored table goes on past the searched positions.
    EXPECT_EQ(glyphChars[94], ' ');
    EXPECT_EQ(glyphChars[95], ' ');
    EXPECT_EQ(glyphChars[96], ' ');
    EXPECT_EQ(glyphChars[97], '\0');
}

// --- placements ----------------------------------------------------------------

struct PlacementCase
{
    const char* name;
    const char* text;
    std::vector<Placement> expected;
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class VoxelTextPlacement : public ::testing::TestWithParam<PlacementCase>
{
};

TEST_P(VoxelTextPlacement, BuildsExactlyTheseGlyphBlocks)
{
    const PlacementCase& c = GetParam();
    const PlainVolume sheet = makeSheet(128, 48, 2);
    VoxelTextObject text;
    loadSheet(text, sheet);
    text.setText(c.text, kRed);

    VoxelObject reference;
    buildReference(reference, sheet, kRed, c.expected);
    EXPECT_TRUE(sameMesh(text, reference));
    EXPECT_EQ(text.palette[0], kRed);
}

// Read origins on a 128 by 48 by 2 sheet: glyph j is read from
// (8 * (j % 16), 48 - 8 * (j / 16 + 1)).
INSTANTIATE_TEST_SUITE_P(
    Texts, VoxelTextPlacement,
    ::testing::Values(
        PlacementCase{"SingleA", "A", {{8, 24, 0, 0}}},
        PlacementCase{"DigitsThenSecondLine", "0123456789\nab",
                      {{0, 32, 0, 0}, {8, 32, 7, 0}, {16, 32, 14, 0}, {24, 32, 21, 0},
                       {32, 32, 28, 0}, {40, 32, 35, 0}, {48, 32, 42, 0}, {56, 32, 49, 0},
                       {64, 32, 56, 0}, {72, 32, 63, 0}, {8, 8, 0, -8}, {16, 8, 7, -8}}},
        PlacementCase{"SpaceAdvances", "A B", {{8, 24, 0, 0}, {16, 24, 14, 0}}},
        PlacementCase{"AtSignDoesNotAdvance", "A@B", {{8, 24, 0, 0}, {16, 24, 7, 0}}},
        PlacementCase{"CharactersWithoutGlyphs", "_`~\t\r\x7f\xc1" "A", {{8, 24, 0, 0}}},
        PlacementCase{"NewlineResetsX", "AB\n C",
                      {{8, 24, 0, 0}, {16, 24, 7, 0}, {24, 24, 7, -8}}},
        PlacementCase{"LinesStepDown", "\n\n!", {{8, 40, 0, -16}}},
        PlacementCase{"SheetCorners", "!?^}",
                      {{8, 40, 0, 0}, {120, 32, 7, 0}, {112, 16, 14, 0}, {104, 0, 21, 0}}},
        PlacementCase{"Empty", "", {}},
        PlacementCase{"OnlySpacesAndNewlines", "  \n ", {}}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

// --- colours ---------------------------------------------------------------------

struct TopFace
{
    core::vector3df minCorner, maxCorner;
    u32 color;
};

std::vector<TopFace> topFaces(const CubeMeshBuffer& mesh)
{
    std::vector<TopFace> faces;
    const video::S3DVertex* v = mesh.vertexBuffer->pointer();
    for (u32 i = 0; i + 3 < mesh.vertexCount; i += 4)
        if (v[i].Normal == core::vector3df(0, 1, 0))
            faces.push_back({v[i].Pos, v[i + 3].Pos, v[i].Color.color});
    return faces;
}

TEST(VoxelTextColour, LoneCellsLandInPlaceAndOnlyValueOneTakesTheTextColour)
{
    // Glyph "A" (read origin (8, 24, 0)) holds a cell of value 1 at glyph
    // cell (1, 1, 0) and one of value 2 at (4, 2, 1); the rest is empty.
    PlainVolume sheet = makeEmptySheet();
    sheet.at(8 + 1, 24 + 1, 0) = 1;
    sheet.at(8 + 4, 24 + 2, 1) = 2;
    VoxelTextObject text;
    loadSheet(text, sheet);
    const video::SColor third = text.palette[2];

    text.setText(" A", kRed);  // the space puts the glyph at x = 7

    // Two lone cubes, each with every face but the bottom.
    EXPECT_EQ(text.primitiveCount, 20u);
    const std::vector<TopFace> tops = topFaces(text);
    ASSERT_EQ(tops.size(), 2u);
    EXPECT_EQ(tops[0].minCorner, core::vector3df(7.5f, 1.5f, -0.5f));
    EXPECT_EQ(tops[0].maxCorner, core::vector3df(8.5f, 1.5f, 0.5f));
    EXPECT_EQ(tops[0].color, 0xFFFF0000u);
    EXPECT_EQ(tops[1].minCorner, core::vector3df(10.5f, 2.5f, 0.5f));
    EXPECT_EQ(tops[1].maxCorner, core::vector3df(11.5f, 2.5f, 1.5f));
    EXPECT_EQ(tops[1].color, 0xFFE4B299u);
    EXPECT_EQ(text.palette[1], video::SColor(0xFFE4B299));
    EXPECT_EQ(text.palette[2], third);
}

TEST(VoxelTextColour, SecondCallAppendsWithItsOwnColour)
{
    const PlainVolume sheet = makeSheet(128, 48, 2);
    VoxelTextObject text;
    loadSheet(text, sheet);
    text.setText("A", kRed);
    text.setText("B", kGreen);

    // Each call starts its cursor at the origin again; the faces already
    // built keep the colour they were built with.
    VoxelObject reference;
    buildReference(reference, sheet, kRed, {{8, 24, 0, 0}});
    buildReference(reference, sheet, kGreen, {{16, 24, 0, 0}});
    EXPECT_TRUE(sameMesh(text, reference));
    EXPECT_EQ(text.palette[0], kGreen);
}

// --- objects without a usable sheet ----------------------------------------------

TEST(VoxelTextNoSheet, NothingHappensWithoutVolumeOrPalette)
{
    VoxelTextObject fresh;
    fresh.setText("0123456789", kRed);
    EXPECT_EQ(fresh.primitiveCount, 0u);
    EXPECT_EQ(fresh.vertexCount, 0u);
    EXPECT_EQ(fresh.palette, nullptr);

    PlainVolume noPalette = makeSheet(128, 48, 2);
    noPalette.palette.clear();
    VoxelTextObject bare;
    loadSheet(bare, noPalette);
    ASSERT_NE(bare.cells, nullptr);
    bare.setText("0123456789", kRed);
    EXPECT_EQ(bare.primitiveCount, 0u);
    EXPECT_EQ(bare.vertexCount, 0u);
}

struct SmallSheetCase
{
    const char* name;
    s32 sizeX, sizeY, sizeZ;
    const char* text;
    std::vector<Placement> expected;
};

void PrintTo(const SmallSheetCase& c, std::ostream* os) { *os << c.name; }

class VoxelTextSmallSheet : public ::testing::TestWithParam<SmallSheetCase>
{
};

// The sheet's cells run on past a glyph's missing part (into the next row
// or layer), and they are mostly solid there: a glyph read past the sheet's
// edge would add faces the reference does not have.
TEST_P(VoxelTextSmallSheet, GlyphsOutsideTheSheetAreLeftOutButKeepTheirPlace)
{
    const SmallSheetCase& c = GetParam();
    const PlainVolume sheet = makeSheet(c.sizeX, c.sizeY, c.sizeZ);
    VoxelTextObject text;
    loadSheet(text, sheet);
    text.setText(c.text, kRed);

    VoxelObject reference;
    buildReference(reference, sheet, kRed, c.expected);
    EXPECT_TRUE(sameMesh(text, reference));
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, VoxelTextSmallSheet,
    ::testing::Values(
        // 64 wide: only the first eight glyph columns; "8" and "9" are missing.
        SmallSheetCase{"HalfWidth", 64, 48, 2, "0789A",
                       {{0, 32, 0, 0}, {56, 32, 7, 0}, {8, 24, 28, 0}}},
        // 127 wide: the last glyph column lacks one cell column.
        SmallSheetCase{"OneColumnShort", 127, 48, 2, "?>", {{112, 32, 7, 0}}},
        // 47 high: the lowest glyph row would start at y = -1.
        SmallSheetCase{"OneLayerShort", 128, 47, 2, "a}", {{8, 7, 0, 0}}},
        // 20 high: two glyph rows, at y 12 and 4.
        SmallSheetCase{"TwoRowsOnly", 128, 20, 2, "!0A", {{8, 12, 0, 0}, {0, 4, 7, 0}}},
        // One cell deep: no glyph is whole.
        SmallSheetCase{"Shallow", 128, 48, 1, "A0", {}}),
    [](const ::testing::TestParamInfo<SmallSheetCase>& info) { return std::string(info.param.name); });

// --- the scene's text set-up ---------------------------------------------------

enum class GlyphFile
{
    Missing,
    Foreign,
    Sheet,
    OtherSheet
};

// Runs each test in a folder of its own holding data/, as the program runs
// beside its data folder.
class VoxelTextSceneSetUp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous = fs::current_path();
        folder = tempPath("run");
        fs::remove_all(folder);
        fs::create_directories(folder + "/data");
        fs::current_path(folder);
    }

    void TearDown() override
    {
        fs::current_path(previous);
        fs::remove_all(folder);
    }

    void place(GlyphFile kind)
    {
        fs::remove(kGlyphFile);
        if (kind == GlyphFile::Sheet)
        {
            ASSERT_TRUE(writeVxoFile(kGlyphFile, sheet));
        }
        if (kind == GlyphFile::OtherSheet)
        {
            ASSERT_TRUE(writeVxoFile(kGlyphFile, otherSheet));
        }
        if (kind == GlyphFile::Foreign)
        {
            std::vector<u8> bytes = encodeVxo(sheet);
            bytes[2] = 'Q';
            FILE* file = std::fopen(kGlyphFile, "wb");
            ASSERT_NE(file, nullptr);
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
    }

    std::string loadPrinting(VoxelTextObject& text)
    {
        ::testing::internal::CaptureStdout();
        loadSceneText(text);
        std::fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }

    // What setText gives on a freshly loaded sheet, `times` times over.
    void expectSceneText(const VoxelTextObject& text, const PlainVolume& from, int times)
    {
        VoxelTextObject reference;
        loadSheet(reference, from);
        for (int i = 0; i < times; ++i)
            reference.setText(kSceneText, kRed);
        ASSERT_GT(reference.primitiveCount, 0u);
        EXPECT_TRUE(sameMesh(text, reference));
    }

    fs::path previous;
    std::string folder;
    const PlainVolume sheet = makeSheet(128, 48, 2, 1);
    const PlainVolume otherSheet = makeSheet(128, 48, 2, 2);
};

TEST_F(VoxelTextSceneSetUp, TheTextIsTheDigitsThenOneLineOfGlyphs)
{
    const std::string wanted = kSceneText;
    ASSERT_EQ(wanted.rfind("0123456789\n", 0), 0u);
    const std::string credit = wanted.substr(11);
    EXPECT_FALSE(credit.empty());
    EXPECT_EQ(credit.find('\n'), std::string::npos);
    for (char c : credit)
        EXPECT_TRUE(c == ' ' || findGlyph(u8(c)) >= 0) << "no glyph for '" << c << "'";
}

TEST_F(VoxelTextSceneSetUp, FirstLoad)
{
    const struct
    {
        GlyphFile file;
        const char* printed;
    } cases[] = {
        {GlyphFile::Missing, "invalid file\n"},
        {GlyphFile::Foreign, "not a VXO file\n"},
        {GlyphFile::Sheet, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.printed);
        place(c.file);
        VoxelTextObject text;
        EXPECT_EQ(loadPrinting(text), c.printed);
        if (c.file == GlyphFile::Sheet)
        {
            expectSceneText(text, sheet, 1);
            EXPECT_EQ(text.palette[0], kRed);
        }
        else
        {
            EXPECT_EQ(text.cells, nullptr);
            EXPECT_EQ(text.primitiveCount, 0u);
            EXPECT_EQ(text.vertexCount, 0u);
        }
    }
}

TEST_F(VoxelTextSceneSetUp, LaterLoad)
{
    // A glyph file that cannot be used keeps the previous sheet and mesh, and
    // the text is appended once more; a usable one replaces both.
    const struct
    {
        GlyphFile file;
        const char* printed;
        const PlainVolume* sheetAfter;
        int textsAfter;
    } cases[] = {
        {GlyphFile::Missing, "invalid file\n", &sheet, 2},
        {GlyphFile::Foreign, "not a VXO file\n", &sheet, 2},
        {GlyphFile::Sheet, "", &sheet, 1},
        {GlyphFile::OtherSheet, "", &otherSheet, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.file));
        place(GlyphFile::Sheet);
        VoxelTextObject text;
        ASSERT_EQ(loadPrinting(text), "");
        place(c.file);
        EXPECT_EQ(loadPrinting(text), c.printed);
        expectSceneText(text, *c.sheetAfter, c.textsAfter);
    }
}

} // namespace
