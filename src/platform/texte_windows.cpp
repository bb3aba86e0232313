/*
 * Converts between UTF-8 and UTF-16 with the Windows API in two passes: the first call, with no
 * buffer, returns the length needed and the second fills a string of exactly that length. Lengths
 * are passed explicitly, so no terminating null is counted or stored, and an empty input or a
 * failed size query gives an empty string.
 */
#include "platform/texte_windows.hpp"

#ifdef _WIN32
#include <windows.h>

namespace lumivane::plateforme {

std::wstring versUtf16(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring large(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), large.data(), n);
    return large;
}

std::string versUtf8(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0, nullptr, nullptr);
    std::string etroit(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) {
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), etroit.data(), n, nullptr, nullptr);
    }
    return etroit;
}

}  // namespace lumivane::plateforme
#endif
