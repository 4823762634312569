// The mesh writers: the .glb read back through the glTF library's own
// loader, the OBJ and PLY bytes decoded here; every writer refuses arrays
// it cannot write. (The files the vxo tool writes are read by a second,
// outside reader in the data tests.)

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <string>

#include <tiny_gltf.h>

#include "VolumeBuilder.h"
#include "formats/MeshFiles.h"
#include "voxel/VolumeMesh.h"

using namespace irr;

namespace {

// Two quads with positions no short decimal holds and colour bytes at the
// ends of their range, so that a writer that rounds or clips shows.
MeshArrays awkwardMesh()
{
    // Eight vertices make 24 floats and 32 colour bytes, with 12 indices for four triangles. The
    // refusal test starts from copies of these arrays, so they have to stay valid as a whole.
    MeshArrays mesh;
    // Text with six decimals would turn 1e-7f into 0, and six significant digits are too few for
    // 12345.678f. -0.0f equals 0.0f under ==, so a lost sign shows only where bytes are compared.
    mesh.positions = {0.1f, -2.5f, 1e-7f,   12345.678f, 0.1f, 1e-7f,   0.1f, 3.3333333f, 1e-7f,
                      12345.678f, 3.3333333f, 1e-7f,
                      -0.0f, 7.0f, 65536.5f, 1.0f, 7.0f, 65536.5f,    -0.0f, 8.0f, 65536.5f,
                      1.0f, 8.0f, 65536.5f};
    mesh.colours = {0, 1, 2, 255,   254, 255, 128, 0,   127, 64, 32, 16,   255, 255, 255, 255,
                    9, 99, 199, 200,  10, 20, 30, 40,   250, 251, 252, 253,  0, 0, 0, 0};
    // The second quad uses vertices 4 to 7, so a writer that handled just the first four vertices,
    // or restarted its numbering, would not give these indices back.
    mesh.indices = {0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7};
    return mesh;
}

MeshArrays volumeMesh()
{
    // Arrays as the program's own mesher builds them, next to the hand-picked values above.
    return meshVolume(randomVolume(5, 7, 5, 6, 4, 0.5), VolumeMeshSettings{0.5f, true});
}

using Encoder = bool (*)(const MeshArrays&, std::vector<u8>&, std::string&);

// An accessor's elements as the loader sees them, in bytes.
std::vector<unsigned char> accessorBytes(const tinygltf::Model& model, int index, size_t elementBytes)
{
    // at() throws on an index out of range, including the -1 the loader keeps for a reference that
    // is not set, and the test then fails instead of reading elsewhere.
    const tinygltf::Accessor& accessor = model.accessors.at(size_t(index));
    const tinygltf::BufferView& view = model.bufferViews.at(size_t(accessor.bufferView));
    const std::vector<unsigned char>& data = model.buffers.at(size_t(view.buffer)).data;
    // The accessor's offset counts from the start of its view, and the view's from the start of
    // the buffer, so the two add up.
    const size_t start = view.byteOffset + accessor.byteOffset;
    // The elements are taken as tightly packed, since the view's stride is not consulted.
    // Interleaved vertices would come back mixed and fail the comparison.
    const size_t length = accessor.count * elementBytes;
    EXPECT_LE(start + length, data.size());
    // An accessor can lie inside the buffer and still run out of its own view into the next array,
    // so both limits are checked.
    EXPECT_LE(accessor.byteOffset + length, view.byteLength);
    // EXPECT_LE records a failure and carries on, and ASSERT_LE cannot stand in a function that
    // returns a value. The early return keeps the iterators below inside the buffer.
    if (start + length > data.size())
        return {};
    return std::vector<unsigned char>(data.begin() + long(start), data.begin() + long(start + length));
}

// The values' bytes as they lie in memory. glTF stores little-endian numbers, so comparing these
// with a file's bytes takes a little-endian host.
template <class T>
std::vector<unsigned char> bytesOf(const std::vector<T>& values)
{
    const unsigned char* first = reinterpret_cast<const unsigned char*>(values.data());
    return std::vector<unsigned char>(first, first + values.size() * sizeof(T));
}

// Each byte is widened before its shift, so a top byte of 0x80 or more never reaches an int's sign
// bit. The result does not depend on the host's byte order or on alignment: bytes 3, 1, 0, 0 give
// 3 + 256 = 259.
u32 readU32(const u8* at) { return u32(at[0]) | u32(at[1]) << 8 | u32(at[2]) << 16 | u32(at[3]) << 24; }

} // namespace

