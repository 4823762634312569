/*
 * Runs the engine's image writer against a byte vector: encodeImage hands it a write file whose
 * writes and seeks move a position over the caller's vector. The file object holds only a
 * reference to that vector, so the vector must outlive it.
 */
#include "output/ImageBytes.h"

#include <cstring>

using namespace irr;

namespace {

// A file the engine writes into a growing buffer.
class MemoryWriteFile : public io::IWriteFile
{
public:
    MemoryWriteFile(const char* fileName, std::vector<u8>& bytes) : name_(fileName), bytes_(bytes) {}

    s32 write(const void* buffer, u32 sizeToWrite) override
    {
        // Grows only past the end: a write after a seek back overwrites in place, and one after a
        // seek beyond the end leaves zeros in the gap.
        if (position_ + sizeToWrite > bytes_.size())
            bytes_.resize(position_ + sizeToWrite);
        if (sizeToWrite > 0)
            std::memcpy(bytes_.data() + position_, buffer, sizeToWrite);
        position_ += sizeToWrite;
        return s32(sizeToWrite);
    }

    bool seek(long finalPos, bool relativeMovement) override
    {
        const long target = relativeMovement ? long(position_) + finalPos : finalPos;
        if (target < 0)
            return false;
        position_ = size_t(target);
        return true;
    }

    long getPos() const override { return long(position_); }
    const io::path& getFileName() const override { return name_; }

private:
    io::path name_;
    std::vector<u8>& bytes_;
    size_t position_ = 0;
};

} // namespace

bool encodeImage(video::IVideoDriver* driver, video::IImage* image, const char* fileName,
                 std::vector<u8>& bytes)
{
    bytes.clear();
    MemoryWriteFile* file = new MemoryWriteFile(fileName, bytes);
    const bool encoded = driver->writeImageToFile(image, file);
    // The object is reference counted and starts with one reference; dropping it takes the place
    // of delete.
    file->drop();
    return encoded && !bytes.empty();
}
