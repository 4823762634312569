// The BMP and PNG checks in front of the engine's loaders: the shipped
// font's shape passes; the hostile headers that made the engine write or
// read past its buffers, and other formats it decodes unsafely, are
// refused; the font and the texture are made from the bytes checked.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "NullDevice.h"
#include "SceneFixtures.h"
#include "VoxFixture.h"
#include "app/DemoImages.h"
#include "app/ImageFileCheck.h"
#include "app/MemoryFileArchive.h"
#include "formats/PngImage.h"

using namespace irr;

namespace {

// Stores the low byte first, as BMP headers do. The caller must leave room for two bytes at the
// position; nothing here checks it.
void put16(Bytes& b, size_t at, u32 v)
{
    b[at] = u8(v);
    b[at + 1] = u8(v >> 8);
}

// Low half first, so the four bytes end up little-endian whatever the byte order of the machine.
void put32(Bytes& b, size_t at, u32 v)
{
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// The defaults describe a file the check accepts, so a test case names only the fields it changes
// and a refusal can be put down to them.
struct BmpShape
{
    s32 width = 113, height = 78;
    // The offset 54 is the 14 bytes of the file header plus the 40 of the info header: the pixels
    // follow at once.
    u32 bits = 24, compression = 0, planes = 1, infoSize = 40, dataOffset = 54;
    u32 statedDataSize = 0;
    size_t pixelBytes = size_t(-1);  // bytes after the offset; -1: what the sizes need
};

// A BMP file of that shape; its pixels are all zero.
Bytes bmp(const BmpShape& s)
{
    // BMP rows are padded to a multiple of four bytes. At 113 pixels of 24 bits a row has 339
    // bytes, and (339 + 3) / 4 * 4 gives the 340 that the cases below count with.
    const size_t rowBytes = (size_t(u32(s.width)) * s.bits / 8 + 3) / 4 * 4;
    // A height of -78 becomes 4294967218 as unsigned, and huge sizes would ask for as much memory
    // as they claim. Shapes like these must therefore set pixelBytes themselves.
    const size_t pixels = s.pixelBytes != size_t(-1) ? s.pixelBytes : rowBytes * size_t(u32(s.height));
    // The header writes below reach byte 37, so the offset and the pixels together must come to at
    // least 38 bytes.
    Bytes b(s.dataOffset + pixels, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, u32(b.size()));
    put32(b, 10, s.dataOffset);
    put32(b, 14, s.infoSize);
    put32(b, 18, u32(s.width));
    put32(b, 22, u32(s.height));
    put16(b, 26, s.planes);
    put16(b, 28, s.bits);
    put32(b, 30, s.compression);
    put32(b, 34, s.statedDataSize);
    return b;
}

// Each call starts from a fresh default shape, so no change leaks from one case into the next.
template <typename Change>
BmpShape shape(Change change)
{
    BmpShape s;
    change(s);
    return s;
}

// The sound shape holds 340 * 78 = 26520 pixel bytes. The cases step just under and just over that
// figure, both in the bytes present and in the size the header states; a stated size of 0 is
// accepted as not given.
TEST(BmpCheck, TakesOnlyBmpsWhosePixelsTheFileHolds)
{
    const struct { const char* name; Bytes bytes; bool readable; } cases[] = {
        {"the shipped shape: 113 by 78 at 24 bits", bmp(BmpShape()), true},
        {"32 bits", bmp(shape([](BmpShape& s) { s.bits = 32; })), true},
        {"stated data size exact", bmp(shape([](BmpShape& s) { s.statedDataSize = 340 * 78; })), true},
        {"a palette gap before the pixels", bmp(shape([](BmpShape& s) { s.dataOffset = 54 + 64; })), true},
        {"60000 by 60000 over 1000 bytes",
         bmp(shape([](BmpShape& s) { s.width = s.height = 60000; s.pixelBytes = 1000; })), false},
        {"2147483647 by 2", bmp(shape([](BmpShape& s) { s.width = 2147483647; s.height = 2; s.pixelBytes = 1000; })), false},
        {"16 bits (the engine over-reads)", bmp(shape([](BmpShape& s) { s.bits = 16; })), false},
        {"8 bits", bmp(shape([](BmpShape& s) { s.bits = 8; })), false},
        {"run-length compressed", bmp(shape([](BmpShape& s) { s.compression = 1; })), false},
        {"two planes", bmp(shape([](BmpShape& s) { s.planes = 2; })), false},
        {"negative height", bmp(shape([](BmpShape& s) { s.height = -78; s.pixelBytes = 340 * 78; })), false},
        {"zero width", bmp(shape([](BmpShape& s) { s.width = 0; s.pixelBytes = 0; })), false},
        {"one row short", bmp(shape([](BmpShape& s) { s.pixelBytes = 340 * 77; })), false},
        {"one byte short", bmp(shape([](BmpShape& s) { s.pixelBytes = 340 * 78 - 1; })), false},
        {"stated data size short of the rows", bmp(shape([](BmpShape& s) { s.statedDataSize = 340 * 77; })), false},
        {"stated data size past the file", bmp(shape([](BmpShape& s) { s.statedDataSize = 340 * 79; })), false},
        {"data offset inside the header", bmp(shape([](BmpShape& s) { s.dataOffset = 40; })), false},
        {"info header too short", bmp(shape([](BmpShape& s) { s.infoSize = 12; })), false},
        {"only the file header", Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0}, false},
        {"no magic", Bytes(300, 0), false},
    };
    for (const auto& c : cases)
    {
        std::string why;
        EXPECT_EQ(isReadableBmp(c.bytes.data(), c.bytes.size(), why), c.readable) << c.name << ": " << why;
        // The reason must be filled in exactly when the file is refused, since the callers' error
        // line is built from it.
        EXPECT_EQ(why.empty(), c.readable) << c.name;
    }

    // An offset past the end of the file, with the header otherwise sound.
    Bytes past = bmp(BmpShape());
    // Patched in afterwards because bmp() sizes its buffer from the offset and so cannot make such
    // a file. The file is 26574 bytes long and the offset becomes 26575.
    put32(past, 10, u32(past.size() + 1));
    std::string why;
    EXPECT_FALSE(isReadableBmp(past.data(), past.size(), why));
}

TEST(BmpCheck, TheFontAndTextureFilesMustBeRegularFiles)
{
    ScopedWorkingDirectory dir;
    const Bytes good = bmp(BmpShape());
    const Bytes goodPng = pngFile(2, 2, 0, 8, {1, 2, 3, 4});
    dir.writeDataBytes("font.bmp", std::string(good.begin(), good.end()));
    dir.writeDataBytes("target.png", std::string(goodPng.begin(), goodPng.end()));
    // These 31 bytes of text serve two refusals below: they are too few for a BMP header, and they
    // do not start with the PNG signature.
    dir.writeDataBytes("texture.png", "not checked beyond being a file");
    ASSERT_EQ(mkdir("data/dir.bmp", 0700), 0);
    // A plain open of a FIFO for reading waits for a writer, and none ever comes here. A check
    // that opened it that way would hang the test instead of failing it.
    ASSERT_EQ(mkfifo("data/pipe.bmp", 0600), 0);

    ::testing::internal::CaptureStderr();
    Bytes read;
    EXPECT_TRUE(checkFontFile("data/font.bmp", read));
    // The check hands back the file's bytes unchanged, so that the loaders can work from them
    // without reading the disk again.
    EXPECT_EQ(read, good);
    EXPECT_TRUE(checkTextureFile("data/target.png", read));
    EXPECT_EQ(read, goodPng);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    // Both checks share one signature, so a function pointer lets a single loop run the same paths
    // through either of them.
    const struct { const char* path; bool (*check)(const char*, Bytes&); const char* why; } refused[] = {
        {"data/dir.bmp", checkFontFile, "not a regular file"},
        {"data/pipe.bmp", checkFontFile, "not a regular file"},
        {"data/none.bmp", checkFontFile, "No such file or directory"},
        {"data/texture.png", checkFontFile, "shorter than a BMP header"},
        {"data/dir.bmp", checkTextureFile, "not a regular file"},
        {"data/pipe.bmp", checkTextureFile, "not a regular file"},
        {"data/none.png", checkTextureFile, "No such file or directory"},
        {"data/texture.png", checkTextureFile, "not a PNG file"},
    };
    for (const auto& r : refused)
    {
        ::testing::internal::CaptureStderr();
        // Starts with a byte in it, so that an empty result proves the check cleared the buffer
        // and did not merely leave it alone.
        Bytes bytes = {1};
        EXPECT_FALSE(r.check(r.path, bytes)) << r.path;
        EXPECT_TRUE(bytes.empty()) << r.path;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  std::string("tessara: cannot use ") + r.path + ": " + r.why +
                      " (working folder " + dir.folder + ")\n");
    }
}

} // namespace

