/*
 * Tells a volume file's format from its first bytes and decodes it into a PlainVolume through the
 * matching reader. readVolumeFile loads the whole file first; checkVolumeFile can answer for a VXO
 * file from its header and length, and falls back on readVolumeFile otherwise. Neither applies the
 * limits for models and maps: a caller passes the volume it got to modelSizeRefusal or
 * mapSizeRefusal. Failures come back as a one-line reason.
 */
#include "app/VolumeFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "formats/HeightmapImage.h"
#include "formats/VoxFile.h"
#include "voxel/DataFile.h"
#include "voxel/VxoFile.h"

using namespace irr;

namespace {

const u8 kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool startsWith(const u8* bytes, size_t size, const void* prefix, size_t length)
{
    // The length is tested first, so that memcmp does not run past the end of a short file's
    // bytes.
    return size >= length && std::memcmp(bytes, prefix, length) == 0;
}

bool decodeVxoVolume(const u8* bytes, size_t size, PlainVolume& volume, std::string& error)
{
    const VxoDecoded decoded = decodeVxo(bytes, size);
    // A header that passes its check can still be followed by too few bytes, so both outcomes are
    // asked for a message; an empty one means the volume is whole.
    error = decoded.check ? describeVxoShortfall(decoded)
                          : describeVxoFault(decoded.check.fault, decoded.header, size);
    if (!error.empty())
        return false;
    volume = decoded.volume();
    return true;
}

bool decodeVoxVolume(const u8* bytes, size_t size, PlainVolume& volume, std::string& error)
{
    VoxFile file;
    VoxGrid grid;
    // flattenVox works on the parsed file, so it runs only once parseVox has succeeded; whichever
    // fails leaves its reason in error.
    if (!parseVox(bytes, size, file, error) || !flattenVox(file, grid, error))
        return false;
    volume = voxGridToVolume(file, grid);
    return true;
}

// The engine's PNG loader needs a driver and a file system; a null device
// that logs nothing gives both, with or without a window open.
bool decodeHeightmapVolume(const u8* bytes, size_t size, const char* name, s32 height,
                           PlainVolume& volume, std::string& error)
{
    SIrrlichtCreationParameters params;
    params.DriverType = video::EDT_NULL;
    params.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(params);
    if (!device)
    {
        error = "cannot create the engine's null device to read the picture";
        return false;
    }
    RgbImage heights;
    const bool decoded = decodeImage(device->getVideoDriver(), device->getFileSystem(), bytes, size,
                                     name, heights, error);
    // Dropped before the result is looked at, so that a failed decode releases the device too.
    // heights is still used after this and must not point into anything the device owns.
    device->drop();
    return decoded && buildHeightmapTerrain(heights, nullptr, height, volume, error);
}

} // namespace

VolumeFileKind volumeFileKindOf(const u8* bytes, size_t size)
{
    if (startsWith(bytes, size, "VXO", 3))
        return VolumeFileKind::Vxo;
    if (startsWith(bytes, size, "VOX ", 4))
        return VolumeFileKind::Vox;
    if (startsWith(bytes, size, kPngSignature, sizeof kPngSignature))
        return VolumeFileKind::Png;
    return VolumeFileKind::Unknown;
}

bool decodeVolumeFile(const u8* bytes, size_t size, const char* name, s32 imageHeight,
                      PlainVolume& volume, std::string& error)
{
    switch (volumeFileKindOf(bytes, size))
    {
    case VolumeFileKind::Vxo:
        return decodeVxoVolume(bytes, size, volume, error);
    case VolumeFileKind::Vox:
        return decodeVoxVolume(bytes, size, volume, error);
    case VolumeFileKind::Png:
        return decodeHeightmapVolume(bytes, size, name, imageHeight, volume, error);
    case VolumeFileKind::Unknown:
        break;
    }
    // Unknown also covers a file too short for its signature: the two bytes VX get the second
    // message, no bytes at all the first.
    error = size == 0 ? "the file is empty" : "neither a VXO, a .vox nor a PNG file";
    return false;
}

