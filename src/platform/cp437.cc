// Stand-in until this module is written; replace the whole file.
#include "platform/cp437.h"
namespace zv {
const char* Cp437Glyph(unsigned char) { return " "; }
int Cp437FromUnicode(char32_t c) { return c < 128 ? static_cast<int>(c) : -1; }
std::string Utf8ToCp437(std::string_view s) { return std::string(s); }
std::string Cp437ToUtf8(std::string_view s) { return std::string(s); }
}  // namespace zv
