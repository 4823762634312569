// The BMP check in front of the engine's loader: the shipped font's shape
// passes; the hostile headers that made the engine write or read past its
// buffers, and other formats it decodes unsafely, are refused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "SceneFixtures.h"
#include "app/ImageFileCheck.h"

using namespace irr;

namespace {

using Bytes = std::vector<u8>;

void put16(Bytes& b, size_t at, u32 v)
{
    b[at] = u8(v);
    b[at + 1] = u8(v >> 8);
}

void put32(Bytes& b, size_t at, u32 v)
{
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

struct BmpShape
{
    s32 width = 113, height = 78;
    u32 bits = 24, compression = 0, planes = 1, infoSize = 40, dataOffset = 54;
    u32 statedDataSize = 0;
    size_t pixelBytes = size_t(-1);  // bytes after the offset; -1: what the sizes need
};

// A BMP file of that shape; its pixels are all zero.
Bytes bmp(const BmpShape& s)
{
    const size_t rowBytes = (size_t(u32(s.width)) * s.bits / 8 + 3) / 4 * 4;
    const size_t pixels = s.pixelBytes != size_t(-1) ? s.pixelBytes : rowBytes * size_t(u32(s.height));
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

template <typename Change>
BmpShape shape(Change change)
{
    BmpShape s;
    change(s);
    return s;
}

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
        EXPECT_EQ(why.empty(), c.readable) << c.name;
    }

    // An offset past the end of the file, with the header otherwise sound.
    Bytes past = bmp(BmpShape());
    put32(past, 10, u32(past.size() + 1));
    std::string why;
    EXPECT_FALSE(isReadableBmp(past.data(), past.size(), why));
}

TEST(BmpCheck, TheFontAndTextureFilesMustBeRegularFiles)
{
    ScopedWorkingDirectory dir;
    const Bytes good = bmp(BmpShape());
    dir.writeDataBytes("font.bmp", std::string(good.begin(), good.end()));
    dir.writeDataBytes("texture.png", "not checked beyond being a file");
    ASSERT_EQ(mkdir("data/dir.bmp", 0700), 0);
    ASSERT_EQ(mkfifo("data/pipe.bmp", 0600), 0);

    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(checkFontFile("data/font.bmp"));
    EXPECT_TRUE(checkTextureFile("data/texture.png"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    const struct { const char* path; bool (*check)(const char*); const char* why; } refused[] = {
        {"data/dir.bmp", checkFontFile, "not a regular file"},
        {"data/pipe.bmp", checkFontFile, "not a regular file"},
        {"data/none.bmp", checkFontFile, "No such file or directory"},
        {"data/texture.png", checkFontFile, "shorter than a BMP header"},
        {"data/dir.bmp", checkTextureFile, "not a regular file"},
        {"data/pipe.bmp", checkTextureFile, "not a regular file"},
    };
    for (const auto& r : refused)
    {
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(r.check(r.path)) << r.path;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  std::string("tessara: cannot use ") + r.path + ": " + r.why +
                      " (working folder " + dir.folder + ")\n");
    }
}

} // namespace
