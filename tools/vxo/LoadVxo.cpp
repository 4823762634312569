/*
 * Brings voxel files into memory for the other commands. readWholeFile supplies the bytes,
 * decodeVxo turns VXO bytes into a volume, and loadVolume looks at the first bytes to choose
 * between that and the .vox parser. The decoding functions assign the caller's volume only after
 * every step has succeeded, so on failure it keeps its former contents.
 */
#include "VxoTool.h"

#include <cstdio>

#include "formats/VoxFile.h"
#include "voxel/VxoFile.h"

using namespace irr;

bool readWholeFile(const char* path, std::vector<u8>& bytes, std::string& error)
{
    FILE* file = std::fopen(path, "rb");
    if (!file)
    {
        error = "cannot open the file";
        return false;
    }
    bytes.clear();
    u8 buffer[1 << 16];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    // fread returns 0 both at the end and on an error; ferror tells them apart and must be asked
    // before fclose ends the stream.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        error = "cannot read the file";
    return !failed;
}

bool loadVxo(const char* path, PlainVolume& volume, std::string& error)
{
    std::vector<u8> bytes;
    return readWholeFile(path, bytes, error) && decodeVxo(bytes, volume, error);
}

bool decodeVxo(const std::vector<u8>& bytes, PlainVolume& volume, std::string& error)
{
    const VxoDecoded decoded = ::decodeVxo(bytes.data(), bytes.size());
    // An empty text means success. Even a decode that passes its check is refused when
    // describeVxoShortfall has something to report.
    error = decoded.check ? describeVxoShortfall(decoded)
                          : describeVxoFault(decoded.check.fault, decoded.header, bytes.size());
    if (!error.empty())
        return false;
    volume = decoded.volume();
    return true;
}

bool loadVolume(const char* path, PlainVolume& volume, std::string& error)
{
    std::vector<u8> bytes;
    if (!readWholeFile(path, bytes, error))
        return false;
    const bool vox = bytes.size() >= 4 && bytes[0] == 'V' && bytes[1] == 'O' && bytes[2] == 'X' && bytes[3] == ' ';
    if (!vox)
        return decodeVxo(bytes, volume, error);
    VoxFile file;
    VoxGrid grid;
    if (!parseVox(bytes.data(), bytes.size(), file, error) || !flattenVox(file, grid, error))
        return false;
    volume = voxGridToVolume(file, grid);
    return true;
}
