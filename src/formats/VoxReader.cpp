/*
 * Parses .vox bytes into a VoxFile in one forward pass. parseVox clears the result and runs a
 * VoxParser, which checks the file's start and the MAIN chunk, then takes MAIN's children in turn,
 * handing each known one to its handler through a ByteReader that ends where the chunk's content
 * ends. A SIZE waits in pending until the XYZI after it completes the model. Child, model and
 * layer numbers are stored as read and not looked up here, so a node may name one that comes later
 * in the file.
 */
#include "formats/VoxFile.h"

#include <cstring>

#include "formats/MessageText.h"

using namespace irr;

namespace {

// Node and layer ids above this are taken for a damaged file.
const s32 kMaxId = 1 << 24;

// Reads little-endian fields from [at, end), every size checked first.
struct ByteReader
{
    const u8* at;
    const u8* end;
    // Stays set once a read fails, so a handler can read several fields and test once afterwards.
    bool failed = false;

    size_t left() const { return size_t(end - at); }

    bool take(size_t count)
    {
        // Compares the count with the bytes left instead of moving the pointer first, so a huge
        // count cannot carry it past the end.
        if (failed || count > left())
        {
            failed = true;
            return false;
        }
        return true;
    }

    u32 u32le()
    {
        // The 0 returned here looks like a real value: callers must test failed before they rely
        // on it.
        if (!take(4))
            return 0;
        const u32 v = u32(at[0]) | (u32(at[1]) << 8) | (u32(at[2]) << 16) | (u32(at[3]) << 24);
        at += 4;
        return v;
    }

    s32 s32le() { return s32(u32le()); }

    std::string text()
    {
        const u32 length = u32le();
        // A length that could not be read arrives as 0, and take still refuses it because failed
        // is set.
        if (!take(length))
            return std::string();
        std::string s(reinterpret_cast<const char*>(at), length);
        at += length;
        return s;
    }

    // A dictionary: a count, then key and value strings.
    std::map<std::string, std::string> dictionary()
    {
        std::map<std::string, std::string> entries;
        const u32 count = u32le();
        // An entry needs at least 8 bytes, the lengths of its two strings, so 20 bytes left allow
        // a count of 2 at most. This bounds the loop before it starts.
        if (failed || count > left() / 8)
        {
            failed = true;
            return entries;
        }
        for (u32 i = 0; i < count && !failed; ++i)
        {
            // The key is read in a statement of its own because within one assignment the value's
            // text() could run first. Of two equal keys the later value stays.
            std::string key = text();
            entries[key] = text();
        }
        return entries;
    }
};

bool isHidden(const std::map<std::string, std::string>& attributes)
{
    const auto found = attributes.find("_hidden");
    return found != attributes.end() && found->second == "1";
}

// An attribute's numbers, parsed whole: exactly `count` decimal integers,
// each an optional '-' and digits within +-2^30, one space between two and
// nothing before, between or after.
bool parseWholeNumbers(const std::string& s, s32* values, int count)
{
    size_t pos = 0;
    for (int i = 0; i < count; ++i)
    {
        // Takes exactly one space. In "1  2" the second space is then met where a digit must
        // stand, and the test for no digits refuses it.
        if (i > 0 && (pos == s.size() || s[pos++] != ' '))
            return false;
        const bool negative = pos < s.size() && s[pos] == '-';
        pos += negative;
        const size_t first = pos;
        s64 v = 0;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9')
        {
            v = v * 10 + (s[pos++] - '0');
            // Tested after each digit, so v never grows past about ten times 2^30 and cannot
            // overflow the s64, however long the text is. The result also fits an s32 with either
            // sign.
            if (v > (s64(1) << 30))
                return false;
        }
        if (pos == first)
            return false;
        values[i] = s32(negative ? -v : v);
    }
    return pos == s.size();
}

// Writes straight into the caller's file and error, which must outlive it. id, contentSize and
// childrenSize describe the chunk header read last, and the next one overwrites them.
class VoxParser
{
public:
    VoxParser(VoxFile& file, std::string& error) : file(file), error(error) {}