bool readRegularFileBytes(const std::string& path, std::vector<u8>& bytes, std::string& error)
{
    DataFileKind kind = DataFileKind::Missing;
    // Cleared so that a value left by an earlier call is not given as the reason this file did not
    // open.
    errno = 0;
    FILE* stream = openRegularFile(path.c_str(), &kind);
    if (!stream)
    {
        error = kind == DataFileKind::NotRegular ? "not a regular file"
                                                 : (errno ? std::strerror(errno) : "cannot open the file");
        return false;
    }
    bytes.clear();
    u8 buffer[1 << 16];
    size_t got = 0;
    bool tooLarge = false;
    while (!tooLarge && (got = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
    {
        // Tested before the block is added, so bytes does not grow past the limit; a file of
        // exactly kVolumeFileMaxBytes is still accepted.
        tooLarge = bytes.size() + got > kVolumeFileMaxBytes;
        if (!tooLarge)
            bytes.insert(bytes.end(), buffer, buffer + got);
    }
    // fread gives 0 at the end of the file and on an error alike; ferror tells them apart, and has
    // to be asked while the stream is open.
    const bool failed = std::ferror(stream) != 0;
    std::fclose(stream);
    // The shift by 20 turns bytes into MiB: 1 << 30 is reported as 1024 MiB.
    if (tooLarge)
        error = "larger than " + std::to_string(kVolumeFileMaxBytes >> 20) + " MiB";
    else if (failed)
        error = "cannot read the file";
    return !tooLarge && !failed;
}

bool readVolumeFile(const std::string& path, s32 imageHeight, PlainVolume& volume, std::string& error)
{
    std::vector<u8> bytes;
    return readRegularFileBytes(path, bytes, error) &&
           decodeVolumeFile(bytes.data(), bytes.size(), path.c_str(), imageHeight, volume, error);
}

bool checkVolumeFile(const std::string& path, s32 imageHeight, PlainVolume& sizes, std::string& error)
{
    DataFileKind kind = DataFileKind::Missing;
    errno = 0;
    FILE* stream = openRegularFile(path.c_str(), &kind);
    // readVolumeFile tries the path again and words the reason, so that both functions report a
    // failed opening alike.
    if (!stream)
        return readVolumeFile(path, imageHeight, sizes, error);
    u8 head[kVxoHeaderBytes];
    const size_t headSize = std::fread(head, 1, sizeof head, stream);
    const bool seeked = std::fseek(stream, 0, SEEK_END) == 0;
    // The position at the end is the file's length, found without reading the cells. -1 stands for
    // a length that could not be had and sends the file to the full read below.
    const long length = seeked ? std::ftell(stream) : -1;
    std::fclose(stream);
    if (volumeFileKindOf(head, headSize) != VolumeFileKind::Vxo || length < 0)
        return readVolumeFile(path, imageHeight, sizes, error);

    VxoHeader header;
    const VxoHeaderCheck check = readVxoHeader(head, headSize, header);
    if (!check)
    {
        error = describeVxoFault(check.fault, header, size_t(length));
        return false;
    }
    // Only a file shorter than its header announces is refused here; extra bytes at the end pass.
    const size_t whole = vxoFileBytes(header);
    if (size_t(length) < whole)
    {
        error = "the file holds " + std::to_string(length) + " of the " + std::to_string(whole) +
                " bytes its header announces";
        return false;
    }
    // A fresh volume drops whatever sizes held before. On this path only the three sides are
    // filled in, so the caller must not use the result as a volume with cells.
    sizes = PlainVolume();
    sizes.sizeX = header.sizeX;
    sizes.sizeY = header.sizeY;
    sizes.sizeZ = header.sizeZ;
    return true;
}

namespace {

std::string sizesOf(const PlainVolume& volume)
{
    return std::to_string(volume.sizeX) + " by " + std::to_string(volume.sizeY) + " by " +
           std::to_string(volume.sizeZ) + " cells (x, y up, z)";
}

} // namespace

std::string modelSizeRefusal(const PlainVolume& volume)
{
    // Sides of 1 and 256 pass, 0 and 257 are refused. The first bad side ends the loop, but the
    // message gives all three.
    const s32 sides[3] = {volume.sizeX, volume.sizeY, volume.sizeZ};
    for (s32 side : sides)
        if (side < 1 || side > kModelMaxSide)
            return "a model of " + sizesOf(volume) + ": a model is 1 to " +
                   std::to_string(kModelMaxSide) + " cells on every side";
    return {};
}

std::string mapSizeRefusal(const PlainVolume& volume)
{
    // Height has its own range: 4096 by 256 by 16 is accepted, while 16 by 257 by 16 is refused
    // for y alone.
    const bool across = volume.sizeX >= kMapMinSide && volume.sizeX <= kMapMaxSide &&
                        volume.sizeZ >= kMapMinSide && volume.sizeZ <= kMapMaxSide;
    const bool high = volume.sizeY >= 1 && volume.sizeY <= kMapMaxHeight;
    if (across && high)
        return {};
    return "a map of " + sizesOf(volume) + ": a map is " + std::to_string(kMapMinSide) + " to " +
           std::to_string(kMapMaxSide) + " cells along x and z and 1 to " +
           std::to_string(kMapMaxHeight) + " high";
}
