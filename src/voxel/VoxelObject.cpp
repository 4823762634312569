#include "voxel/VoxelObject.h"
#include "voxel/VxoFile.h"
#include "voxel/DataFile.h"
#include "memory/LargePages.h"

#include <cstring>
#include <vector>

using namespace irr;

VoxelObject::VoxelObject()
    : cells(nullptr), sizeX(0), sizeY(0), sizeZ(0), palette(nullptr), paletteSize(0),
      storedPalette(nullptr), cellBlock(nullptr), meshedEmpty(false)
{
    material.Lighting = false;
    material.BackfaceCulling = false;
    material.GouraudShading = true;
    material.Wireframe = false;
    material.AntiAliasing = video::EAAM_FULL_BASIC;
    // Models, the text and the terrain's backdrop are meshed once per load.
    setHardwareMappingHint(scene::EHM_STATIC);
}

VoxelObject::~VoxelObject()
{
    delete[] cellBlock;
    delete[] palette;
    delete[] storedPalette;
}

namespace {

// The cells the sizes describe. A negative size describes no cell at all:
// nothing is allocated for it rather than a wrapped-around count.
size_t cellCountOf(s32 sizeX, s32 sizeY, s32 sizeZ)
{
    const bool someCells = sizeX > 0 && sizeY > 0 && sizeZ > 0;
    return someCells ? size_t(sizeX) * size_t(sizeY) * size_t(sizeZ) : 0;
}

} // namespace

void VoxelObject::allocateVolume(s32 newSizeX, s32 newSizeY, s32 newSizeZ, s32 newPaletteSize)
{
    const size_t cellCount = cellCountOf(newSizeX, newSizeY, newSizeZ);
    u8* fresh = new u8[cellCount];
    adviseLargePages(fresh, cellCount);
    std::memset(fresh, 0, cellCount);
    replaceVolume(newSizeX, newSizeY, newSizeZ, newPaletteSize, fresh, fresh);
    for (s32 i = 0; i < paletteSize; ++i)
        palette[i] = storedPalette[i] = video::SColor(0xFFFFFFFF);
}

VoxelObject::CellBlock VoxelObject::releaseCells()
{
    CellBlock held;
    held.block = cellBlock;
    held.cells = cells;
    cellBlock = nullptr;
    cells = nullptr;
    markVolumeChanged();
    return held;
}

void VoxelObject::adoptCells(CellBlock held, s32 newSizeX, s32 newSizeY, s32 newSizeZ)
{
    if (held.block != cellBlock)
        delete[] cellBlock;
    cellBlock = held.block;
    cells = held.cells;
    sizeX = newSizeX;
    sizeY = newSizeY;
    sizeZ = newSizeZ;
    markVolumeChanged();
}

void VoxelObject::replaceVolume(s32 newSizeX, s32 newSizeY, s32 newSizeZ, s32 newPaletteSize,
                                u8* newBlock, u8* newCells)
{
    delete[] cellBlock;
    delete[] palette;
    delete[] storedPalette;
    markVolumeChanged();
    cellBlock = newBlock;
    cells = newCells;
    sizeX = newSizeX;
    sizeY = newSizeY;
    sizeZ = newSizeZ;
    paletteSize = newPaletteSize;
    palette = new video::SColor[paletteSize > 0 ? size_t(paletteSize) : 0];
    storedPalette = new video::SColor[paletteSize > 0 ? size_t(paletteSize) : 0];
}

void VoxelObject::markVolumeChanged()
{
    clear();
    meshedEmpty = false;
}