    bool parse(const u8* bytes, size_t size)
    {
        ByteReader r{bytes, bytes + size};
        // The 8 bytes cover the id and the version, so the s32le below cannot fail.
        if (size < 8 || std::memcmp(bytes, "VOX ", 4) != 0)
            return fail("not a .vox file (it does not begin with \"VOX \")");
        r.at += 4;
        file.version = r.s32le();
        if (file.version < 150)
            return fail("version " + std::to_string(file.version) + " is older than 150");
        // Set before any chunk is read, so that an RGBA chunk replaces it wherever in the file it
        // stands.
        std::memcpy(file.palette, kVoxDefaultPalette, sizeof file.palette);

        if (!readChunkHeader(r, "the file"))
            return false;
        if (std::memcmp(id, "MAIN", 4) != 0)
            return fail("the first chunk is not MAIN");
        ++file.chunks;
        // MAIN's own content is stepped over, and bytes after its children are ignored.
        // readChunkHeader has already checked that both sizes fit.
        ByteReader children{r.at + contentSize, r.at + contentSize + childrenSize};
        // Ends for certain: each readChunk that succeeds moves on by at least the 12 bytes of a
        // header.
        while (children.left() > 0)
            if (!readChunk(children))
                return false;
        if (hasPendingSize)
            return fail("a SIZE chunk has no XYZI after it");
        if (file.models.empty())
            return fail("the file holds no model");
        return true;
    }

private:
    VoxFile& file;
    std::string& error;
    char id[5] = {};
    u32 contentSize = 0, childrenSize = 0;
    bool hasPendingSize = false;
    // The model between its SIZE and its XYZI; its sizes mean something only while hasPendingSize
    // is true.
    VoxModel pending;

    bool fail(const std::string& reason)
    {
        error = reason;
        return false;
    }

    // Reads a chunk's id and sizes and checks that it fits in its parent.
    bool readChunkHeader(ByteReader& r, const char* parent)
    {
        if (r.left() < 12)
            return fail(std::string("truncated chunk header in ") + parent);
        std::memcpy(id, r.at, 4);
        r.at += 4;
        contentSize = r.u32le();
        childrenSize = r.u32le();
        // Added in 64 bits because two u32 sizes can wrap: 0xFFFFFFFF + 2 would become 1 and seem
        // to fit.
        if (u64(contentSize) + childrenSize > r.left())
            return fail(std::string("chunk ") + printableId() + " runs past the end of " + parent);
        return true;
    }

    std::string printableId() const { return quotedForMessage(id, 4); }

    bool readChunk(ByteReader& parent)
    {
        if (!readChunkHeader(parent, "MAIN"))
            return false;
        ++file.chunks;
        ByteReader content{parent.at, parent.at + contentSize};
        // The parent moves past the whole chunk before its handler runs, so the next chunk is
        // found however much of the content the handler reads.
        parent.at += u64(contentSize) + childrenSize;  // children of inner chunks are skipped
        const std::string name = printableId();
        bool ok = true;
        if (std::memcmp(id, "SIZE", 4) == 0)
            ok = readSize(content);
        else if (std::memcmp(id, "XYZI", 4) == 0)
            ok = readVoxels(content);
        else if (std::memcmp(id, "RGBA", 4) == 0)
            ok = readPalette(content);
        else if (std::memcmp(id, "nTRN", 4) == 0)
            ok = readTransform(content);
        else if (std::memcmp(id, "nGRP", 4) == 0)
            ok = readGroup(content);
        else if (std::memcmp(id, "nSHP", 4) == 0)
            ok = readShape(content);
        else if (std::memcmp(id, "LAYR", 4) == 0)
            ok = readLayer(content);
        else
            return true;  // PACK, materials, cameras, notes and unknown ids
        // Catches the handlers that return true after running out of bytes, such as readLayer or a
        // readTransform cut short within a frame.
        if (ok && content.failed)
            return fail("chunk " + name + " is shorter than its fields");
        return ok;
    }

