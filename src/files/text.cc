/*
 * Cuts, pads and trims blank-filled text fields and converts between numbers and their text.
 * Reading runs through LeadingNumber, which picks out the plain decimal prefix that strtof or
 * strtod then converts. Writing runs through NumberDigits, which removes float error near whole
 * hundredths and then prints the digits; NumberText and HoursDigits adjust that result for their
 * columns. No state is kept between calls, and SetField alone changes its argument.
 */
#include "files/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zv {

std::string Pad(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string Field(std::string_view record, size_t offset, size_t width) {
  // An offset past the end would make substr throw, so a short record yields an empty field
  // instead.
  if (offset >= record.size()) return "";
  return std::string(record.substr(offset, width));
}

void SetField(std::string& record, size_t offset, size_t width, std::string_view value) {
  // Growing first keeps the offset within the record and gives replace a full field to overwrite,
  // so later fields do not shift.
  if (record.size() < offset + width) record.resize(offset + width, ' ');
  record.replace(offset, width, Pad(value, width));
}

std::string TrimRight(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? "" : std::string(text.substr(0, end + 1));
}

std::string TrimLeft(std::string_view text) {
  size_t start = text.find_first_not_of(' ');
  // A blank or empty text has no start; substr(npos) would throw.
  return start == std::string_view::npos ? "" : std::string(text.substr(start));
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

namespace {

// The number at the start of `text` as digits for strtof or strtod; empty
// when there is none.
std::string LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string number;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
  bool point = false;
  bool digits = false;
  // Stops at a second point, an exponent or an "x": "1.2.3" gives "1.2", "1e5" gives "1", "0x10"
  // gives "0".
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      number += c;
      digits = true;
    } else if (c == '.' && !point) {
      number += c;
      point = true;
    } else {
      break;
    }
  }
  // A lone sign or point was gathered without a digit and counts as no number.
  return digits ? number : "";
}

}  // namespace

float ReadNumber(std::string_view text) {
  const std::string number = LeadingNumber(text);
  return number.empty() ? 0.0f : std::strtof(number.c_str(), nullptr);
}

double ReadDouble(std::string_view text) {
  const std::string number = LeadingNumber(text);
  return number.empty() ? 0.0 : std::strtod(number.c_str(), nullptr);
}

namespace {

// The gap from `magnitude` to the next single-precision value above it.
double FloatStep(double magnitude) {
  const float near = static_cast<float>(magnitude);
  return static_cast<double>(std::nextafter(near, INFINITY)) - static_cast<double>(near);
}

// Seven significant digits of a positive value below 10^7, as a
// single-precision number prints.
std::string SevenDigits(double magnitude) {
  char buffer[64];
  // One digit, a point and six more: 12345.678 becomes "1.234568e+04", so mantissa 1234568 and
  // exponent 4 give "12345" and ".68".
  std::snprintf(buffer, sizeof buffer, "%.6e", magnitude);
  std::string mantissa;
  for (char* p = buffer; *p && *p != 'e'; ++p) {
    if (*p != '.') mantissa += *p;
  }
  int exponent = std::atoi(std::strchr(buffer, 'e') + 1);
  std::string text;
  if (exponent >= 0) {
    size_t int_digits = static_cast<size_t>(exponent) + 1;
    // Rounding can carry past seven whole digits: 9999999.7 prints as 1.000000e+07 and needs an
    // eighth digit.
    if (mantissa.size() < int_digits) mantissa.append(int_digits - mantissa.size(), '0');
    text = mantissa.substr(0, int_digits);
    std::string fraction = mantissa.substr(int_digits);
    // With nothing but zeros the search gives npos, and npos + 1 wraps to 0, which erases the
    // whole fraction.
    fraction.erase(fraction.find_last_not_of('0') + 1);
    if (!fraction.empty()) text += "." + fraction;
  } else {
    // 0.02 has exponent -2, so one zero goes before the mantissa: ".02".
    std::string fraction = std::string(static_cast<size_t>(-exponent - 1), '0') + mantissa;
    fraction.erase(fraction.find_last_not_of('0') + 1);
    text = "." + fraction;
  }
  return text;
}

}  // namespace

std::string NumberDigits(double value) {
  if (!std::isfinite(value)) return "0";
  double magnitude = std::fabs(value);
  // Float sums of hours texts up to a few thousand stray from their hundredths
  // by less than 1/2048; from 10000 on seven digits end at the hundredths.
  if (magnitude < 10000) {
    const double hundredths = std::nearbyint(magnitude * 100) / 100;
    const double tolerance = std::max(1.0 / 2048, 2 * FloatStep(magnitude));
    if (std::fabs(magnitude - hundredths) < tolerance) magnitude = hundredths;
  }
  // Tested after the snap to hundredths, so -0.0001 gives "0" and not "-0".
  if (magnitude == 0) return "0";
  std::string text;
  if (magnitude >= 1e7 && magnitude < 1e9) {
    // Work-order numbers have up to 9 digits: never fewer than the whole part.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", magnitude);
    text = buffer;
  } else {
    text = SevenDigits(magnitude);
  }
  return value < 0 ? "-" + text : text;
}

std::string NumberText(double value) {
  std::string digits = NumberDigits(value);
  return digits[0] == '-' ? digits : " " + digits;
}

std::string HoursDigits(float hours) {
  std::string text = NumberDigits(hours);
  // A whole value is written without a point; give it one decimal.
  if (text.find('.') == std::string::npos) text += ".0";
  // The order matters: ".5" must become "0.5" before the length test can make it "0.50"; "12.5"
  // has four characters and stays.
  if (text[0] == '.') text.insert(0, "0");
  if (text.size() == 3) text += "0";
  return text;
}

std::string HoursText(float hours) { return " " + HoursDigits(hours); }

std::vector<std::string> WrapText(std::string_view text, size_t width) {
  std::vector<std::string> lines;
  std::string rest = TrimLeft(text);
  // A width of 0 would never shorten the rest, so it gives no lines.
  while (!rest.empty() && width > 0) {
    size_t cut = rest.size();
    if (cut > width) {
      // The search includes the position just after the line, so a word ending exactly at the
      // width still fits.
      cut = rest.rfind(' ', width);
      if (cut == std::string::npos || cut == 0) cut = width;
    }
    lines.push_back(TrimRight(rest.substr(0, cut)));
    rest = TrimLeft(rest.substr(cut));
  }
  return lines;
}

}  // namespace zv
