// Writes the models the viewer's first frame is timed on into a folder:
//   tessara_viewermodels DIR
// DIR/model-126x89x57.vxo, DIR/blob-2m.vox (one solid model of about two
// million voxels) and DIR/scene-2m.vox (300 rough balls of random voxels,
// about two million once flattened: a worst case for the mesh);
// then, from the program's folder:
//   bin/tessara_firstframe 9 DIR/model-126x89x57.vxo

#include <cstdio>
#include <string>
#include <vector>

#include "ModelMaking.h"
#include "VxoWriter.h"

using namespace irr;

namespace {

bool writeFile(const std::string& path, const std::vector<u8>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fputs("usage: tessara_viewermodels DIR\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    const std::string model = folder + "/model-126x89x57.vxo";
    const std::string blob = folder + "/blob-2m.vox";
    const std::string scene = folder + "/scene-2m.vox";
    if (!writeFile(model, encodeVxo(makeShapedModel(126, 89, 57))) ||
        !writeFile(blob, makeVoxBlob()) || !writeFile(scene, makeVoxScene()))
    {
        std::fprintf(stderr, "tessara_viewermodels: cannot write into %s\n", folder.c_str());
        return 1;
    }
    std::printf("%s\n%s\n%s\n", model.c_str(), blob.c_str(), scene.c_str());
    return 0;
}
