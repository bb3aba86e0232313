#pragma once
// UTF-8 (the host's texts) to and from UTF-16 (the Windows API's texts).
#ifdef _WIN32
#include <string>
#include <string_view>

namespace lumivane::plateforme {

// Invalid sequences become U+FFFD.
std::wstring versUtf16(std::string_view utf8);
std::string versUtf8(std::wstring_view utf16);

}  // namespace lumivane::plateforme
#endif
