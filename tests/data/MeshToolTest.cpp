// vxo mesh, run as a program: every generated model meshed to each format
// and read back by a reader other than the project's own (assimp's command
// line tool, and the glTF library's loader for the .glb); .vox input as
// import flattens it; and what it refuses.

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include "FileFacts.h"
#include "GeneratedData.h"
#include "TestFolder.h"
#include "ToolRun.h"
#include "VoxFixture.h"

namespace fs = std::filesystem;

namespace {

void writeBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The number after `label` in text, or -1.
long long numberAfter(const std::string& text, const std::string& label)
{
    const size_t at = text.find(label);
    return at == std::string::npos ? -1 : std::stoll(text.substr(at + label.size()));
}

// What assimp's tool reads in a mesh file, without its clean-up steps.
struct OutsideReading
{
    long long vertices = -1, faces = -1;
    double low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
};

OutsideReading readWithAssimp(const std::string& path)
{
    OutsideReading reading;
    const ToolRun run = runTool("assimp info " + path + " -r");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    reading.vertices = numberAfter(run.out, "Vertices:");
    reading.faces = numberAfter(run.out, "Faces:");
    const size_t low = run.out.find("Minimum point"), high = run.out.find("Maximum point");
    EXPECT_NE(low, std::string::npos) << run.out;
    EXPECT_NE(high, std::string::npos) << run.out;
    if (low != std::string::npos && high != std::string::npos)
    {
        std::sscanf(run.out.c_str() + low, "Minimum point (%lf %lf %lf)", &reading.low[0], &reading.low[1],
                    &reading.low[2]);
        std::sscanf(run.out.c_str() + high, "Maximum point (%lf %lf %lf)", &reading.high[0], &reading.high[1],
                    &reading.high[2]);
    }
    return reading;
}

// The box of a model's solid cells in the exported frame (z turned
// around), in cells.
void solidBox(const VoxelObject& model, double low[3], double high[3])
{
    int first[3] = {model.sizeX, model.sizeY, model.sizeZ}, end[3] = {0, 0, 0};
    for (int y = 0; y < model.sizeY; ++y)
        for (int z = 0; z < model.sizeZ; ++z)
            for (int x = 0; x < model.sizeX; ++x)
                if (model.getVoxel(x, y, z) != 0)
                {
                    const int at[3] = {x, y, z};
                    for (int a = 0; a < 3; ++a)
                    {
                        first[a] = std::min(first[a], at[a]);
                        end[a] = std::max(end[a], at[a] + 1);
                    }
                }
    for (int a = 0; a < 2; ++a)
    {
        low[a] = first[a];
        high[a] = end[a];
    }
    low[2] = model.sizeZ - end[2];
    high[2] = model.sizeZ - first[2];
}

// The quads vxo info says the closed mesh of path has.
long long closedQuadsOf(const std::string& path)
{
    const ToolRun info = runTool("./vxo info " + path);
    EXPECT_EQ(info.status, 0) << info.err;
    return numberAfter(info.out, "as a closed mesh (vxo mesh): ");
}

void expectOneLineNaming(const ToolRun& run, const std::string& path)
{
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.empty()) << run.out;
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_NE(run.err.find(path), std::string::npos) << run.err;
}

} // namespace

// Each model in each format: the second reader finds twice as many
// triangles as vxo info's quads (and four vertices a quad where the reader
// keeps them as stored), in the box of the model's solid cells times the
// scale.
TEST(VxoMesh, EveryModelReadsBackInAnOutsideReader)
{
    const double scales[] = {1.0, 0.5, 2.5};
    for (size_t m = 0; m < kModelPaths.size(); ++m)
    {
        const std::string& path = kModelPaths[m];
        VoxelObject model;
        ASSERT_TRUE(loadDataFile(path.c_str(), model)) << path;
        double low[3], high[3];
        solidBox(model, low, high);
        const long long quads = closedQuadsOf(path);
        ASSERT_GT(quads, 0) << path;
        for (const char* format : {"obj", "ply", "glb"})
        {
            const double scale = scales[m % 3];
            const std::string out = testFile("model" + std::to_string(m) + "." + format);
            SCOPED_TRACE(path + " as " + out + ", scale " + std::to_string(scale));
            const ToolRun run = runTool("./vxo mesh " + path + " " + out + " --scale " + std::to_string(scale));
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(numberAfter(run.out, out + ": "), quads) << run.out;
            const OutsideReading reading = readWithAssimp(out);
            EXPECT_EQ(reading.faces, 2 * quads);
            // assimp's OBJ reader makes a vertex of every face corner, so
            // only the other two show the vertices as stored.
            if (std::string(format) != "obj")
            {
                EXPECT_EQ(reading.vertices, 4 * quads);
            }
            for (int a = 0; a < 3; ++a)
            {
                EXPECT_NEAR(reading.low[a], low[a] * scale, 1e-4) << "axis " << a;
                EXPECT_NEAR(reading.high[a], high[a] * scale, 1e-4) << "axis " << a;
            }
            std::remove(out.c_str());
        }
    }
}

