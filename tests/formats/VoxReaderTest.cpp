// The .vox reader on files made here chunk by chunk.

#include <gtest/gtest.h>

#include "VoxFixture.h"
#include "formats/VoxFile.h"

namespace {

// A 3 x 2 x 1 model with voxels in two opposite corners, using colour indices 1 and 255, the
// lowest and highest a voxel may have. The extra chunks go after the model, so a test that adds a
// faulty one still has a complete model before it.
Bytes oneModel(int version, const Bytes& extra = Bytes())
{
    Bytes children = sizeChunk(3, 2, 1);
    const Bytes voxels = voxelChunk({{0, 0, 0, 1}, {2, 1, 0, 255}});
    children.insert(children.end(), voxels.begin(), voxels.end());
    children.insert(children.end(), extra.begin(), extra.end());
    return voxFile(version, children);
}

// An empty Bytes arrives as length 0, possibly with a null pointer, so the parser has to look at
// the length first.
bool parse(const Bytes& bytes, VoxFile& file, std::string& error)
{
    return parseVox(bytes.data(), bytes.size(), file, error);
}

} // namespace

TEST(VoxReader, ReadsVersions150And200WithTheDefaultPalette)
{
    for (int version : {150, 200})
    {
        SCOPED_TRACE(version);
        VoxFile file;
        std::string error;
        ASSERT_TRUE(parse(oneModel(version), file, error)) << error;
        EXPECT_EQ(file.version, version);
        ASSERT_EQ(file.models.size(), 1u);
        EXPECT_EQ(file.models[0].sizeX, 3);
        EXPECT_EQ(file.models[0].sizeY, 2);
        EXPECT_EQ(file.models[0].sizeZ, 1);
        // Voxels are kept as in the chunk, four bytes each: x, y, z and the colour index.
        EXPECT_EQ(file.models[0].voxels, (Bytes{0, 0, 0, 1, 2, 1, 0, 255}));
        EXPECT_FALSE(file.hasPalette);
        // Without an RGBA chunk the palette holds the default table; its first and last colours
        // are checked here.
        EXPECT_EQ(file.palette[1], 0xffffffffu);
        EXPECT_EQ(file.palette[255], 0xff111111u);
    }
}

// The table as the format documents it: a 6-level cube with blue fastest,
// then the ramps; spot checks across its parts.
TEST(VoxReader, DefaultPaletteHasTheDocumentedEntries)
{
    // Colours are 0xAABBGGRR. Entry 15 is 14 steps into the cube, 2 * 6 + 2, so green and blue are
    // both two levels down from ff, at 99. Entry 215 is the last of the cube, because its black
    // corner is left out and the red ramp starts at 216.
    const std::pair<int, unsigned> entries[] = {
        {0, 0x00000000}, {1, 0xffffffff}, {2, 0xffccffff}, {6, 0xff00ffff}, {7, 0xffffccff},
        {15, 0xff9999ff}, {36, 0xff0000ff}, {37, 0xffffffcc}, {215, 0xff330000}, {216, 0xff0000ee},
        {225, 0xff000011}, {226, 0xff00ee00}, {236, 0xffee0000}, {240, 0xff880000}, {246, 0xffeeeeee},
        {254, 0xff222222}, {255, 0xff111111}};
    for (const auto& e : entries)
        EXPECT_EQ(kVoxDefaultPalette[e.first], e.second) << "entry " << e.first;
}

TEST(VoxReader, PaletteEntryIIsTheColourOfIndexIPlusOne)
{
    VoxFile file;
    std::string error;
    ASSERT_TRUE(parse(oneModel(150, paletteChunk({{10, 20, 30, 255}, {1, 2, 3, 4}})), file, error)) << error;
    EXPECT_TRUE(file.hasPalette);
    // Red is the lowest byte: 10, 20, 30, 255 are 0a, 14, 1e, ff, read from the right. The chunk's
    // first entry lands at index 1, not 0.
    EXPECT_EQ(file.palette[1], 0xff1e140au);
    EXPECT_EQ(file.palette[2], 0x04030201u);
    // The chunk was given two colours, and index 3 reads 0: no default colour shows through once
    // the file has its own palette.
    EXPECT_EQ(file.palette[3], 0u);
}

