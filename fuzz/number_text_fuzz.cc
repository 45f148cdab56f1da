// Numbers held as text. ReadNumber: blanks in front and anything after the
// number change nothing, a sign negates. NumberText: the form the files use
// (a blank or "-", digits, at most one point, no exponent, no trailing zero,
// no "0" before the point), and a figure of up to seven significant digits
// reads back as the same float, or as the whole number of hundredths that it
// lies within 1/2048 of.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "files/text.h"
#include "fuzz_support.h"

namespace zv::fuzz {
namespace {

bool Same(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0 || (a == 0 && b == 0); }

std::string FloatText(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.9g", value);
  return buffer;
}

void CheckReadNumber(const std::string& text) {
  const float value = ReadNumber(text);
  FUZZ_CHECK(!std::isnan(value), Show(text));
  if (text.size() <= 38) FUZZ_CHECK(std::isfinite(value), Show(text) + " read " + FloatText(value));
  FUZZ_CHECK(Same(ReadNumber("  " + text), value), Show(text));
  // "A" never belongs to a number, so reading stops there at the latest.
  const size_t cut = text.size() / 2;
  FUZZ_CHECK(Same(ReadNumber(text.substr(0, cut) + "A" + text.substr(cut)),
                  ReadNumber(text.substr(0, cut) + "A")),
             Show(text));
  const char first = text.empty() ? ' ' : text[0];
  if ((first >= '0' && first <= '9') || first == '.') {
    FUZZ_CHECK(Same(ReadNumber("-" + text), -value), Show(text));
    FUZZ_CHECK(Same(ReadNumber("+" + text), value), Show(text));
  } else if (first != ' ' && first != '-' && first != '+') {
    FUZZ_CHECK(value == 0, Show(text) + " read " + FloatText(value));
  }
}

// The form of every NumberText, whatever the value.
void CheckForm(double value) {
  const std::string text = NumberText(value);
  // Built only when a check fails.
  const auto where = [&] { return FloatText(value) + " wrote " + Show(text); };
  FUZZ_CHECK(text.size() >= 2 && (text[0] == ' ' || text[0] == '-'), where());
  FUZZ_CHECK(NumberDigits(value) == (text[0] == ' ' ? text.substr(1) : text), where());
  const std::string digits = text.substr(1);
  FUZZ_CHECK(digits.find_first_not_of("0123456789.") == std::string::npos, where());
  const size_t point = digits.find('.');
  FUZZ_CHECK(point == std::string::npos || digits.find('.', point + 1) == std::string::npos,
             where());
  if (point != std::string::npos) {
    FUZZ_CHECK(digits.back() != '0' && digits.back() != '.', where());  // no trailing zero
  }
  FUZZ_CHECK(digits == "0" || digits[0] != '0', where());  // " .5", not " 0.5"
  if (value == 0) FUZZ_CHECK(text == " 0", where());
  // A value that comes out as 0 (noise around it) is " 0", never "-0".
  if (std::isfinite(value) && value != 0 && text != " 0") {
    FUZZ_CHECK((text[0] == '-') == (value < 0), where());
  }
  const double size = std::fabs(value);
  if (size > 1e-30 && size < 1e30) {
    const double back = ReadNumber(text);
    // Seven significant digits, or the hundredths a value below 10000 lies
    // within 1/2048 of.
    const double allowed = std::max(1e-6 * size, size < 10000 ? 1.0 / 2048 : 0.0);
    FUZZ_CHECK(std::fabs(back - value) <= allowed, where() + " reads " + FloatText(back));
  }
}

// A figure as the files hold them: up to seven significant digits, a point
// anywhere among or around them, and a sign.
void CheckReadBack(FuzzInput& in) {
  std::string digits;
  const int count = in.Int(1, 7);
  for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + in.Int(0, 9));
  const int point = in.Int(-12, 19);  // where the point goes, from the left end
  std::string text;
  if (point <= 0) {
    text = "." + std::string(static_cast<size_t>(-point), '0') + digits;
  } else if (static_cast<size_t>(point) >= digits.size()) {
    text = digits + std::string(static_cast<size_t>(point) - digits.size(), '0');
  } else {
    const size_t at = static_cast<size_t>(point);
    text = digits.substr(0, at) + "." + digits.substr(at);
  }
  if (in.Bool()) text = "-" + text;
  const float value = ReadNumber(text);
  const std::string written = NumberText(value);
  // Either the same float, or the whole number of hundredths the value lies
  // within 1/2048 of (how float noise is kept out of the files).
  const double back = ReadNumber(written);
  const bool clean_hundredths = std::fabs(back - value) < 1.0 / 2048 &&
                                std::fabs(back * 100 - std::nearbyint(back * 100)) < 1e-6;
  FUZZ_CHECK(Same(back, value) || clean_hundredths,
             Show(text) + " read " + FloatText(value) + ", written " + Show(written));
  std::string significant;
  for (char c : written) {
    if (c >= '0' && c <= '9') significant += c;
  }
  significant.erase(0, significant.find_first_not_of('0'));
  significant.erase(significant.find_last_not_of('0') + 1);
  FUZZ_CHECK(significant.size() <= 7, Show(text) + " written " + Show(written));
  CheckForm(value);
}

}  // namespace
}  // namespace zv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zv::fuzz;
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckReadNumber(text);
  CheckForm(zv::ReadNumber(text));
  CheckForm(std::strtod(text.c_str(), nullptr));
  if (size >= sizeof(double)) {
    double raw;
    std::memcpy(&raw, data, sizeof raw);
    CheckForm(raw);
  }
  FuzzInput in(data, size);
  CheckReadBack(in);
  return 0;
}