// The texture check reads the sizes from the PNG header alone: headers of
// any size cost nothing, and nothing is decoded before they pass.
TEST(TextureCheck, RefusesPngHeadersOverTheLimitOrDamagedWithOneLine)
{
    ScopedWorkingDirectory dir;
    Bytes badCrc = pngOfZeroRows(2, 2, 6, 8, 2);
    // The signature takes 8 bytes, the chunk's length and type 8 more and the IHDR data 13, so
    // byte 29 is the first of the CRC. Flipping one bit there leaves the sizes themselves intact.
    badCrc[29] ^= 1;
    const Bytes good = pngFile(2, 2, 0, 8, {1, 2, 3, 4});
    // A null reason means the header must pass. In the wrapping case 4 * 32768 * 32769 is 2^32 +
    // 131072, which 32-bit arithmetic cuts to 131072 bytes; limiting each side before multiplying
    // avoids relying on that product.
    const struct { const char* name; Bytes bytes; const char* why; } cases[] = {
        {"exactly 4096 on a side", pngOfZeroRows(4096, 4096, 6, 8, 0), nullptr},
        {"an interlaced header", joined({pngSignature(), pngChunk("IHDR", pngHeaderData(300, 200, 3, 4, 1))}),
         nullptr},
        {"32768 by 32769 RGBA: 4 w h wraps at 32 bits", pngOfZeroRows(32768, 32769, 6, 8, 3),
         "the image is 32768 by 32769 pixels, more than 4096 on a side"},
        {"20000 by 20000, a bomb", pngOfZeroRows(20000, 20000, 0, 1, 0),
         "the image is 20000 by 20000 pixels, more than 4096 on a side"},
        {"10^6 by 10^6", pngOfZeroRows(1000000, 1000000, 2, 8, 0),
         "the image is 1000000 by 1000000 pixels, more than 4096 on a side"},
        {"4097 wide", pngOfZeroRows(4097, 1, 6, 8, 1), "the image is 4097 by 1 pixels, more than 4096 on a side"},
        {"4097 high", pngOfZeroRows(1, 4097, 6, 8, 1), "the image is 1 by 4097 pixels, more than 4096 on a side"},
        {"IHDR cut inside its data", Bytes(good.begin(), good.begin() + 20),
         "the PNG header is cut short (20 of 33 bytes)"},
        {"IHDR without its CRC", Bytes(good.begin(), good.begin() + 29),
         "the PNG header is cut short (29 of 33 bytes)"},
        {"a damaged IHDR CRC", badCrc, "the PNG header's CRC does not match"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        dir.writeDataBytes("texture.png", std::string(c.bytes.begin(), c.bytes.end()));
        ::testing::internal::CaptureStderr();
        Bytes read;
        EXPECT_EQ(checkTextureFile("data/texture.png", read), c.why == nullptr);
        const std::string line = ::testing::internal::GetCapturedStderr();
        if (c.why)
            EXPECT_EQ(line, std::string("tessara: cannot use data/texture.png: ") + c.why +
                                " (working folder " + dir.folder + ")\n");
        else
            EXPECT_EQ(line, "");
        // A refused file must leave no bytes behind, while an accepted one comes back whole, not
        // just its header.
        EXPECT_EQ(read, c.why ? Bytes() : c.bytes);
    }
}

// A file that cannot be opened gives an empty result, which callers must test for. The path is
// relative, so the shipped files have to be read before a test moves to its temporary working
// folder.
Bytes readFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The glyph rectangles of a bitmap font, in character order.
std::vector<core::rect<s32>> glyphsOf(gui::IGUIFont* font)
{
    std::vector<core::rect<s32>> glyphs;
    // A missing font and one of another type both give an empty list. Two failures would thus
    // compare equal, which is why the reference list's size is asserted before it is used.
    if (!font || font->getType() != gui::EGFT_BITMAP)
        return glyphs;
    const core::array<core::rect<s32>>& positions =
        static_cast<gui::IGUIFontBitmap*>(font)->getSpriteBank()->getPositions();
    for (u32 i = 0; i < positions.size(); ++i)
        glyphs.push_back(positions[i]);
    return glyphs;
}

// The engine's getFont takes a path only: while the checked bytes stand in
// for that path it reads them, not the disk, and the font is the one the
// shipped file gives when read from the disk.
TEST(DemoImages, TheFontIsMadeFromTheCheckedBytes)
{
    const Bytes shipped = readFile("data/fontcourier.bmp");
    ASSERT_FALSE(shipped.empty());
    // Each of the three loads gets a device of its own, because the GUI environment keeps the
    // fonts it has loaded and could answer from that cache.
    NullDevice fromDisk;
    const std::vector<core::rect<s32>> shippedGlyphs =
        glyphsOf(fromDisk.device->getGUIEnvironment()->getFont("data/fontcourier.bmp"));
    ASSERT_EQ(shippedGlyphs.size(), 95u);

    ScopedWorkingDirectory dir;
    NullDevice engine;
    io::IFileSystem* files = engine.device->getFileSystem();
    {
        const ScopedMemoryFile checked(files, "data/held.bmp", shipped);
        EXPECT_EQ(glyphsOf(engine.device->getGUIEnvironment()->getFont("data/held.bmp")), shippedGlyphs);
    }
    EXPECT_FALSE(files->existFile("data/held.bmp"));

    dir.writeDataBytes("fontcourier.bmp", std::string(shipped.begin(), shipped.end()));
    NullDevice demo;
    // The same glyphs through the program's own loader, this time with a real file at the path for
    // it to check and read.
    EXPECT_EQ(glyphsOf(loadHudFont(demo.device, "data/fontcourier.bmp")), shippedGlyphs);
}

// The target texture comes from the checked bytes through the engine's PNG
// loader: the same pixels as the engine's own load by path, under the name
// getTexture gives it; a file that fails its check or does not decode is
// no texture, with one line.
TEST(DemoImages, TheTargetTextureIsDecodedFromTheCheckedBytes)
{
    const Bytes shipped = readFile("target256x256.png");
    ASSERT_FALSE(shipped.empty());
    NullDevice engine;
    video::IVideoDriver* driver = engine.driver;
    io::IFileSystem* files = engine.device->getFileSystem();
    // The engine's own load by path is the reference that the decoded bytes are measured against.
    video::IImage* byPath = driver->createImageFromFile("target256x256.png");
    ASSERT_NE(byPath, nullptr);
    std::string error;
    video::IImage* fromBytes = decodePngImage(driver, files, shipped.data(), shipped.size(), "target256x256.png",
                                              kLargestTextureSide, error);
    ASSERT_NE(fromBytes, nullptr) << error;
    EXPECT_EQ(fromBytes->getDimension(), byPath->getDimension());
    EXPECT_EQ(fromBytes->getColorFormat(), byPath->getColorFormat());
    // Asserted, not just expected: the comparison below uses one length for both buffers and would
    // run past the shorter one if they differed.
    ASSERT_EQ(fromBytes->getImageDataSizeInBytes(), byPath->getImageDataSizeInBytes());
    EXPECT_EQ(std::memcmp(fromBytes->lock(), byPath->lock(), fromBytes->getImageDataSizeInBytes()), 0);
    fromBytes->unlock();
    byPath->unlock();
    // Images from the driver's create calls belong to the caller, so each is dropped once, after
    // its lock is released.
    fromBytes->drop();
    byPath->drop();

    video::ITexture* texture = loadTargetTexture(engine.device, "target256x256.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getName().getPath(), files->getAbsolutePath("target256x256.png"));
    // Asking the driver by path must find this very texture. Under any other name the driver would
    // load the file a second time, from the disk.
    EXPECT_EQ(driver->getTexture("target256x256.png"), texture);

    ScopedWorkingDirectory dir;
    // The last case has a sound 2 by 2 header but data for one row only, so it passes the header
    // check and fails in the decoder, which has its own message.
    const struct { const char* name; Bytes bytes; const char* why; } cases[] = {
        {"4096 by 1", pngOfZeroRows(4096, 1, 6, 8, 1), nullptr},
        {"4097 by 1", pngOfZeroRows(4097, 1, 6, 8, 1), "the image is 4097 by 1 pixels, more than 4096 on a side"},
        {"32768 by 32769 RGBA with three rows", pngOfZeroRows(32768, 32769, 6, 8, 3),
         "the image is 32768 by 32769 pixels, more than 4096 on a side"},
        {"one row of two", pngOfZeroRows(2, 2, 6, 8, 1), "the image does not decode"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A name for each case keeps the driver's texture cache from answering with a texture
        // loaded for an earlier one.
        const std::string name = std::string(c.name) + ".png";
        dir.writeDataBytes(name, std::string(c.bytes.begin(), c.bytes.end()));
        const std::string path = "data/" + name;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(loadTargetTexture(engine.device, path.c_str()) != nullptr, c.why == nullptr);
        const std::string line = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(line, c.why ? "tessara: cannot use " + path + ": " + c.why + " (working folder " + dir.folder + ")\n"
                              : std::string());
    }
}
