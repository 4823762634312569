#include "formats/MeshFiles.h"

#include <charconv>
#include <cstring>

#include "formats/MeshCheck.h"

using namespace irr;

namespace {

// Colour bytes as the fractions OBJ writes, all 256 made once: six digits
// are enough for each to come back as the same byte.
struct ColourFractions
{
    char text[256][12];
    size_t length[256];

    ColourFractions()
    {
        for (int c = 0; c < 256; ++c)
            length[c] = size_t(std::to_chars(text[c], text[c] + sizeof text[c], c / 255.0,
                                             std::chars_format::general, 6).ptr - text[c]);
    }
};

// A line is built in a small buffer and appended whole: to_chars writes
// the shortest text that reads back as the same float, much faster than
// printf's formatting of millions of numbers.
class LineWriter
{
public:
    explicit LineWriter(std::vector<u8>& bytes) : bytes(bytes) {}

    LineWriter& text(const char* s, size_t length)
    {
        std::memcpy(end, s, length);
        end += length;
        return *this;
    }
    LineWriter& number(f32 value)
    {
        end = std::to_chars(end, line + sizeof line, value).ptr;
        return *this;
    }
    LineWriter& number(u32 value)
    {
        end = std::to_chars(end, line + sizeof line, value).ptr;
        return *this;
    }
    void endLine()
    {
        *end++ = '\n';
        bytes.insert(bytes.end(), line, end);
        end = line;
    }

private:
    std::vector<u8>& bytes;
    char line[160];  // the longest line: "v", 3 floats of at most 15 characters, 3 fractions
    char* end = line;
};

} // namespace

bool encodeObj(const MeshArrays& mesh, std::vector<u8>& bytes, std::string& error)
{
    if (!checkMeshArrays(mesh, error))
        return false;
    static const ColourFractions fractions;
    bytes.clear();
    bytes.reserve(mesh.vertexCount() * 48 + mesh.triangleCount() * 24);
    // No printf here: the engine's headers rename snprintf on Windows.
    const std::string heading = "# " + std::to_string(mesh.vertexCount()) + " vertices with colours, " +
                                std::to_string(mesh.triangleCount()) + " triangles\n";
    bytes.insert(bytes.end(), heading.begin(), heading.end());
    LineWriter line(bytes);
    for (size_t v = 0; v < mesh.vertexCount(); ++v)
    {
        const f32* p = &mesh.positions[v * 3];
        const u8* c = &mesh.colours[v * 4];
        line.text("v ", 2).number(p[0]).text(" ", 1).number(p[1]).text(" ", 1).number(p[2]);
        for (int channel = 0; channel < 3; ++channel)
            line.text(" ", 1).text(fractions.text[c[channel]], fractions.length[c[channel]]);
        line.endLine();
    }
    for (size_t t = 0; t < mesh.indices.size(); t += 3)
    {
        line.text("f ", 2).number(mesh.indices[t] + 1).text(" ", 1).number(mesh.indices[t + 1] + 1);
        line.text(" ", 1).number(mesh.indices[t + 2] + 1).endLine();
    }
    return true;
}
