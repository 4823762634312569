#include "VxoTool.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Only the characters of the number itself: strtol and strtod would also
// take leading spaces, a plus sign and (strtod) hexadecimal and words.
bool onlyCharactersOf(const char* text, const char* allowed)
{
    return *text != '\0' && std::strspn(text, allowed) == std::strlen(text);
}

} // namespace

bool parseWholeNumber(const char* text, long low, long high, long& value)
{
    if (!onlyCharactersOf(text, "0123456789"))
        return false;
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE || parsed < low || parsed > high)
        return false;
    value = parsed;
    return true;
}

bool parseReal(const char* text, double low, double high, double& value)
{
    // A sign may only open the number or its exponent; strtod checks the rest.
    if (!onlyCharactersOf(text, "0123456789.eE-+") || text[0] == '+')
        return false;
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text, &end);
    if (end == text || *end != '\0' || errno == ERANGE || !std::isfinite(parsed) || parsed < low ||
        parsed > high)
        return false;
    value = parsed;
    return true;
}
