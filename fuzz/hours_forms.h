// Hours texts as the fuzz targets of the hours arithmetic see them: read
// exactly, in whole hundredths, and the form HoursText must give them.
#pragma once

#include <string>

namespace zv::fuzz {

// An hours text (" 12.5", " .50", "-0.2", "8") read as whole hundredths;
// false for anything else, and for more than 4 digits before the point or 2
// after it.
inline bool Hundredths(const std::string& text, long* value) {
  size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  const bool minus = text[i] == '-';
  if (minus) ++i;
  long whole = 0, fraction = 0;
  int whole_digits = 0, fraction_digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && whole_digits < 4; ++i) {
    whole = whole * 10 + (text[i] - '0');
    ++whole_digits;
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9' && fraction_digits < 2; ++i) {
      fraction = fraction * 10 + (text[i] - '0');
      ++fraction_digits;
    }
  }
  if (i != text.size() || whole_digits + fraction_digits == 0) return false;
  if (fraction_digits == 1) fraction *= 10;
  *value = (minus ? -1 : 1) * (whole * 100 + fraction);
  return true;
}

// True when `text` has the form of the hours text of a figure of
// `hundredths`: one blank, digits, a point ("0" before it below 1), two
// decimals below 10, one or two from 10 on.
inline bool IsHoursForm(const std::string& text, long hundredths) {
  if (text.size() < 5 || text[0] != ' ') return false;
  const std::string digits = text.substr(1);
  if (digits.find_first_not_of("0123456789.") != std::string::npos) return false;
  const size_t point = digits.find('.');
  if (point == std::string::npos || point == 0) return false;
  if (digits.find('.', point + 1) != std::string::npos) return false;
  if (point > 1 && digits[0] == '0') return false;
  const size_t decimals = digits.size() - point - 1;
  return hundredths < 1000 ? decimals == 2 : decimals == 1 || decimals == 2;
}

}  // namespace zv::fuzz