// The library's loader finds one triangle primitive with exactly POSITION
// and COLOR_0 and 32-bit indices, of the right types and counts, the
// positions' bounds stated, and every array back as written.
TEST(MeshFiles, GlbLoadsInTheGltfLibrarysLoaderWithTheArraysBack)
{
    for (const MeshArrays& mesh : {awkwardMesh(), volumeMesh()})
    {
        std::vector<u8> bytes;
        std::string error;
        ASSERT_TRUE(encodeGlb(mesh, bytes, error)) << error;
        // The container's header is 12 bytes, and the checks below read up to the last of them, so
        // a shorter result has to stop the test here.
        ASSERT_GE(bytes.size(), 12u);
        EXPECT_EQ(std::memcmp(bytes.data(), "glTF", 4), 0);
        EXPECT_EQ(readU32(&bytes[4]), 2u) << "container version";
        EXPECT_EQ(readU32(&bytes[8]), bytes.size()) << "the container's length";

        tinygltf::TinyGLTF loader;
        tinygltf::Model model;
        std::string warning;
        ASSERT_TRUE(loader.LoadBinaryFromMemory(&model, &error, &warning, bytes.data(), unsigned(bytes.size())))
            << error;
        // The loader can accept a file and still complain about it; a warning counts as a failure
        // too.
        EXPECT_TRUE(warning.empty()) << warning;
        EXPECT_EQ(model.asset.version, "2.0");
        ASSERT_EQ(model.scenes.size(), 1u);
        ASSERT_EQ(model.scenes[0].nodes.size(), 1u);
        EXPECT_EQ(model.nodes.at(size_t(model.scenes[0].nodes[0])).mesh, 0);
        ASSERT_EQ(model.meshes.size(), 1u);
        ASSERT_EQ(model.meshes[0].primitives.size(), 1u);
        const tinygltf::Primitive& primitive = model.meshes[0].primitives[0];
        EXPECT_EQ(primitive.mode, TINYGLTF_MODE_TRIANGLES);
        std::set<std::string> names;
        for (const auto& attribute : primitive.attributes)
            names.insert(attribute.first);
        // Comparing the whole set refuses an extra attribute as well as a missing one. It is an
        // ASSERT because the lookups by name below would throw without these two entries.
        ASSERT_EQ(names, (std::set<std::string>{"COLOR_0", "POSITION"}));

        const tinygltf::Accessor& positions = model.accessors.at(size_t(primitive.attributes.at("POSITION")));
        EXPECT_EQ(positions.componentType, TINYGLTF_COMPONENT_TYPE_FLOAT);
        EXPECT_EQ(positions.type, TINYGLTF_TYPE_VEC3);
        EXPECT_EQ(positions.count, mesh.vertexCount());
        // The loop below indexes the bounds by axis, so their size has to be certain first.
        ASSERT_EQ(positions.minValues.size(), 3u);
        ASSERT_EQ(positions.maxValues.size(), 3u);
        for (int axis = 0; axis < 3; ++axis)
        {
            // Both bounds start from the first vertex, so the mesh must have at least one.
            f32 low = mesh.positions[size_t(axis)], high = low;
            // Steps of three stay on one axis: axis 1 visits floats 1, 4, 7 and so on.
            for (size_t i = size_t(axis); i < mesh.positions.size(); i += 3)
            {
                low = std::fmin(low, mesh.positions[i]);
                high = std::fmax(high, mesh.positions[i]);
            }
            // The loader holds the bounds as doubles read from JSON text, and the match is exact.
            // 12345.678f is really 12345.677734375, so a writer that printed 12345.678 would fail
            // here.
            EXPECT_EQ(positions.minValues[size_t(axis)], double(low)) << "axis " << axis;
            EXPECT_EQ(positions.maxValues[size_t(axis)], double(high)) << "axis " << axis;
        }
        const tinygltf::Accessor& colours = model.accessors.at(size_t(primitive.attributes.at("COLOR_0")));
        EXPECT_EQ(colours.componentType, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE);
        EXPECT_EQ(colours.type, TINYGLTF_TYPE_VEC4);
        // Normalized bytes are read as fractions, 255 as 1.0; without the flag a reader would take
        // 255 as the number itself.
        EXPECT_TRUE(colours.normalized);
        EXPECT_EQ(colours.count, mesh.vertexCount());
        const tinygltf::Accessor& indices = model.accessors.at(size_t(primitive.indices));
        EXPECT_EQ(indices.componentType, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT);
        EXPECT_EQ(indices.type, TINYGLTF_TYPE_SCALAR);
        EXPECT_EQ(indices.count, mesh.indices.size());

        // The element sizes are three 4-byte floats, four colour bytes and one 32-bit index.
        // Comparing bytes, not floats, also catches -0.0 written as 0.0.
        EXPECT_EQ(accessorBytes(model, primitive.attributes.at("POSITION"), 12), bytesOf(mesh.positions));
        EXPECT_EQ(accessorBytes(model, primitive.attributes.at("COLOR_0"), 4), bytesOf(mesh.colours));
        EXPECT_EQ(accessorBytes(model, primitive.indices, 4), bytesOf(mesh.indices));
    }
}