    // A SIZE is the first half of a model: a second one before its XYZI
    // would leave the first without voxels.
    bool readSize(ByteReader& r)
    {
        if (hasPendingSize)
            return fail("model " + std::to_string(file.models.size()) +
                        " has a second SIZE chunk before its XYZI");
        pending.sizeX = r.s32le();
        pending.sizeY = r.s32le();
        pending.sizeZ = r.s32le();
        if (r.failed)
            return fail("chunk \"SIZE\" is shorter than its fields");
        for (s32 side : {pending.sizeX, pending.sizeY, pending.sizeZ})
            if (side <= 0 || side > kVoxMaxModelSide)
                return fail("model " + std::to_string(file.models.size()) + " has a size of " +
                            std::to_string(side) + " (1 to 256 allowed)");
        hasPendingSize = true;
        return true;
    }

    bool readVoxels(ByteReader& r)
    {
        if (!hasPendingSize)
            return fail("an XYZI chunk comes before any SIZE");
        const u32 count = r.u32le();
        // Four bytes per voxel: 10 bytes left allow a count of 2. Dividing the bytes left avoids a
        // product that could overflow.
        if (r.failed || count > r.left() / 4)
            return fail("chunk \"XYZI\" announces more voxels than it holds");
        const std::string model = "model " + std::to_string(file.models.size());
        for (u32 i = 0; i < count; ++i)
        {
            const u8* v = r.at + size_t(i) * 4;
            // flattenVox computes grid positions from these coordinates without testing them
            // again, so a voxel outside its model must be stopped here. The bytes are unsigned, so
            // only the upper side needs a test.
            if (v[0] >= pending.sizeX || v[1] >= pending.sizeY || v[2] >= pending.sizeZ)
                return fail(model + ": voxel " + std::to_string(i) + " lies outside the model");
            // 0 marks an empty cell in a VoxGrid, so such a voxel would erase instead of paint.
            if (v[3] == 0)
                return fail(model + ": voxel " + std::to_string(i) + " has colour index 0");
        }
        pending.voxels.assign(r.at, r.at + size_t(count) * 4);
        // A model's number is its place in this list, which is what a shape node refers to.
        file.models.push_back(std::move(pending));
        pending = VoxModel();
        hasPendingSize = false;
        return true;
    }

    bool readPalette(ByteReader& r)
    {
        if (!r.take(256 * 4))
            return fail("chunk \"RGBA\" holds fewer than 256 entries");
        file.hasPalette = true;
        file.palette[0] = 0;
        // Entry i of the chunk is the colour of index i + 1, so the first entry goes to
        // palette[1]. The 256th must be present but is not used.
        for (int i = 0; i < 255; ++i)
        {
            const u8* e = r.at + i * 4;
            file.palette[i + 1] = u32(e[0]) | (u32(e[1]) << 8) | (u32(e[2]) << 16) | (u32(e[3]) << 24);
        }
        return true;
    }

    bool addNode(s32 nodeId, const VoxNode& node)
    {
        if (nodeId < 0 || nodeId > kMaxId)
            return fail("node id " + std::to_string(nodeId) + " is out of range");
        // emplace keeps the first node when the id is taken and reports it through second.
        if (!file.nodes.emplace(nodeId, node).second)
            return fail("node " + std::to_string(nodeId) + " is defined twice");
        return true;
    }

    bool readTransform(ByteReader& r)
    {
        VoxNode node;
        node.kind = VoxNodeKind::Transform;
        const s32 nodeId = r.s32le();
        node.hidden = isHidden(r.dictionary());
        node.children.push_back(r.s32le());
        r.s32le();  // reserved
        node.layer = r.s32le();
        const u32 frames = r.u32le();
        if (r.failed)
            return fail("chunk \"nTRN\" is shorter than its fields");
        // Each frame is a dictionary with a count of at least 4 bytes, which bounds the number of
        // frames.
        if (frames > r.left() / 4)
            return fail("transform " + std::to_string(nodeId) + " announces " +
                        std::to_string(frames) + " frames");
        for (u32 f = 0; f < frames && !r.failed; ++f)
        {
            const std::map<std::string, std::string> attributes = r.dictionary();
            // Later frames are read only so that a cut one sets failed; frame 0 alone gives the
            // turn and the shift. With no frames the node keeps its defaults.
            if (f != 0)
                continue;
            if (!readFrame(nodeId, attributes, node))
                return false;
        }
        return addNode(nodeId, node);
    }

