// Small helpers for fixed-width text fields and for numbers held as text,
// shared by every program and file of the system.
#pragma once

#include <string>
#include <string_view>

namespace zv {

// `text` padded with blanks or cut to exactly `width` characters.
std::string Pad(std::string_view text, size_t width);
// The `width` characters at `offset` (fewer when the text is shorter).
std::string Field(std::string_view record, size_t offset, size_t width);
// Writes `value`, padded or cut to `width`, into `record` at `offset`.
void SetField(std::string& record, size_t offset, size_t width, std::string_view value);

std::string TrimRight(std::string_view text);
std::string TrimLeft(std::string_view text);
// ASCII letters in capitals; other bytes as they are.
std::string Upper(std::string_view text);
bool IsBlank(std::string_view text);

// The number at the start of a text: leading blanks skipped, an optional
// sign, digits and one decimal point; 0 when there is none.
// " 12.50+" reads 12.5, "12A" 12, "A12" 0.
float ReadNumber(std::string_view text);

// A number as the system writes it as text: a leading blank (or "-"), at
// most 7 significant digits, no exponent, no trailing zeros, no "0" before
// the decimal point: " 12.5", " .5", " 0", "-3".
std::string NumberText(double value);

// NumberText without its leading blank: "12.5", ".5", "0".
std::string NumberDigits(double value);

// The hours text of a computed figure: one leading blank, two decimals below
// 10, one or two from 10 on (" 8.00", " 12.5", " 3.25").
std::string HoursText(float hours);
// The same without the leading blank ("8.00", "12.5").
std::string HoursDigits(float hours);

}  // namespace zv
