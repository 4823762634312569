#include "voxel/VoxelObject.h"
#include "voxel/VxoFile.h"
#include "voxel/DataFile.h"
#include "memory/LargePages.h"

#include <cstring>

using namespace irr;

VoxelObject::VoxelObject()
    : cells(nullptr), sizeX(0), sizeY(0), sizeZ(0), palette(nullptr), paletteSize(0),
      meshedEmpty(false)
{
    material.Lighting = false;
    material.BackfaceCulling = false;
    material.GouraudShading = true;
    material.Wireframe = false;
    material.AntiAliasing = video::EAAM_FULL_BASIC;
}

VoxelObject::~VoxelObject()
{
    delete[] cells;
    delete[] palette;
}

void VoxelObject::allocateVolume(s32 newSizeX, s32 newSizeY, s32 newSizeZ, s32 newPaletteSize)
{
    delete[] cells;
    delete[] palette;
    cells = nullptr;
    palette = nullptr;
    markVolumeChanged();
    sizeX = newSizeX;
    sizeY = newSizeY;
    sizeZ = newSizeZ;
    paletteSize = newPaletteSize;
    // A negative size describes no cell at all: nothing is allocated for it
    // rather than a wrapped-around count.
    const bool someCells = sizeX > 0 && sizeY > 0 && sizeZ > 0;
    const size_t cellCount = someCells ? size_t(sizeX) * size_t(sizeY) * size_t(sizeZ) : 0;
    cells = new u8[cellCount];
    adviseLargePages(cells, cellCount);
    std::memset(cells, 0, cellCount);
    const size_t colourCount = paletteSize > 0 ? size_t(paletteSize) : 0;
    palette = new video::SColor[colourCount];
    for (size_t i = 0; i < colourCount; ++i)
        palette[i] = video::SColor(0xFFFFFFFF);
}

void VoxelObject::markVolumeChanged()
{
    clear();
    meshedEmpty = false;
}

bool VoxelObject::loadVXO(FILE* stream)
{
    VxoHeader header;
    if (!readVxoHeader(stream, header))
    {
        std::fclose(stream);
        printMessageLine("not a VXO file");
        return false;
    }
    allocateVolume(header.sizeX, header.sizeY, header.sizeZ, header.paletteSize);
    readVxoPalette(stream, palette, paletteSize);
    readVxoCells(stream, cells, size_t(sizeX) * size_t(sizeY) * size_t(sizeZ));
    std::fclose(stream);
    return true;
}

void VoxelObject::render(video::IVideoDriver* driver, core::aabbox3df /*viewBox*/)
{
    if (primitiveCount == 0 && !meshedEmpty)
    {
        const core::vector3di size(sizeX, sizeY, sizeZ);
        builder.addVolume(core::vector3df(0, 0, 0), core::vector3df(0, 0, 0), size, size,
                          cells, palette, *this,
                          FACE_TOP | FACE_FRONT | FACE_BACK | FACE_LEFT | FACE_RIGHT, paletteSize);
        meshedEmpty = primitiveCount == 0;
    }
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
