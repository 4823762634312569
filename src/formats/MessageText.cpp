/*
 * Builds a one-line quotation from raw bytes; the string overload passes on its data and size, so
 * embedded zeros count too.
 */
#include "formats/MessageText.h"

std::string quotedForMessage(const char* bytes, size_t size)
{
    const size_t shown = size < kMessageTextLimit ? size : kMessageTextLimit;
    std::string s = "\"";
    for (size_t i = 0; i < shown; ++i)
    {
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        s += byte >= 32 && byte < 127 ? char(byte) : '?';
    }
    s += "\"";
    // 50 bytes give 40 in quotes, then "... (50 bytes)"; exactly 40 stay whole.
    if (shown < size)
        s += "... (" + std::to_string(size) + " bytes)";
    return s;
}

std::string quotedForMessage(const std::string& text)
{
    return quotedForMessage(text.data(), text.size());
}
