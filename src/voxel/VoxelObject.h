#pragma once
// A voxel volume with the cube mesh built from it, the settings for
// building that mesh and the material for drawing it.
//
// Cell (x, y, z) is byte x + sizeX * (z + sizeZ * y): x fastest, then z,
// then y (horizontal layers, lowest first). Value 0 is empty; value v is
// drawn in palette[v - 1].

#include <cstdio>
#include <irrlicht.h>

#include "voxel/CubeMesh.h"
#include "volume/PlainVolume.h"

class VoxelObject : public CubeMeshBuffer
{
public:
    VoxelObject();
    virtual ~VoxelObject();
    VoxelObject(const VoxelObject&) = delete;            // owns its arrays
    VoxelObject& operator=(const VoxelObject&) = delete;

    // Builds the mesh if it is empty and draws it in the current transform.
    // A cell value with no palette entry is drawn opaque white. A volume
    // whose mesh came out empty is not meshed again until it changes
    // (allocateVolume, loadVXO, markVolumeChanged).
    virtual void render(irr::video::IVideoDriver* driver, irr::core::aabbox3df viewBox);

    // Builds the mesh from the cells when it is empty, as render does
    // before it draws.
    void buildMesh();

    // Draws the object turned by rotation (degrees) and moved to position,
    // when position lies inside viewBox; the world transform is restored.
    virtual void drawAt(irr::video::IVideoDriver* driver, irr::core::vector3df position,
                        irr::core::vector3df rotation, irr::core::aabbox3df viewBox);

    // Replaces the volume by an empty one (cells 0, both palettes white) and
    // empties the mesh. The sizes are stored as given; a negative one gets
    // no cells (and a negative palette size no colours) allocated.
    void allocateVolume(irr::s32 sizeX, irr::s32 sizeY, irr::s32 sizeZ, irr::s32 paletteSize);

    // Empties the mesh so that the next render builds it from the cells
    // again: for a caller that wrote into cells.
    void markVolumeChanged();

    // Reads a VXO file from an open stream and closes it. False, with the
    // line "not a VXO file", when the stream holds no acceptable volume; the
    // object is then left as it was. A file that ends before its palette or
    // cells are complete loads with what is missing read as zero bytes, and
    // one line on standard error naming it (name) says how many bytes were
    // missing.
    bool loadVXO(FILE* stream, const char* name = "a VXO stream");

    // Replaces the volume by a copy of stored, whose colours are as a VXO
    // file stores them: they are lightened as loadVXO lightens a file's.
    void setVolume(const PlainVolume& stored);

    // The cell's value; 0 when there are no cells. Bounds are the caller's.
    irr::u32 getVoxel(irr::s32 x, irr::s32 y, irr::s32 z) const
    {
        return cells ? cells[x + sizeX * (z + sizeZ * y)] : 0;
    }

    // The allocation the cells lie in, for a keeper that takes them away
    // and gives them back: delete[] block; the cells start at cells.
    struct CellBlock
    {
        irr::u8* block = nullptr;
        irr::u8* cells = nullptr;
    };
    // Hands the cells over to the caller; the object is left without cells
    // (cells null) but keeps its sizes and palette.
    CellBlock releaseCells();
    // Takes held (from releaseCells, or new[] with the cells at its start)
    // as cells of the given sizes in place of the cells held, which are
    // freed; the palette stays.
    void adoptCells(CellBlock held, irr::s32 sizeX, irr::s32 sizeY, irr::s32 sizeZ);

    irr::u8* cells;               // sizeX * sizeY * sizeZ bytes, or null
    irr::s32 sizeX;               // cells along x
    irr::s32 sizeY;               // cells along y, the up axis
    irr::s32 sizeZ;               // cells along z
    irr::video::SColor* palette;  // paletteSize colours, or null
    irr::s32 paletteSize;
    // The same entries as stored in the file, before palette's lightening:
    // the colours lit faces are drawn in.
    irr::video::SColor* storedPalette;

    // The colours the builder's faces take: the stored ones when it lights
    // them, else palette.
    const irr::video::SColor* meshPalette() const { return builder.lit ? storedPalette : palette; }

    CubeMeshBuilder builder;      // settings for building the mesh
    irr::video::SMaterial material;

private:
    // Frees the arrays, empties the mesh, stores the sizes, takes over
    // newBlock (from new[]) whose cells start at newCells, and allocates a
    // palette whose colours are not yet set.
    void replaceVolume(irr::s32 sizeX, irr::s32 sizeY, irr::s32 sizeZ, irr::s32 paletteSize,
                       irr::u8* newBlock, irr::u8* newCells);

    irr::u8* cellBlock;           // the allocation cells lie in: a loaded file's bytes
    bool meshedEmpty;             // the mesh was built from these cells and has no faces
};