    bool readFrame(s32 nodeId, const std::map<std::string, std::string>& attributes, VoxNode& node)
    {
        const std::string where = "transform " + std::to_string(nodeId);
        const auto rotation = attributes.find("_r");
        if (rotation != attributes.end())
        {
            s32 value = 0;
            int columns[3], signs[3];
            // The range is tested before the cast, which would turn 260 into 4, a valid rotation.
            // The columns and signs are thrown away: decoding here only proves the byte, which is
            // stored packed.
            if (!parseWholeNumbers(rotation->second, &value, 1) || value < 0 || value > 255 ||
                !decodeVoxRotation(u8(value), columns, signs))
                return fail(where + " has a bad rotation " + quotedForMessage(rotation->second));
            node.rotation = u8(value);
        }
        const auto translation = attributes.find("_t");
        if (translation != attributes.end() && !parseWholeNumbers(translation->second, node.translation, 3))
            return fail(where + " has a translation that is not three whole numbers: " +
                        quotedForMessage(translation->second));
        return true;
    }

    bool readGroup(ByteReader& r)
    {
        VoxNode node;
        node.kind = VoxNodeKind::Group;
        const s32 nodeId = r.s32le();
        node.hidden = isHidden(r.dictionary());
        const u32 count = r.u32le();
        // After this test the loop below cannot run out of bytes.
        if (r.failed || count > r.left() / 4)
            return fail("group " + std::to_string(nodeId) + " announces more children than it holds");
        for (u32 i = 0; i < count; ++i)
            node.children.push_back(r.s32le());
        return addNode(nodeId, node);
    }

    bool readShape(ByteReader& r)
    {
        VoxNode node;
        node.kind = VoxNodeKind::Shape;
        const s32 nodeId = r.s32le();
        r.dictionary();
        const u32 count = r.u32le();
        // Each model takes at least 8 bytes, its number and its dictionary's count.
        if (r.failed || count > r.left() / 8)
            return fail("shape " + std::to_string(nodeId) + " announces more models than it holds");
        for (u32 i = 0; i < count && !r.failed; ++i)
        {
            const s32 model = r.s32le();
            r.dictionary();
            if (i == 0)
                node.model = model;
        }
        return addNode(nodeId, node);
    }

    bool readLayer(ByteReader& r)
    {
        const s32 layerId = r.s32le();
        const bool hidden = isHidden(r.dictionary());
        if (r.failed)
            return true;  // reported by the caller
        if (layerId < 0 || layerId > kMaxId)
            return fail("layer id " + std::to_string(layerId) + " is out of range");
        // A layer id given twice takes the later state, whereas addNode refuses a repeated node.
        file.layerHidden[layerId] = hidden;
        return true;
    }
};

} // namespace

bool decodeVoxRotation(u8 packed, int columns[3], int signs[3])
{
    // Bits 0-1 hold row 0's column, bits 2-3 row 1's, and bits 4 to 6 the signs of rows 0 to 2,
    // where 1 means minus. The byte 17 gives columns 1, 0, 2 and signs -1, 1, 1: x becomes -y and
    // y becomes x. Bit 7 is not looked at.
    columns[0] = packed & 3;
    columns[1] = (packed >> 2) & 3;
    if (columns[0] > 2 || columns[1] > 2 || columns[0] == columns[1])
        return false;
    // The columns 0, 1 and 2 add up to 3, so the remainder is the one not yet used. This holds
    // only once the test above has passed.
    columns[2] = 3 - columns[0] - columns[1];
    for (int row = 0; row < 3; ++row)
        signs[row] = (packed >> (4 + row)) & 1 ? -1 : 1;
    return true;
}

bool parseVox(const u8* bytes, size_t size, VoxFile& out, std::string& error)
{
    // The parser fills out directly, so anything left from an earlier file must go first: old
    // nodes would count as defined twice.
    out = VoxFile();
    VoxParser parser(out, error);
    return parser.parse(bytes, size);
}