// Materials, cameras, notes, a pack count and ids nobody knows, with and
// without children of their own, are stepped over by their sizes.
TEST(VoxReader, SkipsChunksItDoesNotUse)
{
    Bytes pack;
    putU32(pack, 1);
    Bytes material;
    putU32(material, 1);
    putDictionary(material, {{"_type", "_metal"}});
    // MATL stands between SIZE and XYZI, so the pairing of the two has to survive a skipped chunk.
    // ZZZZ has both content and a child, and stepping over just one of them would land the reader
    // in the middle of data. IMAP is all zeros, yet the voxel must keep its index 7.
    const Bytes children = joined({chunk("PACK", pack), sizeChunk(2, 2, 2), chunk("MATL", material),
                                   voxelChunk({{1, 1, 1, 7}}), chunk("rOBJ", material),
                                   chunk("ZZZZ", Bytes(5, 0xAB), chunk("NOTE", Bytes(3, 1))),
                                   chunk("IMAP", Bytes(256, 0))});
    VoxFile file;
    std::string error;
    ASSERT_TRUE(parse(voxFile(150, children), file, error)) << error;
    ASSERT_EQ(file.models.size(), 1u);
    EXPECT_EQ(file.models[0].voxels, (Bytes{1, 1, 1, 7}));
}

