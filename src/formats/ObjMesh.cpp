#include "formats/MeshFiles.h"

#include <cstdio>

#include "formats/MeshCheck.h"

using namespace irr;

namespace {

void appendText(std::vector<u8>& bytes, const char* text, int length)
{
    if (length > 0)
        bytes.insert(bytes.end(), text, text + length);
}

} // namespace

bool encodeObj(const MeshArrays& mesh, std::vector<u8>& bytes, std::string& error)
{
    if (!checkMeshArrays(mesh, error))
        return false;
    bytes.clear();
    char line[160];
    appendText(bytes, line,
               std::snprintf(line, sizeof line, "# %zu vertices with colours, %zu triangles\n",
                             mesh.vertexCount(), mesh.triangleCount()));
    // %.9g gives back every float exactly; a colour byte over 255 needs
    // no more than 6 digits to come back as the same byte.
    for (size_t v = 0; v < mesh.vertexCount(); ++v)
    {
        const f32* p = &mesh.positions[v * 3];
        const u8* c = &mesh.colours[v * 4];
        appendText(bytes, line,
                   std::snprintf(line, sizeof line, "v %.9g %.9g %.9g %.6g %.6g %.6g\n", double(p[0]),
                                 double(p[1]), double(p[2]), c[0] / 255.0, c[1] / 255.0, c[2] / 255.0));
    }
    for (size_t t = 0; t < mesh.indices.size(); t += 3)
        appendText(bytes, line,
                   std::snprintf(line, sizeof line, "f %u %u %u\n", mesh.indices[t] + 1,
                                 mesh.indices[t + 1] + 1, mesh.indices[t + 2] + 1));
    return true;
}