// The PLY header as the format asks, then each vertex in 16 bytes and each
// face in 13, little-endian, holding the arrays exactly.
TEST(MeshFiles, PlyHoldsTheArraysInLittleEndianRecords)
{
    for (const MeshArrays& mesh : {awkwardMesh(), volumeMesh()})
    {
        std::vector<u8> bytes;
        std::string error;
        ASSERT_TRUE(encodePly(mesh, bytes, error)) << error;
        const std::string text(bytes.begin(), bytes.end());
        const std::string expectedHeader =
            "ply\nformat binary_little_endian 1.0\nelement vertex " + std::to_string(mesh.vertexCount()) +
            "\nproperty float x\nproperty float y\nproperty float z\nproperty uchar red\n"
            "property uchar green\nproperty uchar blue\nproperty uchar alpha\nelement face " +
            std::to_string(mesh.triangleCount()) + "\nproperty list uchar uint vertex_indices\nend_header\n";
        // The body's offset is the length of this header, so any difference has to end the test
        // before the records are read.
        ASSERT_EQ(text.substr(0, expectedHeader.size()), expectedHeader);
        const size_t body = expectedHeader.size();
        // A vertex is 12 bytes of position and 4 of colour, a face one count byte and three 4-byte
        // indices. The awkward mesh gives 8 * 16 + 4 * 13 = 180 bytes. The exact size rules out
        // padding and keeps the reads below inside the array.
        ASSERT_EQ(bytes.size(), body + mesh.vertexCount() * 16 + mesh.triangleCount() * 13);
        for (size_t v = 0; v < mesh.vertexCount(); ++v)
        {
            const u8* record = &bytes[body + v * 16];
            for (int axis = 0; axis < 3; ++axis)
            {
                const u32 bits = readU32(record + 4 * axis);
                f32 value;
                std::memcpy(&value, &bits, 4);
                // memcmp compares the bits, where == would let -0.0 pass for 0.0.
                ASSERT_EQ(std::memcmp(&value, &mesh.positions[v * 3 + size_t(axis)], 4), 0) << "vertex " << v;
            }
            ASSERT_EQ(std::memcmp(record + 12, &mesh.colours[v * 4], 4), 0) << "vertex " << v;
        }
        for (size_t t = 0; t < mesh.triangleCount(); ++t)
        {
            // Faces follow the last vertex. Their 13-byte records leave the indices unaligned,
            // which readU32 can take because it goes byte by byte.
            const u8* record = &bytes[body + mesh.vertexCount() * 16 + t * 13];
            ASSERT_EQ(record[0], 3) << "face " << t;
            for (int corner = 0; corner < 3; ++corner)
                ASSERT_EQ(readU32(record + 1 + 4 * corner), mesh.indices[t * 3 + size_t(corner)]) << "face " << t;
        }
    }
}