// The tool's .glb in the glTF library's loader: one primitive of POSITION,
// COLOR_0 and indices, four vertices and six indices a quad.
TEST(VxoMesh, GlbLoadsInTheGltfLibrary)
{
    const std::string out = testFile("tank.glb");
    for (const char* lit : {"", " --lit"})
    {
        SCOPED_TRACE(lit);
        const ToolRun run = runTool(std::string("./vxo mesh data/tank2.vxo ") + out + lit);
        ASSERT_EQ(run.status, 0) << run.err;
        const long long quads = numberAfter(run.out, out + ": ");
        ASSERT_GT(quads, 0) << run.out;
        tinygltf::TinyGLTF loader;
        tinygltf::Model model;
        std::string error, warning;
        ASSERT_TRUE(loader.LoadBinaryFromFile(&model, &error, &warning, out)) << error;
        ASSERT_EQ(model.meshes.size(), 1u);
        ASSERT_EQ(model.meshes[0].primitives.size(), 1u);
        const tinygltf::Primitive& primitive = model.meshes[0].primitives[0];
        std::set<std::string> names;
        for (const auto& attribute : primitive.attributes)
            names.insert(attribute.first);
        ASSERT_EQ(names, (std::set<std::string>{"COLOR_0", "POSITION"}));
        EXPECT_EQ(model.accessors.at(size_t(primitive.attributes.at("POSITION"))).count, size_t(4 * quads));
        EXPECT_EQ(model.accessors.at(size_t(primitive.attributes.at("COLOR_0"))).count, size_t(4 * quads));
        ASSERT_GE(primitive.indices, 0);
        EXPECT_EQ(model.accessors.at(size_t(primitive.indices)).count, size_t(6 * quads));
    }
}

// Lit, the quads are cut where the occlusion changes: more of them, over
// the same box, still read whole by the outside reader.
TEST(VxoMesh, LitMeshesHaveMoreQuadsInTheSameBox)
{
    const std::string flat = testFile("flat.ply"), lit = testFile("lit.ply");
    const ToolRun flatRun = runTool("./vxo mesh data/tank2.vxo " + flat);
    const ToolRun litRun = runTool("./vxo mesh data/tank2.vxo " + lit + " --lit");
    ASSERT_EQ(flatRun.status, 0) << flatRun.err;
    ASSERT_EQ(litRun.status, 0) << litRun.err;
    const long long flatQuads = numberAfter(flatRun.out, flat + ": ");
    const long long litQuads = numberAfter(litRun.out, lit + ": ");
    EXPECT_GT(litQuads, flatQuads);
    const OutsideReading a = readWithAssimp(flat), b = readWithAssimp(lit);
    EXPECT_EQ(b.faces, 2 * litQuads);
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_EQ(a.low[axis], b.low[axis]);
        EXPECT_EQ(a.high[axis], b.high[axis]);
    }
    EXPECT_NE(readWholeFile(flat), readWholeFile(lit));
}

// A .vox scene is meshed as import flattens it: the same bytes as the mesh
// of the imported VXO file.
TEST(VxoMesh, MeshesAVoxSceneAsImportFlattensIt)
{
    const std::string vox = testFile("scene.vox"), vxo = testFile("scene.vxo");
    writeBytes(vox, voxFile(150, joined({sizeChunk(3, 2, 4), voxelChunk({{0, 0, 0, 5}, {1, 0, 0, 5}, {2, 1, 3, 9},
                                                                          {0, 1, 1, 5}, {2, 0, 0, 200}})})));
    ASSERT_EQ(runTool("./vxo import " + vox + " " + vxo).status, 0);
    for (const char* format : {"obj", "ply", "glb"})
    {
        SCOPED_TRACE(format);
        const std::string fromVox = testFile(std::string("from_vox.") + format);
        const std::string fromVxo = testFile(std::string("from_vxo.") + format);
        const ToolRun run = runTool("./vxo mesh " + vox + " " + fromVox + " --lit");
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(runTool("./vxo mesh " + vxo + " " + fromVxo + " --lit").status, 0);
        EXPECT_FALSE(readWholeFile(fromVox).empty());
        EXPECT_EQ(readWholeFile(fromVox), readWholeFile(fromVxo));
        EXPECT_EQ(readWithAssimp(fromVox).faces, 2 * numberAfter(run.out, fromVox + ": "));
    }
}