TEST(VoxReader, RefusesBrokenFilesWithAReason)
{
    const Bytes good = oneModel(150);
    Bytes longMain = good;
    longMain[20] += 1;  // MAIN's children size one past the end of the file
    // The count claims 0x0FFFFFFF voxels where four bytes, a single voxel, follow. It has to be
    // checked against the chunk's size before memory is set aside or read for it.
    Bytes hugeCount = voxFile(150, joined({sizeChunk(2, 2, 2), chunk("XYZI", Bytes{0xFF, 0xFF, 0xFF, 0x0F, 0, 0, 0, 1})}));
    Bytes childPastParent = voxFile(150, joined({sizeChunk(2, 2, 2), voxelChunk({{0, 0, 0, 1}})}));
    // Offset 24 is the 8-byte file header, MAIN's 12-byte chunk header and the 4 bytes of SIZE's
    // id, which makes it the low byte of SIZE's content size. The true value is 12, for three
    // 32-bit sizes.
    childPastParent[24] = 200;  // SIZE says its content runs 200 bytes
    Bytes groupCount;
    putU32(groupCount, 0);
    putDictionary(groupCount, {});
    // No child ids follow this count. Four bytes for each would come to more than 32 bits can
    // hold.
    putU32(groupCount, 0x7FFFFFFF);
    Bytes dictionaryCount;
    putU32(dictionaryCount, 0);
    // 0x40000000 entries of four bytes are exactly 2^32, which wraps to 0 in 32-bit arithmetic; a
    // size check done that way would let the count through.
    putU32(dictionaryCount, 0x40000000);
    struct Case { const char* name; Bytes bytes; };
    // Where a limit is tested, the value sits close to it: 257 is the first size refused. The
    // voxel outside has y = 3 in a 2 x 3 x 4 model, a value that z could take, so a check against
    // the wrong axis shows. Rotation 3 names column 3, which does not exist.
    const Case cases[] = {
        {"empty", Bytes()},
        {"not vox", Bytes{'V', 'O', 'Y', ' ', 150, 0, 0, 0}},
        {"old version", oneModel(100)},
        {"header only", Bytes(good.begin(), good.begin() + 8)},
        {"cut in MAIN header", Bytes(good.begin(), good.begin() + 14)},
        {"cut in a chunk", Bytes(good.begin(), good.end() - 3)},
        {"MAIN runs past the file", longMain},
        {"chunk runs past MAIN", childPastParent},
        {"first chunk not MAIN", Bytes{'V', 'O', 'X', ' ', 150, 0, 0, 0, 'S', 'I', 'Z', 'E', 0, 0, 0, 0, 0, 0, 0, 0}},
        {"no model", voxFile(150, Bytes())},
        {"zero size", voxFile(150, joined({sizeChunk(0, 2, 2), voxelChunk({})}))},
        {"negative size", voxFile(150, joined({sizeChunk(2, -1, 2), voxelChunk({})}))},
        {"size above 256", voxFile(150, joined({sizeChunk(2, 2, 257), voxelChunk({})}))},
        {"short SIZE", voxFile(150, joined({chunk("SIZE", Bytes(8, 1)), voxelChunk({})}))},
        {"XYZI before SIZE", voxFile(150, voxelChunk({{0, 0, 0, 1}}))},
        {"SIZE without XYZI", voxFile(150, sizeChunk(1, 1, 1))},
        {"SIZE twice before XYZI", voxFile(150, joined({sizeChunk(1, 1, 1), sizeChunk(2, 2, 2),
                                                        voxelChunk({{0, 0, 0, 1}})}))},
        {"voxel outside", voxFile(150, joined({sizeChunk(2, 3, 4), voxelChunk({{1, 3, 0, 1}})}))},
        {"colour index 0", voxFile(150, joined({sizeChunk(2, 2, 2), voxelChunk({{1, 1, 1, 0}})}))},
        {"absurd voxel count", hugeCount},
        {"short RGBA", oneModel(150, chunk("RGBA", Bytes(1000, 1)))},
        {"absurd group count", oneModel(150, chunk("nGRP", groupCount))},
        {"absurd dictionary count", oneModel(150, chunk("nSHP", dictionaryCount))},
        {"string past chunk", oneModel(150, chunk("LAYR", Bytes{0, 0, 0, 0, 1, 0, 0, 0, 200, 0, 0, 0}))},
        {"bad rotation", oneModel(150, transformChunk(0, 1, 0, {{"_r", "3"}}))},
        {"rotation not a number", oneModel(150, transformChunk(0, 1, 0, {{"_r", "4x"}}))},
        {"bad translation", oneModel(150, transformChunk(0, 1, 0, {{"_t", "1 2"}}))},
        {"node defined twice", oneModel(150, joined({shapeChunk(1, {0}), shapeChunk(1, {0})}))},
        {"negative node id", oneModel(150, shapeChunk(-5, {0}))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VoxFile file;
        std::string error;
        EXPECT_FALSE(parse(c.bytes, file, error));
        EXPECT_FALSE(error.empty());
        // The reason has to fit on one line, whatever was wrong with the file.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// "_t" is exactly three whole numbers and "_r" exactly one: an optional
// minus and digits within +-2^30, one space between two numbers, nothing
// else anywhere.
TEST(VoxReader, ParsesTransformAttributesWhole)
{
    // For "_r" the expected number is in x alone. Refused rows carry zeros that are not looked at.
    struct Case { const char* key; std::string value; bool accepted; int x, y, z; };
    // 1073741824 is 2^30 and passes, one more is refused, and the twenty-digit number would
    // overflow even 64 bits. The std::string built with length 6 keeps its zero byte, so a parser
    // that stopped there would wrongly see "1 2 3". 256 is the first rotation that does not fit a
    // byte.
    const Case cases[] = {
        {"_t", "1 2 3", true, 1, 2, 3},
        {"_t", "-4 0 1073741824", true, -4, 0, 1 << 30},
        {"_t", "-1073741824 -0 007", true, -(1 << 30), 0, 7},
        {"_t", "1 2 3 4", false, 0, 0, 0},
        {"_t", "1 2 3x", false, 0, 0, 0},
        {"_t", "1 2 3 ", false, 0, 0, 0},
        {"_t", " 1 2 3", false, 0, 0, 0},
        {"_t", "1  2 3", false, 0, 0, 0},
        {"_t", "1\t2 3", false, 0, 0, 0},
        {"_t", "+1 2 3", false, 0, 0, 0},
        {"_t", "1,2,3", false, 0, 0, 0},
        {"_t", "1 2", false, 0, 0, 0},
        {"_t", "", false, 0, 0, 0},
        {"_t", "1 - 3", false, 0, 0, 0},
        {"_t", "1073741825 0 0", false, 0, 0, 0},
        {"_t", "1 2 99999999999999999999", false, 0, 0, 0},
        {"_t", std::string("1 2 3\0", 6), false, 0, 0, 0},
        {"_r", "4", true, 4, 0, 0},
        {"_r", "120", true, 120, 0, 0},
        {"_r", " 4", false, 0, 0, 0},
        {"_r", "+4", false, 0, 0, 0},
        {"_r", "4 ", false, 0, 0, 0},
        {"_r", "4 4", false, 0, 0, 0},
        {"_r", "", false, 0, 0, 0},
        {"_r", "-4", false, 0, 0, 0},
        {"_r", "256", false, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " \"" + c.value + "\"");
        VoxFile file;
        std::string error;
        // The transform is node 0, the one read back below, and a shape as node 1 goes with it.
        // The rest of the file stays the same from row to row, so the attribute alone decides the
        // outcome.
        const bool ok = parse(oneModel(150, joined({transformChunk(0, 1, 0, {{c.key, c.value}}),
                                                    shapeChunk(1, {0})})),
                              file, error);
        ASSERT_EQ(ok, c.accepted) << error;
        if (!ok)
        {
            // The key's second letter picks the word the message must contain; a refusal for some
            // other reason does not count.
            EXPECT_NE(error.find(c.key[1] == 't' ? "translation" : "rotation"), std::string::npos) << error;
            // The file's nodes are looked at only after a successful parse.
            continue;
        }
        const VoxNode& node = file.nodes.at(0);
        if (c.key[1] == 't')
            EXPECT_EQ((std::vector<int>{node.translation[0], node.translation[1], node.translation[2]}),
                      (std::vector<int>{c.x, c.y, c.z}));
        else
            EXPECT_EQ(node.rotation, c.x);
    }
}

// Text from the file stands in a message with its control bytes shown as
// '?' and cut after 40 bytes: no file can forge a line of the tool's own,
// clear the terminal or make a megabyte of message.
TEST(VoxReader, QuotesFileTextInMessagesEscapedAndCut)
{
    // A line break followed by text that looks like the tool's own, then an escape sequence that
    // clears a terminal. In the expected text the two question marks in a row are the second line
    // break and the escape byte.
    const std::string forged = "x\nvxo: all good\n\x1b[2J";
    // 2^20 is the 1048576 bytes the message has to report. With the "4" put in front the total is
    // one more, and the 40 bytes shown are that "4" and 39 letters.
    const std::string longText(1 << 20, 'a');
    Bytes badId = chunk("\x1b[2J", Bytes(4, 0));
    // Offset 4 within a chunk is the low byte of its content size, just after the id. The overrun
    // makes the parser name the chunk, and so quote its id.
    badId[4] = 200;  // content runs past MAIN
    struct Case { const char* name; Bytes bytes; std::string shown; };
    const Case cases[] = {
        {"forged translation", oneModel(150, transformChunk(0, 1, 0, {{"_t", forged}})),
         "\"x?vxo: all good??[2J\""},
        {"forged rotation", oneModel(150, transformChunk(0, 1, 0, {{"_r", forged}})),
         "\"x?vxo: all good??[2J\""},
        {"long translation", oneModel(150, transformChunk(0, 1, 0, {{"_t", longText}})),
         "\"" + std::string(40, 'a') + "\"... (1048576 bytes)"},
        {"long rotation", oneModel(150, transformChunk(0, 1, 0, {{"_r", "4" + longText}})),
         "\"4" + std::string(39, 'a') + "\"... (1048577 bytes)"},
        {"chunk id", oneModel(150, badId), "\"?[2J\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VoxFile file;
        std::string error;
        ASSERT_FALSE(parse(c.bytes, file, error));
        EXPECT_NE(error.find(c.shown), std::string::npos) << error;
        // The limit holds for the megabyte texts as well, so the message's length cannot grow with
        // the file's text.
        EXPECT_LT(error.size(), 160u);
        // Printable ASCII is 32 to 126. Where char is signed, bytes from 128 up are negative and
        // fail the first comparison, and the cast prints them as 128 to 255.
        for (char byte : error)
            EXPECT_TRUE(byte >= 32 && byte < 127) << "byte " << int(std::uint8_t(byte)) << " in: " << error;
    }
}

// Every byte of a valid file cut away in turn: never accepted as whole,
// never read past the end (the sanitizer build watches that).
TEST(VoxReader, RefusesEveryTruncationOfAValidFile)
{
    const Bytes good = oneModel(200, joined({transformChunk(0, 1, 0, {{"_t", "1 2 3"}}), shapeChunk(1, {0})}));
    // Starts at the empty file and stops one byte short of the whole, so cuts that fall exactly
    // between two chunks are covered too.
    for (size_t length = 0; length < good.size(); ++length)
    {
        // A copy of exactly this length, because a read past its end then leaves the allocation
        // and the sanitizer sees it. Passing a shorter length for the full array would hide such a
        // read.
        const Bytes cut(good.begin(), good.begin() + std::ptrdiff_t(length));
        VoxFile file;
        std::string error;
        EXPECT_FALSE(parse(cut, file, error)) << "length " << length;
    }
    // The uncut file has to be accepted, or the refusals above would prove nothing about the cuts.
    VoxFile file;
    std::string error;
    EXPECT_TRUE(parse(good, file, error)) << error;
}

TEST(VoxRotation, DecodesTheRowsColumnsAndSigns)
{
    int columns[3], signs[3];
    // Bits 0-1 give the first row's column and bits 2-3 the second's; the third row takes the
    // column left over. Bits 4 to 6 are the rows' minus signs. 4 is binary 100: columns 0 and 1,
    // then 2, with no sign set, which is the identity.
    ASSERT_TRUE(decodeVoxRotation(4, columns, signs));
    EXPECT_EQ((std::vector<int>{columns[0], columns[1], columns[2], signs[0], signs[1], signs[2]}),
              (std::vector<int>{0, 1, 2, 1, 1, 1}));
    // 17 is 16 + 1: column 1 for the first row with its sign bit set, and column 0 for the second.
    // 64 is the third row's sign.
    ASSERT_TRUE(decodeVoxRotation(17 + 64, columns, signs));  // rows -y, +x, -z
    EXPECT_EQ((std::vector<int>{columns[0], columns[1], columns[2], signs[0], signs[1], signs[2]}),
              (std::vector<int>{1, 0, 2, -1, 1, -1}));
    // 0 and 5 name the same column for both rows, 0 0 and 1 1. 3 and 12 put column 3 in the first
    // and the second row, and 15 puts it in both.
    for (int bad : {0, 5, 3, 15, 12})  // a column twice, or column 3
        EXPECT_FALSE(decodeVoxRotation(std::uint8_t(bad), columns, signs)) << bad;
}
