/*
 * Assembles .vox and PNG files as byte vectors, so tests can feed a reader exact or deliberately
 * odd input. Small writers append numbers, texts and dictionaries to a content buffer, and chunk
 * or pngChunk then wraps it with its lengths. Finished .vox chunks are joined and passed to
 * voxFile, while pngFile and pngOfZeroRows put whole pictures together themselves. The two formats
 * differ in byte order: putU32 writes the low byte first, putU32High the high byte first.
 */
#include "VoxFixture.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

Bytes joined(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// 0x01020304 is written as 04 03 02 01, whatever the byte order of the machine.
void putU32(Bytes& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(std::uint8_t(value >> shift));
}

void putText(Bytes& out, const std::string& text)
{
    putU32(out, std::uint32_t(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

// Entries keep their order and duplicate keys are written as given, because Attributes is a vector
// of pairs and not a map.
void putDictionary(Bytes& out, const Attributes& attributes)
{
    putU32(out, std::uint32_t(attributes.size()));
    for (const auto& entry : attributes)
    {
        putText(out, entry.first);
        putText(out, entry.second);
    }
}

// id must have at least four characters; exactly four are copied, without a terminator. Both
// lengths come before either body, and neither counts the 12 header bytes: a SIZE chunk has 12
// bytes of content and is 24 bytes long.
Bytes chunk(const char* id, const Bytes& content, const Bytes& children)
{
    Bytes out(id, id + 4);
    putU32(out, std::uint32_t(content.size()));
    putU32(out, std::uint32_t(children.size()));
    out.insert(out.end(), content.begin(), content.end());
    out.insert(out.end(), children.begin(), children.end());
    return out;
}

Bytes sizeChunk(int x, int y, int z)
{
    Bytes content;
    putU32(content, std::uint32_t(x));
    putU32(content, std::uint32_t(y));
    putU32(content, std::uint32_t(z));
    return chunk("SIZE", content);
}

Bytes voxelChunk(const std::vector<Voxel>& voxels)
{
    Bytes content;
    putU32(content, std::uint32_t(voxels.size()));
    for (const Voxel& v : voxels)
        content.insert(content.end(), v.begin(), v.end());
    return chunk("XYZI", content);
}

// The content is 1024 bytes whatever the list's length: missing entries stay zero, alpha included,
// and those past 256 are dropped.
Bytes paletteChunk(const std::vector<std::array<std::uint8_t, 4>>& entries)
{
    Bytes content(256 * 4, 0);
    for (size_t i = 0; i < entries.size() && i < 256; ++i)
        std::memcpy(content.data() + i * 4, entries[i].data(), 4);
    return chunk("RGBA", content);
}

Bytes transformChunk(int id, int child, int layer, const Attributes& frame0, const Attributes& attributes)
{
    Bytes content;
    putU32(content, std::uint32_t(id));
    putDictionary(content, attributes);
    putU32(content, std::uint32_t(child));
    // The reserved field, -1, is stored as four 0xFF bytes. The 1 further down is the number of
    // frames and must match the single dictionary written after it.
    putU32(content, std::uint32_t(-1));
    putU32(content, std::uint32_t(layer));
    putU32(content, 1);
    putDictionary(content, frame0);
    return chunk("nTRN", content);
}

Bytes groupChunk(int id, const std::vector<int>& children, const Attributes& attributes)
{
    Bytes content;
    putU32(content, std::uint32_t(id));
    putDictionary(content, attributes);
    putU32(content, std::uint32_t(children.size()));
    for (int child : children)
        putU32(content, std::uint32_t(child));
    return chunk("nGRP", content);
}

// Each model id is followed by its own attribute dictionary, so even an empty one must be written
// as a zero count to keep the next id in place.
Bytes shapeChunk(int id, const std::vector<int>& models)
{
    Bytes content;
    putU32(content, std::uint32_t(id));
    putDictionary(content, {});
    putU32(content, std::uint32_t(models.size()));
    for (int model : models)
    {
        putU32(content, std::uint32_t(model));
        putDictionary(content, {});
    }
    return chunk("nSHP", content);
}

Bytes layerChunk(int id, bool hidden)
{
    Bytes content;
    putU32(content, std::uint32_t(id));
    // A visible layer carries a name and no _hidden key at all, rather than _hidden set to 0.
    putDictionary(content, hidden ? Attributes{{"_hidden", "1"}} : Attributes{{"_name", "top"}});
    putU32(content, std::uint32_t(-1));
    return chunk("LAYR", content);
}

Bytes nodeChain(int links, const Attributes& frame)
{
    Bytes out;
    for (int id = 0; id < links; ++id)
    {
        // Even ids become transforms and odd ids groups. With links 3, node 0 names 1, group 1
        // names 2 and transform 2 names 3, the node still to be added.
        const Bytes node = id % 2 == 0 ? transformChunk(id, id + 1, 0, frame) : groupChunk(id, {id + 1});
        out.insert(out.end(), node.begin(), node.end());
    }
    return out;
}

Bytes fannedGroups(int first, int levels, int fanOut)
{
    Bytes out;
    for (int id = first; id < first + levels; ++id)
    {
        // This vector constructor makes fanOut copies of id + 1. With 3 levels and fanOut 10 the
        // file holds 3 groups, yet a walk that follows every mention reaches the last named node
        // 1000 times.
        const Bytes node = groupChunk(id, std::vector<int>(size_t(fanOut), id + 1));
        out.insert(out.end(), node.begin(), node.end());
    }
    return out;
}

// MAIN has no content of its own; the chunks go in as its children, so its second length covers
// them all.
Bytes voxFile(int version, const Bytes& children)
{
    Bytes out = {'V', 'O', 'X', ' '};
    putU32(out, std::uint32_t(version));
    const Bytes main = chunk("MAIN", Bytes(), children);
    out.insert(out.end(), main.begin(), main.end());
    return out;
}

std::string triple(int x, int y, int z)
{
    return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z);
}

namespace {

void putU32High(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(value >> shift));
}

std::uint32_t crc32(const std::uint8_t* data, size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= data[i];
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void appendPngChunk(Bytes& out, const char* type, const Bytes& data)
{
    const Bytes whole = ::pngChunk(type, data);
    out.insert(out.end(), whole.begin(), whole.end());
}

// Types other than 0, 2, 3 and 4 count as four channels, which covers RGBA (6). A paletted pixel
// is one index, hence one channel.
int channelsOf(int colourType)
{
    return colourType == 0 || colourType == 3 ? 1 : colourType == 4 ? 2 : colourType == 2 ? 3 : 4;
}

} // namespace

Bytes pngChunk(const char* type, const Bytes& data)
{
    Bytes out;
    // The length counts the data alone, while the CRC below also covers the four type bytes. That
    // is why type and data are first joined in one buffer.
    putU32High(out, std::uint32_t(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    putU32High(out, crc32(typed.data(), typed.size()));
    return out;
}

Bytes pngSignature()
{
    return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
}

Bytes pngHeaderData(std::uint32_t width, std::uint32_t height, int colourType, int bitDepth, int interlace)
{
    Bytes header;
    putU32High(header, width);
    putU32High(header, height);
    header.insert(header.end(), {std::uint8_t(bitDepth), std::uint8_t(colourType), 0, 0, std::uint8_t(interlace)});
    return header;
}

Bytes zlibStored(const Bytes& raw)
{
    Bytes out = {0x78, 0x01};
    size_t at = 0;
    // The body runs at least once, so empty input still yields the final block a stream needs. A
    // block's length has 16 bits, hence the cut at 65535: 70000 bytes become a block of 65535 with
    // flag 0 and one of 4465 with flag 1.
    do
    {
        const size_t length = std::min<size_t>(raw.size() - at, 65535);
        out.push_back(at + length == raw.size() ? 1 : 0);
        out.push_back(std::uint8_t(length));
        out.push_back(std::uint8_t(length >> 8));
        // The length is repeated with its bits inverted, as deflate requires of stored blocks.
        out.push_back(std::uint8_t(~length));
        out.push_back(std::uint8_t(~length >> 8));
        out.insert(out.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + length));
        at += length;
    } while (at < raw.size());
    // The Adler-32 checksum runs over the raw bytes, not the block headers, and is stored high
    // byte first, unlike the block lengths.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw)
    {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putU32High(out, (b << 16) | a);
    return out;
}

Bytes pngFile(int width, int height, int colourType, int bitDepth, const Bytes& samples,
              const Bytes& paletteRGB)
{
    // Rows are padded to whole bytes: 10 grey pixels of 1 bit need (10 + 7) / 8 = 2. samples must
    // hold height rows of this size.
    const size_t rowBytes = (size_t(width) * channelsOf(colourType) * bitDepth + 7) / 8;
    Bytes out = pngSignature();
    appendPngChunk(out, "IHDR", pngHeaderData(std::uint32_t(width), std::uint32_t(height), colourType, bitDepth));
    if (colourType == 3)
        appendPngChunk(out, "PLTE", paletteRGB);
    Bytes raw;
    for (int row = 0; row < height; ++row)
    {
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), samples.begin() + std::ptrdiff_t(row * rowBytes),
                   samples.begin() + std::ptrdiff_t((row + 1) * rowBytes));
    }
    appendPngChunk(out, "IDAT", zlibStored(raw));
    appendPngChunk(out, "IEND", Bytes());
    return out;
}

Bytes pngOfZeroRows(std::uint32_t width, std::uint32_t height, int colourType, int bitDepth, std::uint32_t rows)
{
    const size_t rowBytes = (size_t(width) * channelsOf(colourType) * bitDepth + 7) / 8;
    Bytes out = pngSignature();
    appendPngChunk(out, "IHDR", pngHeaderData(width, height, colourType, bitDepth));
    // A palette of 2 to the power bitDepth black entries, three bytes each, so that every index is
    // valid: 768 bytes at 8 bits.
    if (colourType == 3)
        appendPngChunk(out, "PLTE", Bytes(size_t(3) << bitDepth, 0));
    // The extra byte per row is its filter type, and zero means no filter, so one zeroed buffer
    // serves for both filter bytes and pixels. The header keeps the full height even when rows is
    // smaller.
    appendPngChunk(out, "IDAT", zlibStored(Bytes((rowBytes + 1) * rows, 0)));
    appendPngChunk(out, "IEND", Bytes());
    return out;
}