// Input that holds no mesh, or cannot be read: status 1, one line naming
// it, nothing written.
TEST(VxoMesh, RefusesInputWithoutAMesh)
{
    const std::string folder = freshFolderForThisTest("mesh_input");
    const std::string empty = folder + "/empty.vxo", flat = folder + "/flat.vxo", junk = folder + "/junk.vxo";
    Bytes emptyVolume = {'V', 'X', 'O', 0, 4, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 9, 9, 9, 255};
    emptyVolume.resize(emptyVolume.size() + 4 * 3 * 2, 0);
    writeBytes(empty, emptyVolume);
    writeBytes(flat, {'V', 'X', 'O', 0, 4, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0});
    writeBytes(junk, {'n', 'o', 't', ' ', 'a', ' ', 'v', 'o', 'l', 'u', 'm', 'e'});
    const std::set<std::string> before = namesIn(folder);
    for (const std::string& in : {empty, flat, junk, folder + "/missing.vxo", folder})
        for (const char* format : {"obj", "ply", "glb"})
        {
            SCOPED_TRACE(in + " to " + format);
            expectOneLineNaming(runTool("./vxo mesh " + in + " " + folder + "/out." + format), in);
            EXPECT_EQ(namesIn(folder), before);
        }
    EXPECT_NE(runTool("./vxo mesh " + empty + " " + folder + "/out.ply").err.find("no solid cell"),
              std::string::npos);
}

// A name that says no format we write, or options out of place: wrong
// usage (status 2, the usage), nothing written.
TEST(VxoMesh, RefusesUnknownFormatsAndBadOptionsAsWrongUsage)
{
    const std::string folder = freshFolderForThisTest("mesh_usage");
    const std::string in = "data/tank2.vxo ";
    const std::string cases[] = {
        in + folder + "/out.stl",
        in + folder + "/out",
        in + folder + "/out.obj.bak",
        in + folder + "/out.",
        in + folder + "/obj",
        in + folder + "/out.glbx",
        in + folder + "/out.ply --scale 0",
        in + folder + "/out.ply --scale -1",
        in + folder + "/out.ply --scale 1x",
        in + folder + "/out.ply --scale",
        in + folder + "/out.ply --scale 1 --scale 2",
        in + folder + "/out.ply --lit --lit",
        in + folder + "/out.ply --shiny",
        "data/tank2.vxo",
    };
    for (const std::string& arguments : cases)
    {
        SCOPED_TRACE(arguments);
        const ToolRun run = runTool("./vxo mesh " + arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_NE(run.err.find("usage: vxo"), std::string::npos) << run.err;
        EXPECT_TRUE(namesIn(folder).empty());
    }
    // The extension in any case is the format.
    const ToolRun upper = runTool("./vxo mesh " + in + folder + "/OUT.PLY --scale 1e-2");
    EXPECT_EQ(upper.status, 0) << upper.err;
    EXPECT_EQ(readWholeFile(folder + "/OUT.PLY").substr(0, 4), "ply\n");
}

// Where a mesh may not go (a folder, a read-only file, a missing folder,
// the input itself by another name) stays as it was: status 1, one line.
// A regular file there is replaced whole.
TEST(VxoMesh, WritesOnlyWhereAFileMayBeReplaced)
{
    const std::string folder = freshFolderForThisTest("mesh_output");
    const std::string in = folder + "/in.vxo";
    fs::copy_file("data/tank2.vxo", in);
    fs::create_directory(folder + "/folder.obj");
    std::ofstream(folder + "/readonly.ply") << "kept";
    fs::permissions(folder + "/readonly.ply", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_symlink("in.vxo", folder + "/input.glb");
    const std::string inputBytes = readWholeFile(in);
    const std::set<std::string> before = namesIn(folder);
    for (const std::string& out : {folder + "/folder.obj", folder + "/readonly.ply", folder + "/no/such.glb",
                                   folder + "/input.glb"})
    {
        SCOPED_TRACE(out);
        expectOneLineNaming(runTool("./vxo mesh " + in + " " + out), out);
        EXPECT_EQ(namesIn(folder), before);
    }
    EXPECT_TRUE(fs::is_directory(folder + "/folder.obj"));
    EXPECT_EQ(readWholeFile(folder + "/readonly.ply"), "kept");
    EXPECT_EQ(readWholeFile(in), inputBytes);

    const std::string existing = folder + "/existing.ply";
    std::ofstream(existing) << "an older file, longer than nothing";
    const ToolRun run = runTool("./vxo mesh " + in + " " + existing);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readWithAssimp(existing).faces, 2 * numberAfter(run.out, existing + ": "));
}
