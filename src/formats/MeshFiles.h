#pragma once
// Triangle meshes with a colour per vertex, written in the common exchange
// formats. Each encoder makes the whole file in memory; the caller writes
// it out (output/OutputFile.h). Positions are written as given: the mesh's
// frame and winding are the caller's (the formats expect y up,
// right-handed, counter-clockwise faces). A mesh with no triangle is
// refused: glTF allows no empty accessor, and an empty file helps nobody.

#include <string>
#include <vector>
#include <irrlicht.h>

#include "volume/MeshArrays.h"

// Wavefront OBJ, as text: "v x y z r g b" with the colour in 0 to 1 (the
// widely read vertex-colour extension; alpha is left out), then
// "f a b c" per triangle. No material file.
bool encodeObj(const MeshArrays& mesh, std::vector<irr::u8>& bytes, std::string& error);

// PLY, binary little-endian: float x, y, z and uchar red, green, blue,
// alpha per vertex, a list of three uint indices per face.
bool encodePly(const MeshArrays& mesh, std::vector<irr::u8>& bytes, std::string& error);

// Binary glTF 2.0 (.glb): one mesh of one triangle primitive with the
// attributes POSITION (float) and COLOR_0 (normalized unsigned bytes, RGBA)
// and 32-bit indices, in one node of one scene.
bool encodeGlb(const MeshArrays& mesh, std::vector<irr::u8>& bytes, std::string& error);
