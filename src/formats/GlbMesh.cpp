#include "formats/MeshFiles.h"

#include <cstring>
#include <ostream>
#include <streambuf>

#include <tiny_gltf.h>

#include "formats/MeshCheck.h"

using namespace irr;

namespace {

// One view of the buffer's bytes, for vertex attributes or for indices.
int addView(tinygltf::Model& model, size_t offset, size_t length, int target)
{
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = offset;
    view.byteLength = length;
    view.target = target;
    model.bufferViews.push_back(view);
    return int(model.bufferViews.size()) - 1;
}

int addAccessor(tinygltf::Model& model, int view, int componentType, int type, size_t count,
                bool normalized)
{
    tinygltf::Accessor accessor;
    accessor.bufferView = view;
    accessor.componentType = componentType;
    accessor.type = type;
    accessor.count = count;
    accessor.normalized = normalized;
    model.accessors.push_back(accessor);
    return int(model.accessors.size()) - 1;
}

// The position accessor must state its bounds.
void setBounds(tinygltf::Accessor& accessor, const std::vector<f32>& positions)
{
    accessor.minValues.assign(3, 0.0);
    accessor.maxValues.assign(3, 0.0);
    for (int axis = 0; axis < 3; ++axis)
    {
        f32 low = positions[size_t(axis)], high = low;
        for (size_t i = size_t(axis); i < positions.size(); i += 3)
        {
            low = positions[i] < low ? positions[i] : low;
            high = positions[i] > high ? positions[i] : high;
        }
        accessor.minValues[size_t(axis)] = low;
        accessor.maxValues[size_t(axis)] = high;
    }
}

// An output stream's buffer that appends to a byte vector: the library
// writes the file straight into the caller's bytes, with no string and
// copy of it between (a large mesh's file is hundreds of megabytes).
class ByteVectorBuffer : public std::streambuf
{
public:
    explicit ByteVectorBuffer(std::vector<u8>& bytes) : bytes(bytes) {}

protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        bytes.insert(bytes.end(), text, text + count);
        return count;
    }
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            bytes.push_back(u8(traits_type::to_char_type(c)));
        return traits_type::not_eof(c);
    }

private:
    std::vector<u8>& bytes;
};

void appendBytes(std::vector<unsigned char>& to, const void* from, size_t size)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(from);
    to.insert(to.end(), bytes, bytes + size);
}

} // namespace

bool encodeGlb(const MeshArrays& mesh, std::vector<u8>& bytes, std::string& error)
{
    if (!checkMeshArrays(mesh, error))
        return false;
    // One buffer: the positions, the colours, the indices, each a multiple
    // of 4 bytes long, so every view starts aligned to its components. They
    // go in the machine's byte order: little-endian, as glTF asks, on every
    // machine the program is built for.
    tinygltf::Model model;
    model.buffers.emplace_back();
    std::vector<unsigned char>& data = model.buffers[0].data;
    const size_t positionBytes = mesh.positions.size() * sizeof(f32);
    const size_t colourBytes = mesh.colours.size();
    const size_t indexBytes = mesh.indices.size() * sizeof(u32);
    data.reserve(positionBytes + colourBytes + indexBytes);
    appendBytes(data, mesh.positions.data(), positionBytes);
    appendBytes(data, mesh.colours.data(), colourBytes);
    appendBytes(data, mesh.indices.data(), indexBytes);

    const int positionView = addView(model, 0, positionBytes, TINYGLTF_TARGET_ARRAY_BUFFER);
    const int colourView = addView(model, positionBytes, colourBytes, TINYGLTF_TARGET_ARRAY_BUFFER);
    const int indexView =
        addView(model, positionBytes + colourBytes, indexBytes, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    const int positions = addAccessor(model, positionView, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3,
                                      mesh.vertexCount(), false);
    setBounds(model.accessors[size_t(positions)], mesh.positions);
    const int colours = addAccessor(model, colourView, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                                    TINYGLTF_TYPE_VEC4, mesh.vertexCount(), true);
    const int indices = addAccessor(model, indexView, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT,
                                    TINYGLTF_TYPE_SCALAR, mesh.indices.size(), false);

    tinygltf::Primitive primitive;
    primitive.attributes["POSITION"] = positions;
    primitive.attributes["COLOR_0"] = colours;
    primitive.indices = indices;
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    model.meshes.emplace_back();
    model.meshes[0].primitives.push_back(primitive);
    model.nodes.emplace_back();
    model.nodes[0].mesh = 0;
    model.scenes.emplace_back();
    model.scenes[0].nodes.push_back(0);
    model.defaultScene = 0;
    model.asset.version = "2.0";
    model.asset.generator = "Tessara vxo";

    // The file is the buffer, the JSON (a few hundred bytes) and two
    // chunk headers: room for all of it at once, so the bytes never move.
    bytes.clear();
    bytes.reserve(data.size() + 4096);
    ByteVectorBuffer buffer(bytes);
    std::ostream stream(&buffer);
    tinygltf::TinyGLTF writer;
    if (!writer.WriteGltfSceneToStream(&model, stream, false, true) || !stream)
    {
        bytes.clear();
        error = "the glTF library could not write the mesh";
        return false;
    }
    return true;
}
