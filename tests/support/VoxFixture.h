#pragma once
// Writes .vox files for the tests, chunk by chunk, the way the format's
// documentation lays them out; and small PNG files in the pixel formats a
// heightmap may come in.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

using Bytes = std::vector<std::uint8_t>;
using Voxel = std::array<std::uint8_t, 4>;  // x, y, z, colour index
using Attributes = std::vector<std::pair<std::string, std::string>>;

// The parts one after the other.
Bytes joined(std::initializer_list<Bytes> parts);
void putU32(Bytes& out, std::uint32_t value);
void putText(Bytes& out, const std::string& text);
void putDictionary(Bytes& out, const Attributes& attributes);
Bytes chunk(const char* id, const Bytes& content, const Bytes& children = Bytes());

Bytes sizeChunk(int x, int y, int z);
Bytes voxelChunk(const std::vector<Voxel>& voxels);
// Entry i of the 256 is the colour of index i + 1, red, green, blue, alpha.
Bytes paletteChunk(const std::vector<std::array<std::uint8_t, 4>>& entries);
Bytes transformChunk(int id, int child, int layer, const Attributes& frame0,
                     const Attributes& attributes = Attributes());
Bytes groupChunk(int id, const std::vector<int>& children, const Attributes& attributes = Attributes());
Bytes shapeChunk(int id, const std::vector<int>& models);
Bytes layerChunk(int id, bool hidden);

// Scene graphs that press on the walk. nodeChain: `links` nodes from the
// root, node 0 a transform, then groups and transforms by turns, each
// naming the next; the last names node `links`, which the caller adds.
// Every transform's frame 0 is `frame`.
Bytes nodeChain(int links, const Attributes& frame = Attributes());
// Groups first to first + levels - 1, each naming the next fanOut times;
// the last names node first + levels, which the caller adds.
Bytes fannedGroups(int first, int levels, int fanOut);

// "VOX ", the version, and MAIN holding the chunks.
Bytes voxFile(int version, const Bytes& children);

// "x y z" for a translation attribute.
std::string triple(int x, int y, int z);

// A PNG of the given colour type (0 grey, 2 RGB, 3 paletted, 4 grey and
// alpha, 6 RGBA) and bit depth, from samples already in the file's order
// (for 16 bits, two bytes per sample, high first), one row after another.
Bytes pngFile(int width, int height, int colourType, int bitDepth, const Bytes& samples,
              const Bytes& paletteRGB = Bytes());

// One PNG chunk: its length, its type, its data and the CRC of type and data.
Bytes pngChunk(const char* type, const Bytes& data);

// The eight bytes every PNG file starts with.
Bytes pngSignature();

// The 13 data bytes of an IHDR chunk (compression and filter method 0).
Bytes pngHeaderData(std::uint32_t width, std::uint32_t height, int colourType, int bitDepth,
                    int interlace = 0);

// A zlib stream of stored (uncompressed) deflate blocks holding raw.
Bytes zlibStored(const Bytes& raw);

// A PNG announcing width by height pixels of which only the first rows
// rows (all zero, unfiltered) are stored: a header of any size at little
// cost, its picture cut short when rows < height.
Bytes pngOfZeroRows(std::uint32_t width, std::uint32_t height, int colourType, int bitDepth,
                    std::uint32_t rows);
