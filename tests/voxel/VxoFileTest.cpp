/*
 * Checks how VXO voxel files are read and written, from a single palette colour up to whole files
 * loaded into a VoxelObject. Most inputs are built in memory: header() and put32() lay down the 20
 * header bytes, operator+ appends palette and cells, and streamOf turns the bytes into the FILE
 * that loadVXO and readVxoHeader take. load() runs loadVXO and gathers its result, its output and
 * the state of the stream. Sizes stand in the file as x, z, y, while getVoxel and PlainVolume::at
 * take x, y, z, so arguments change places between the two.
 */
#include <gtest/gtest.h>

#include "TestFolder.h"
#include "VolumeBuilder.h"
#include "voxel/VoxelObject.h"
#include "VxoWriter.h"
#include "voxel/VxoFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <fcntl.h>
#include <unistd.h>

using namespace irr;

namespace {

// Appends the value lowest byte first. The cast to u32 keeps the shift free of sign bits, so -2
// becomes FE FF FF FF and negative sizes can be written for the tests of refusal.
void put32(std::vector<u8>& bytes, s32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(u8(u32(value) >> shift));
}

// A header written by hand: magic, a free byte, then x, z, y and the
// palette size.
std::vector<u8> header(const char* magic, s32 sizeX, s32 sizeZ, s32 sizeY, s32 paletteSize,
                       u8 freeByte = 0)
{
    // Only the first three characters of magic are used. With the free byte and four 32-bit
    // numbers the header comes to 20 bytes.
    std::vector<u8> bytes = {u8(magic[0]), u8(magic[1]), u8(magic[2]), freeByte};
    put32(bytes, sizeX);
    put32(bytes, sizeZ);
    put32(bytes, sizeY);
    put32(bytes, paletteSize);
    return bytes;
}

// Takes the left side by value, so a chain such as head + palette + cells leaves the named vectors
// unchanged for the next case.
std::vector<u8> operator+(std::vector<u8> a, const std::vector<u8>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Only EBADF counts as closed. The system hands out free descriptor numbers again, so the answer
// holds only while nothing opened since then has kept the same number.
bool descriptorOpen(int fd)
{
    return fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

// loadVXO on the bytes: its result, what it printed and whether it closed
// the stream.
struct LoadOutcome
{
    bool result;
    std::string printed;
    bool closed;
};

// The object may already hold a volume and a mesh; the caller checks what became of them. The
// stream belongs to loadVXO from the call on and is not closed here.
LoadOutcome load(VoxelObject& object, const std::vector<u8>& bytes)
{
    FILE* stream = streamOf(bytes);
    EXPECT_NE(stream, nullptr);
    // ASSERT macros need a function that returns void, so the failed expectation above is followed
    // by an ordinary return.
    if (!stream)
        return {false, "", false};
    // The number must be taken before the load: once loadVXO has closed the stream, fileno may no
    // longer be called on it.
    const int fd = fileno(stream);
    // Empties the buffer first, so that text printed earlier does not count as output of loadVXO.
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    const bool result = object.loadVXO(stream);
    std::fflush(stdout);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    return {result, printed, !descriptorOpen(fd)};
}

TEST(VxoPalette, StoredEntriesAreAssembledThenLightenedHalfWayToWhite)
{
    struct Case { u8 r, g, b, a; u32 expected; };
    // Expected colours are alpha, red, green, blue from the top byte down. In the first case 200
    // gives 128 + 100 = E4, 100 gives 128 + 50 = B2, 50 gives 128 + 25 = 99 and 255 gives 128 +
    // 127 = FF.
    const Case cases[] = {
        {200, 100, 50, 255, 0xFFE4B299},
        {0, 0, 0, 0, 0x80808080},
        {255, 255, 255, 255, 0xFFFFFFFF},
        {1, 2, 3, 4, 0x82808181},  // alpha stored last comes out first
    };
    for (const Case& c : cases)
        EXPECT_EQ(vxoPaletteColor(c.r, c.g, c.b, c.a).color, c.expected)
            << int(c.r) << " " << int(c.g) << " " << int(c.b) << " " << int(c.a);
    // Every channel value c becomes 128 + (c >> 1), halves going up.
    for (u32 c = 0; c < 256; ++c)
    {
        const video::SColor red = vxoPaletteColor(u8(c), 0, 0, 0);
        const video::SColor alpha = vxoPaletteColor(0, 0, 0, u8(c));
        ASSERT_EQ(red.getRed(), 128 + (c >> 1)) << c;
        ASSERT_EQ(alpha.getAlpha(), 128 + (c >> 1)) << c;
        // A channel stored as 0 still comes out as 128, so green shows that the red value did not
        // leak into its neighbour.
        ASSERT_EQ(red.getGreen(), 128u);
    }
}

TEST(VxoLoad, HeaderGivesXThenZThenHeightAndCellsRunXThenZThenY)
{
    // The cells hold 1 to 24, each value once and none of them 0, so every value tells its own
    // position in the file: index + 1.
    std::vector<u8> cells;
    for (int i = 0; i < 24; ++i)
        cells.push_back(u8(i + 1));
    const std::vector<u8> palette = {200, 100, 50, 255, 0, 0, 0, 0};
    VoxelObject object;
    const LoadOutcome outcome = load(object, header("VXO", 3, 4, 2, 2) + palette + cells);
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(outcome.printed, "");
    EXPECT_TRUE(outcome.closed);
    EXPECT_EQ(object.sizeX, 3);
    EXPECT_EQ(object.sizeZ, 4);
    EXPECT_EQ(object.sizeY, 2);
    // Stops the test here on a wrong size, before palette[1] is read.
    ASSERT_EQ(object.paletteSize, 2);
    EXPECT_EQ(object.palette[0].color, 0xFFE4B299u);
    EXPECT_EQ(object.palette[1].color, 0x80808080u);
    // The cell index is x + 3 * (z + 4 * y): 2 + 3 * (3 + 4 * 1) = 23, which holds 24.
    EXPECT_EQ(object.getVoxel(2, 1, 3), 24u);  // the last byte
    EXPECT_EQ(object.getVoxel(1, 0, 0), 2u);   // the second
    EXPECT_EQ(object.getVoxel(0, 0, 1), 4u);   // a row of 3 further on
    EXPECT_EQ(object.getVoxel(0, 1, 0), 13u);  // a layer of 12 further on
    for (s32 y = 0; y < 2; ++y)
        for (s32 z = 0; z < 4; ++z)
            for (s32 x = 0; x < 3; ++x)
                ASSERT_EQ(object.getVoxel(x, y, z), u32(1 + x + 3 * (z + 4 * y)));
}

TEST(VxoLoad, LoadingEmptiesTheMeshAndReplacesTheVolume)
{
    VoxelObject object;
    object.allocateVolume(4, 4, 4, 3);
    object.builder.addCube(0, 0, 0, video::SColor(0xFF00FF00), object, FACE_TOP | FACE_LEFT);
    // Two faces make four triangles. Without a mesh beforehand the zeros expected after the load
    // would prove nothing.
    ASSERT_EQ(object.primitiveCount, 4u);
    const LoadOutcome outcome = load(object, header("VXO", 1, 1, 1, 1) + std::vector<u8>{9, 9, 9, 9, 1});
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(object.primitiveCount, 0u);
    EXPECT_EQ(object.vertexCount, 0u);
    EXPECT_EQ(object.indexBuffer->size(), 0u);
    EXPECT_EQ(object.vertexBuffer->size(), 0u);
    EXPECT_EQ(object.sizeX * object.sizeY * object.sizeZ, 1);
    EXPECT_EQ(object.getVoxel(0, 0, 0), 1u);
}

// A file that fails or loads partly. The object held a 2 by 2 by 2 volume
// and a mesh before.
struct MalformedCase
{
    // Becomes part of the test's name through the lambda that ends the instantiation, so gtest
    // accepts only letters, digits and underscores here, and no name twice.
    const char* name;
    std::vector<u8> bytes;
    bool loads;
    // When it loads: the sizes, palette and first cells that result.
    s32 sizeX, sizeY, sizeZ;
    // Colours after lightening, not the stored bytes. An entry cut after 255, 255 has blue and
    // alpha 0 and is expected as 0x80FFFF80.
    std::vector<u32> palette;
    std::vector<u8> cells;  // all cells, x fastest
};

// gtest finds this overload by the argument's type and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

// The sizes and lists are left empty because the test returns before it looks at them when loads
// is false.
MalformedCase rejected(const char* name, const std::vector<u8>& bytes)
{
    return MalformedCase{name, bytes, false, 0, 0, 0, {}, {}};
}

class VxoMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(VxoMalformed, IsRejectedWholeOrReadAsFarAsItGoes)
{
    const MalformedCase& c = GetParam();
    VoxelObject object;
    object.allocateVolume(2, 2, 2, 1);
    // Cell 3 of a 2 by 2 by 2 volume is x 1, y 0, z 1, as 1 + 2 * (1 + 2 * 0) = 3; getVoxel(1, 0,
    // 1) looks for this 7 below.
    object.cells[3] = 7;
    // Set directly and so not lightened: a refused load must leave exactly this value.
    object.palette[0] = video::SColor(0xFF112233);
    object.builder.addCube(0, 0, 0, video::SColor(0xFF00FF00), object, FACE_TOP);
    // The two pointers are only compared, never followed, since a successful load replaces the
    // volume they point into.
    const u8* cellsBefore = object.cells;
    const video::SColor* paletteBefore = object.palette;

    const LoadOutcome outcome = load(object, c.bytes);
    EXPECT_TRUE(outcome.closed);
    EXPECT_EQ(outcome.result, c.loads);
    if (!c.loads)
    {
        // Each refusal prints this same line, whether the magic, the length or a size is at fault.
        // The detailed reasons are the business of describeVxoFault.
        EXPECT_EQ(outcome.printed, "not a VXO file\n");
        // Untouched: the same arrays, sizes, contents and mesh.
        EXPECT_EQ(object.cells, cellsBefore);
        EXPECT_EQ(object.palette, paletteBefore);
        EXPECT_EQ(object.sizeX, 2);
        EXPECT_EQ(object.sizeY, 2);
        EXPECT_EQ(object.sizeZ, 2);
        EXPECT_EQ(object.paletteSize, 1);
        EXPECT_EQ(object.getVoxel(1, 0, 1), 7u);
        EXPECT_EQ(object.palette[0].color, 0xFF112233u);
        EXPECT_EQ(object.primitiveCount, 2u);
        EXPECT_EQ(object.vertexCount, 4u);
        return;
    }
    EXPECT_EQ(outcome.printed, "");
    EXPECT_EQ(object.sizeX, c.sizeX);
    EXPECT_EQ(object.sizeY, c.sizeY);
    EXPECT_EQ(object.sizeZ, c.sizeZ);
    // Fatal, because the loop below indexes the object's palette by the length of the expected
    // one.
    ASSERT_EQ(object.paletteSize, s32(c.palette.size()));
    for (size_t i = 0; i < c.palette.size(); ++i)
        EXPECT_EQ(object.palette[i].color, c.palette[i]) << "entry " << i;
    // Compares the case with itself: sizes and cell list must agree before the list is used to
    // index object.cells. Casting the first factor makes the whole product a size_t.
    ASSERT_EQ(size_t(c.sizeX) * c.sizeY * c.sizeZ, c.cells.size());
    for (size_t i = 0; i < c.cells.size(); ++i)
        EXPECT_EQ(object.cells[i], c.cells[i]) << "cell " << i;
    EXPECT_EQ(object.primitiveCount, 0u);
}

// Several sizes are picked so that a careless product would pass. 65536 * 65536 is 2^32 and wraps
// to 0 in 32 bits, -1024 * -1024 is 2^20 and looks legal, and three times INT32_MAX is near 2^93,
// beyond 64 bits. 1024 * 1024 * 257 is 2^28 + 2^20, above the limit of 2^28 cells. header() takes
// x, z, y but the expected sizes are x, y, z, so HeaderOnly writes 1, 2, 1 and expects 1, 1, 2.
INSTANTIATE_TEST_SUITE_P(
    Files, VxoMalformed,
    ::testing::Values(
        rejected("WrongMagic", header("VXQ", 1, 1, 1, 0) + std::vector<u8>{1}),
        rejected("LowerCaseMagic", header("vxo", 1, 1, 1, 0) + std::vector<u8>{1}),
        rejected("EmptyFile", {}),
        rejected("MagicOnly", {'V', 'X', 'O'}),
        rejected("HeaderOneByteShort", [] { auto h = header("VXO", 1, 1, 1, 0); h.pop_back(); return h; }()),
        rejected("NegativeX", header("VXO", -1, 1, 1, 0)),
        rejected("NegativeZ", header("VXO", 1, -2, 1, 0)),
        rejected("NegativeHeight", header("VXO", 1, 1, INT32_MIN, 0)),
        rejected("AllSizesNegative", header("VXO", -4, -4, -4, 0)),
        rejected("CellCountOverflows32Bits", header("VXO", 65536, 65536, 1, 0)),
        rejected("NegativeSizesWhoseProductIsPositive", header("VXO", -1024, -1024, 1, 0)),
        rejected("MoreThan2To28Cells", header("VXO", 1024, 1024, 257, 0)),
        rejected("HugeSizes", header("VXO", INT32_MAX, INT32_MAX, INT32_MAX, 0)),
        rejected("NegativePaletteSize", header("VXO", 1, 1, 1, -1)),
        rejected("PaletteAbove65536", header("VXO", 1, 1, 1, 65537)),
        MalformedCase{"AnyFourthByte", header("VXO", 1, 1, 1, 1, 0xFF) + std::vector<u8>{0, 0, 0, 0, 5},
                      true, 1, 1, 1, {0x80808080}, {5}},
        MalformedCase{"NoPalette", header("VXO", 2, 1, 1, 0) + std::vector<u8>{3, 4}, true,
                      2, 1, 1, {}, {3, 4}},
        MalformedCase{"NoCells", header("VXO", 0, 5, 5, 1) + std::vector<u8>{255, 255, 255, 255}, true,
                      0, 5, 5, {0xFFFFFFFF}, {}},
        MalformedCase{"BytesAfterTheCellsAreIgnored", header("VXO", 1, 1, 1, 0) + std::vector<u8>{6, 7, 8},
                      true, 1, 1, 1, {}, {6}},
        // Entries not in the file read as zero bytes; cells not in it stay 0.
        MalformedCase{"PaletteEndsInsideAnEntry",
                      header("VXO", 2, 1, 1, 3) + std::vector<u8>{200, 100, 50, 255, 255, 255}, true,
                      2, 1, 1, {0xFFE4B299, 0x80FFFF80, 0x80808080}, {0, 0}},
        MalformedCase{"CellsEndEarly",
                      header("VXO", 2, 2, 2, 1) + std::vector<u8>{0, 0, 0, 255, 1, 2, 3, 4, 5},
                      true, 2, 2, 2, {0xFF808080}, {1, 2, 3, 4, 5, 0, 0, 0}},
        MalformedCase{"HeaderOnly", header("VXO", 1, 2, 1, 1), true, 1, 1, 2, {0x80808080}, {0, 0}}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

// How much of what its header announces a file holds, and the line that
// says where it ends. Header: 2 by 2 by 2 cells, two palette entries.
TEST(VxoDecode, TellsWhereAFileEndsEarlyAndHowManyBytesAreMissing)
{
    const std::vector<u8> head = header("VXO", 2, 2, 2, 2);
    const std::vector<u8> palette = {200, 100, 50, 255, 1, 2, 3, 4};
    const std::vector<u8> cells = {1, 2, 0, 1, 2, 0, 1, 2};
    struct Case
    {
        const char* name;
        std::vector<u8> bytes;
        // All three count bytes. Missing is what both parts lack together: with 5 palette bytes
        // and no cells it is 3 + 8 = 11.
        size_t paletteHeld, cellsHeld, missing;
        // Names only the first part that is incomplete; a file cut in the palette says nothing of
        // the cells, though they are missing too. It is empty when nothing is missing.
        const char* shortfall;
    };
    const Case cases[] = {
        {"whole", head + palette + cells, 8, 8, 0, ""},
        {"bytes after the cells", head + palette + cells + std::vector<u8>{9, 9}, 8, 8, 0, ""},
        {"header only", head, 0, 0, 16, "file ends inside the palette (0 of 8 bytes)"},
        {"inside an entry", head + std::vector<u8>{200, 100, 50, 255, 1}, 5, 0, 11,
         "file ends inside the palette (5 of 8 bytes)"},
        {"palette whole, no cells", head + palette, 8, 0, 8, "file ends inside the cells (0 of 8 bytes)"},
        {"three cells", head + palette + std::vector<u8>{1, 2, 0}, 8, 3, 5,
         "file ends inside the cells (3 of 8 bytes)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const VxoDecoded decoded = decodeVxo(c.bytes.data(), c.bytes.size());
        // A file that ends early still passes the check. Only the counts of bytes held tell it
        // from a whole one.
        ASSERT_TRUE(decoded.check);
        EXPECT_EQ(decoded.paletteBytes, 8u);
        EXPECT_EQ(decoded.paletteBytesHeld, c.paletteHeld);
        EXPECT_EQ(decoded.cellBytes, 8u);
        EXPECT_EQ(decoded.cellBytesHeld, c.cellsHeld);
        EXPECT_EQ(decoded.missingBytes(), c.missing);
        EXPECT_EQ(describeVxoShortfall(decoded), c.shortfall);

        // The volume as stored: what the file lacks reads as zero bytes.
        const PlainVolume volume = decoded.volume();
        EXPECT_EQ(volume.sizeX, 2);
        EXPECT_EQ(volume.sizeY, 2);
        EXPECT_EQ(volume.sizeZ, 2);
        // Builds the expected contents: zeros first, then the bytes the file does hold copied over
        // them, starting behind the 20 header bytes.
        std::vector<u8> paletteRead(8, 0), cellsRead(8, 0);
        std::copy(c.bytes.begin() + 20, c.bytes.begin() + 20 + std::ptrdiff_t(c.paletteHeld), paletteRead.begin());
        // The cells follow the palette bytes held. When the palette is cut, cellsHeld is 0 and
        // nothing is copied from here.
        const auto cellsStart = c.bytes.begin() + 20 + std::ptrdiff_t(c.paletteHeld);
        std::copy(cellsStart, cellsStart + std::ptrdiff_t(c.cellsHeld), cellsRead.begin());
        // decodeVxo keeps the palette as stored; the lightening shows only in the object that
        // loadVXO fills.
        EXPECT_EQ(rgbaOf(volume.palette), paletteRead);
        EXPECT_EQ(volume.cells, cellsRead);
    }
}

// The magic is judged before the length, so an empty file has the wrong magic, while five bytes
// that begin with VXO make a short header. Sizes are listed in file order: x, z, y.
TEST(VxoDecode, NamesTheReasonAFileIsRefused)
{
    struct Case { const char* name; std::vector<u8> bytes; const char* reason; };
    const Case cases[] = {
        {"empty", {}, "not a VXO file (it does not begin with \"VXO\")"},
        {"other magic", header("VXQ", 1, 1, 1, 0), "not a VXO file (it does not begin with \"VXO\")"},
        {"short header", {'V', 'X', 'O', 0, 1}, "not a VXO file (the header has 5 of 20 bytes)"},
        {"negative size", header("VXO", 7, -2, 9, 3), "header out of range (x 7, z -2, y 9, palette 3)"},
        {"too many colours", header("VXO", 1, 1, 1, 70000), "header out of range (x 1, z 1, y 1, palette 70000)"},
    };
    for (const Case& c : cases)
    {
        const VxoDecoded decoded = decodeVxo(c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(decoded.check) << c.name;
        // The size of the file is passed separately because the message for a short header counts
        // the bytes present.
        EXPECT_EQ(describeVxoFault(decoded.check.fault, decoded.header, c.bytes.size()), c.reason) << c.name;
    }
}

// The program reads a file that ends early as far as it goes and says so in
// one line on standard error, naming the file; a whole or a refused file
// writes nothing there.
TEST(VxoLoad, AFileThatEndsEarlyIsNamedOnStandardErrorWithTheBytesMissing)
{
    // 20 header bytes, 4 of palette and 8 cells. Dropping 5 leaves 3 cells; keeping 22 leaves 2
    // palette bytes, so 2 + 8 = 10 are missing.
    const std::vector<u8> whole = header("VXO", 2, 2, 2, 1) + std::vector<u8>{1, 2, 3, 255, 1, 1, 1, 1, 1, 1, 1, 1};
    struct Case { const char* name; std::vector<u8> bytes; bool loads; std::string line; };
    const Case cases[] = {
        {"whole", whole, true, ""},
        {"refused", header("VXO", -1, 1, 1, 0), false, ""},
        {"cut in the cells", std::vector<u8>(whole.begin(), whole.end() - 5), true,
         "tessara: data/cut.vxo: file ends inside the cells (3 of 8 bytes); the 5 missing bytes read as 0\n"},
        {"cut in the palette", std::vector<u8>(whole.begin(), whole.begin() + 22), true,
         "tessara: data/cut.vxo: file ends inside the palette (2 of 4 bytes); the 10 missing bytes read as 0\n"},
    };
    for (const Case& c : cases)
    {
        FILE* stream = streamOf(c.bytes);
        ASSERT_NE(stream, nullptr);
        VoxelObject object;
        // Standard output is captured as well and thrown away, which keeps the line printed for
        // the refused file out of the test's own output.
        std::fflush(stdout);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        // The bytes come from the stream; the path serves as the name in the message. loadVXO
        // closes the stream, so the loop does not.
        const bool loaded = object.loadVXO(stream, "data/cut.vxo");
        const std::string errors = ::testing::internal::GetCapturedStderr();
        (void)::testing::internal::GetCapturedStdout();
        EXPECT_EQ(loaded, c.loads) << c.name;
        EXPECT_EQ(errors, c.line) << c.name;
    }
}

// A pipe gives the file in pieces of at most 64 KiB: every byte of this
// one of more than 128 KiB comes through.
TEST(VxoLoad, ReadsAWholeFileFromAStreamThatCannotSeek)
{
    PlainVolume volume;
    volume.sizeX = 61;
    volume.sizeY = 50;
    volume.sizeZ = 53;
    volume.palette = paletteOfRGBA({200, 100, 50, 255, 0, 0, 0, 0});
    // The values repeat 0, 1, 2. As 65536 leaves 1 when divided by 3, a piece of 64 KiB lost or
    // read twice would shift the pattern and show in the comparison.
    for (size_t i = 0; i < size_t(61 * 50 * 53); ++i)
        volume.cells.push_back(u8(i * 7 % 3));
    const std::vector<u8> bytes = encodeVxo(volume);
    ASSERT_GT(bytes.size(), size_t(2) << 16);

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // Writes from a second thread because a pipe holds less than this file: a write with nobody
    // reading would block for good.
    std::thread writer([&bytes, &ends] {
        size_t written = 0;
        while (written < bytes.size())
        {
            // write may take fewer bytes than offered, so the loop goes on from where the last
            // call stopped.
            const ssize_t n = write(ends[1], bytes.data() + written, bytes.size() - written);
            if (n <= 0)
                break;
            written += size_t(n);
        }
        // Closing the writing end is what gives the reader an end of file; otherwise a read past
        // the last byte would wait.
        close(ends[1]);
    });
    // The stream takes over the reading end, and loadVXO closes both together.
    FILE* stream = fdopen(ends[0], "rb");
    ASSERT_NE(stream, nullptr);
    VoxelObject object;
    ::testing::internal::CaptureStderr();
    const bool loaded = object.loadVXO(stream);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    // Joined before the assertions below, which may leave the function: destroying a std::thread
    // that is still joinable ends the program.
    writer.join();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(errors, "") << "the whole file came through";
    ASSERT_EQ(object.sizeX * object.sizeY * object.sizeZ, 61 * 50 * 53);
    EXPECT_EQ(object.palette[0].color, 0xFFE4B299u);
    EXPECT_EQ(std::vector<u8>(object.cells, object.cells + volume.cells.size()), volume.cells);
}

TEST(VxoHeader, AcceptsUpTo2To28CellsAnd65536Colours)
{
    struct Case { s32 sizeX, sizeZ, sizeY, paletteSize; bool accepted; };
    // Columns follow the header: x, z, y, palette size. The limits on cells and colours are
    // separate, so both may be reached at once.
    const Case cases[] = {
        {1024, 1024, 256, 0, true},       // exactly 2^28 cells
        {1024, 1024, 256, 65536, true},
        {16385, 16384, 1, 0, false},      // 2^28 + 2^14
        {1, 1, 1, 65536, true},
        {1, 1, 1, 65537, false},
        {0, 0, 0, 0, true},
        {1 << 30, 0, 1 << 30, 0, true},   // no cells at all, whatever the other sizes
        {1 << 30, 1 << 30, 0, 0, true},
        {1 << 20, 1 << 20, 1, 0, false},  // 2^40 cells
    };
    for (const Case& c : cases)
    {
        FILE* stream = streamOf(header("VXO", c.sizeX, c.sizeZ, c.sizeY, c.paletteSize));
        ASSERT_NE(stream, nullptr);
        VxoHeader h;
        EXPECT_EQ(bool(readVxoHeader(stream, h)), c.accepted)
            << c.sizeX << " " << c.sizeZ << " " << c.sizeY << " " << c.paletteSize;
        // readVxoHeader leaves the stream open, unlike loadVXO, so the caller closes it.
        std::fclose(stream);
    }
}

TEST(VxoHeader, NamesTheReasonAHeaderIsRefusedFromMemoryAndFromAStream)
{
    // One byte less than the 20 of a whole header, the longest input that still counts as short.
    std::vector<u8> nineteen = header("VXO", 1, 1, 1, 0);
    nineteen.pop_back();
    struct Case { const char* name; std::vector<u8> bytes; VxoHeaderFault fault; };
    const Case cases[] = {
        {"empty", {}, VxoHeaderFault::wrongMagic},
        {"two bytes of the magic", {'V', 'X'}, VxoHeaderFault::wrongMagic},
        {"other magic, whole header", header("VXP", 1, 1, 1, 0), VxoHeaderFault::wrongMagic},
        {"magic only", {'V', 'X', 'O'}, VxoHeaderFault::shortHeader},
        {"one byte short", nineteen, VxoHeaderFault::shortHeader},
        {"negative size", header("VXO", 1, -1, 1, 0), VxoHeaderFault::outOfRange},
        {"negative palette", header("VXO", 1, 1, 1, -1), VxoHeaderFault::outOfRange},
        {"too many cells", header("VXO", 1 << 20, 1 << 20, 1, 0), VxoHeaderFault::outOfRange},
        {"accepted", header("VXO", 3, 4, 5, 6), VxoHeaderFault::none},
    };
    for (const Case& c : cases)
    {
        // The same bytes go through both overloads, which must name the same fault.
        VxoHeader fromMemory{};
        EXPECT_EQ(readVxoHeader(c.bytes.data(), c.bytes.size(), fromMemory).fault, c.fault) << c.name;
        FILE* stream = streamOf(c.bytes);
        ASSERT_NE(stream, nullptr);
        VxoHeader fromStream{};
        const VxoHeaderCheck check = readVxoHeader(stream, fromStream);
        EXPECT_EQ(check.fault, c.fault) << c.name;
        // The check converts to true exactly when its fault is none.
        EXPECT_EQ(bool(check), c.fault == VxoHeaderFault::none) << c.name;
        std::fclose(stream);
    }

    // A header out of range still tells the sizes it announced.
    VxoHeader refused{};
    // describeVxoFault prints these numbers, so they have to be filled in even when the header is
    // refused.
    const std::vector<u8> bytes = header("VXO", 7, -2, 9, 70000);
    ASSERT_EQ(readVxoHeader(bytes.data(), bytes.size(), refused).fault, VxoHeaderFault::outOfRange);
    EXPECT_EQ(refused.sizeX, 7);
    EXPECT_EQ(refused.sizeZ, -2);
    EXPECT_EQ(refused.sizeY, 9);
    EXPECT_EQ(refused.paletteSize, 70000);
}

TEST(VxoWriter, WritesTheHeaderInXZYOrderThePaletteAsGivenAndTheCells)
{
    PlainVolume volume;
    volume.sizeX = 3;
    volume.sizeY = 2;
    volume.sizeZ = 1;
    volume.palette = paletteOfRGBA({200, 100, 50, 255});
    volume.cells = {1, 0, 1, 0, 1, 0};
    // Index 2 + 3 * (0 + 1 * 1) = 5, the last cell, which is why the expected bytes end in 9.
    volume.at(2, 1, 0) = 9;
    const std::vector<u8> bytes = encodeVxo(volume);
    const std::vector<u8> expected =
        header("VXO", 3, 1, 2, 1) + std::vector<u8>{200, 100, 50, 255, 1, 0, 1, 0, 1, 9};
    EXPECT_EQ(bytes, expected);

    // Written to a file and read back by the loader.
    const std::string path = testFile("vxo-writer-test.vxo");
    ASSERT_TRUE(writeVxoFile(path.c_str(), volume));
    VoxelObject object;
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(object.loadVXO(file));
    // The writer stored 200, 100, 50, 255 unchanged; the lightening happens on loading.
    EXPECT_EQ(object.palette[0].color, 0xFFE4B299u);
    EXPECT_EQ(object.getVoxel(2, 1, 0), 9u);
    EXPECT_EQ(object.getVoxel(1, 0, 0), 0u);
    std::remove(path.c_str());

    // A file that cannot be created is reported through the return value.
    EXPECT_FALSE(writeVxoFile(testFile("no-such-folder/x.vxo").c_str(), volume));
}

} // namespace