// The OBJ text gives back every position to the bit, every colour byte
// (alpha aside: OBJ has none) and every triangle, counted from 1.
TEST(MeshFiles, ObjTextGivesTheArraysBack)
{
    for (const MeshArrays& mesh : {awkwardMesh(), volumeMesh()})
    {
        std::vector<u8> bytes;
        std::string error;
        ASSERT_TRUE(encodeObj(mesh, bytes, error)) << error;
        std::istringstream lines(std::string(bytes.begin(), bytes.end()));
        std::string line;
        size_t vertex = 0, face = 0;
        while (std::getline(lines, line))
        {
            if (line.empty() || line[0] == '#')
                continue;
            float x, y, z, r, g, b;
            unsigned i, j, k;
            char end;
            // The trailing %c catches leftovers: a line with anything after the sixth number
            // yields 7 and one with too few numbers yields less than 6, so exactly 6 means the
            // whole line was understood. The face pattern below works the same way with 3.
            if (std::sscanf(line.c_str(), "v %f %f %f %f %f %f %c", &x, &y, &z, &r, &g, &b, &end) == 6)
            {
                // A surplus line must stop the test before it indexes past the mesh's arrays.
                ASSERT_LT(vertex, mesh.vertexCount());
                const f32 read[3] = {x, y, z};
                EXPECT_EQ(std::memcmp(read, &mesh.positions[vertex * 3], 12), 0) << line;
                const float colour[3] = {r, g, b};
                // Colours are fractions in the text, so they are scaled and rounded back to a
                // byte: 127 written as 0.498039 gives 126.99995, which rounds to 127.
                for (int c = 0; c < 3; ++c)
                    EXPECT_EQ(std::lround(colour[c] * 255.0f), mesh.colours[vertex * 4 + size_t(c)]) << line;
                ++vertex;
            }
            else if (std::sscanf(line.c_str(), "f %u %u %u %c", &i, &j, &k, &end) == 3)
            {
                ASSERT_LT(face, mesh.triangleCount());
                // The first triangle 0, 2, 1 has to read "f 1 3 2": the corner order is kept, as
                // it decides which way the face looks.
                EXPECT_EQ(i, mesh.indices[face * 3] + 1) << line;
                EXPECT_EQ(j, mesh.indices[face * 3 + 1] + 1) << line;
                EXPECT_EQ(k, mesh.indices[face * 3 + 2] + 1) << line;
                ++face;
            }
            else
                ADD_FAILURE() << "a line that is no vertex and no face: " << line;
        }
        // The checks in the loop catch surplus lines; the final counts catch missing ones.
        EXPECT_EQ(vertex, mesh.vertexCount());
        EXPECT_EQ(face, mesh.triangleCount());
    }
}

// Arrays a file cannot be made of: each writer refuses them with a reason
// and writes nothing.
TEST(MeshFiles, WritersRefuseArraysTheyCannotWrite)
{
    MeshArrays noFaces = awkwardMesh();
    noFaces.indices.clear();
    MeshArrays shortColours = awkwardMesh();
    // Four bytes are one whole vertex's colour, so the array is still well formed by itself and
    // just disagrees with the positions, 7 colours against 8.
    shortColours.colours.resize(shortColours.colours.size() - 4);
    MeshArrays pastTheEnd = awkwardMesh();
    // The smallest index that is out of range: 8, where the last vertex is 7.
    pastTheEnd.indices[4] = u32(pastTheEnd.vertexCount());
    MeshArrays partTriangle = awkwardMesh();
    partTriangle.indices.pop_back();
    MeshArrays partVertex = awkwardMesh();
    partVertex.positions.pop_back();
    const struct { const char* name; MeshArrays mesh; } cases[] = {
        {"no faces", noFaces},           {"a colour short", shortColours},
        {"an index past the end", pastTheEnd}, {"part of a triangle", partTriangle},
        {"part of a vertex", partVertex},  {"nothing at all", MeshArrays()},
    };
    const struct { const char* name; Encoder encode; } encoders[] = {
        {"obj", encodeObj}, {"ply", encodePly}, {"glb", encodeGlb}};
    for (const auto& c : cases)
        for (const auto& e : encoders)
        {
            SCOPED_TRACE(std::string(e.name) + ", " + c.name);
            // Fresh for each pair of case and writer, so a reason left by an earlier refusal
            // cannot satisfy the checks.
            std::vector<u8> bytes;
            std::string error;
            EXPECT_FALSE(e.encode(c.mesh, bytes, error));
            EXPECT_FALSE(error.empty());
            EXPECT_TRUE(bytes.empty());
        }
}