bool VoxelObject::loadVXO(FILE* stream, const char* name)
{
    // The header first: a refused file leaves the object as it was, and an
    // accepted one replaces the volume whatever follows. So the old arrays
    // are given back before the rest is read, and a reload reads into the
    // memory they held (fresh memory costs a page fault per 4 KiB).
    u8 head[kVxoHeaderBytes];
    const size_t headSize = std::fread(head, 1, sizeof head, stream);
    VxoHeader header;
    if (!readVxoHeader(head, headSize, header))
    {
        std::fclose(stream);
        printMessageLine("not a VXO file");
        return false;
    }
    replaceVolume(0, 0, 0, 0, nullptr, nullptr);
    // No more than the header announces is read: bytes after the cells are
    // not the volume's. A read that fails part way leaves what came before
    // it, as a file that ends there would. The cells stay where they were
    // read, on an aligned boundary, and become the volume's: no copy.
    const size_t cellsAt = kVxoHeaderBytes + size_t(header.paletteSize) * 4;
    StreamBytes file = readStreamBytes(stream, head, headSize, vxoFileBytes(header), cellsAt);
    std::fclose(stream);
    const VxoDecoded decoded = decodeVxo(file.bytes, file.size);
    if (decoded.missingBytes() > 0)
    {
        std::fprintf(stderr, "tessara: %s: %s; the %zu missing bytes read as 0\n", name,
                     describeVxoShortfall(decoded).c_str(), decoded.missingBytes());
        std::fflush(stderr);
    }
    // A file that ends inside its palette holds no cells, so the cells it
    // holds always start at cellsAt.
    u8* const fileCells = file.bytes + cellsAt;
    std::memset(fileCells + decoded.cellBytesHeld, 0, decoded.cellBytes - decoded.cellBytesHeld);
    replaceVolume(header.sizeX, header.sizeY, header.sizeZ, header.paletteSize, file.block.release(),
                  fileCells);
    for (s32 i = 0; i < paletteSize; ++i)
    {
        storedPalette[i] = decoded.storedColour(size_t(i));
        palette[i] = vxoShownColor(storedPalette[i]);
    }
    return true;
}

void VoxelObject::setVolume(const PlainVolume& stored)
{
    const size_t cellCount = cellCountOf(stored.sizeX, stored.sizeY, stored.sizeZ);
    const bool whole = stored.cells.size() == cellCount;
    u8* copy = new u8[cellCount];
    adviseLargePages(copy, cellCount);
    if (whole && cellCount > 0)
        std::memcpy(copy, stored.cells.data(), cellCount);
    else
        std::memset(copy, 0, cellCount);
    replaceVolume(stored.sizeX, stored.sizeY, stored.sizeZ, s32(stored.palette.size()), copy, copy);
    for (s32 i = 0; i < paletteSize; ++i)
    {
        storedPalette[i] = stored.palette[size_t(i)];
        palette[i] = vxoShownColor(storedPalette[i]);
    }
}

void VoxelObject::buildMesh()
{
    if (primitiveCount > 0 || meshedEmpty)
        return;
    const core::vector3di size(sizeX, sizeY, sizeZ);
    builder.addVolume(core::vector3df(0, 0, 0), core::vector3df(0, 0, 0), size, size,
                      cells, meshPalette(), *this,
                      FACE_TOP | FACE_FRONT | FACE_BACK | FACE_LEFT | FACE_RIGHT, paletteSize);
    meshedEmpty = primitiveCount == 0;
}

void VoxelObject::render(video::IVideoDriver* driver, core::aabbox3df /*viewBox*/)
{
    buildMesh();
    if (primitiveCount == 0)
        return;
    driver->setMaterial(material);
    draw(driver);
}

void VoxelObject::drawAt(video::IVideoDriver* driver, core::vector3df position,
                         core::vector3df rotation, core::aabbox3df viewBox)
{
    if (!viewBox.isPointInside(position))
        return;
    const core::matrix4 saved = driver->getTransform(video::ETS_WORLD);
    core::matrix4 translation, turn;
    translation.setTranslation(position);
    turn.setRotationRadians(rotation * core::DEGTORAD);
    driver->setTransform(video::ETS_WORLD, translation * turn);
    render(driver, viewBox);
    driver->setTransform(video::ETS_WORLD, saved);
}
