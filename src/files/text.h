// Small helpers for fixed-width text fields and for numbers held as text,
// shared by every program and file of the system.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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
// `text` in lines of at most `width` characters, broken after the last blank
// that fits (a word longer than a line is cut); the blanks at a break go.
std::vector<std::string> WrapText(std::string_view text, size_t width);

// The number at the start of a text: leading blanks skipped, an optional
// sign, digits and one decimal point; 0 when there is none.
// " 12.50+" reads 12.5, "12A" 12, "A12" 0.
float ReadNumber(std::string_view text);
// ReadNumber in double precision, for numbers of more than 7 digits such as
// work-order numbers (a float holds whole numbers exactly only to 16777216).
double ReadDouble(std::string_view text);

// A number as the system writes it as text: a leading blank (or "-"), no
// exponent, no trailing zeros, no "0" before the decimal point: " 12.5",
// " .5", " 0", "-3". The digits:
// - below 10000, a value less than 1/2048 (or, from 4096 on, two float steps)
//   from a whole number of hundredths is written as that number, since float
//   sums of hours texts up to 2000 stray less than that: 9.350006 gives
//   "9.35", .3299999 ".33", 0.0004 "0";
// - otherwise at most 7 significant digits, as a float prints: "2500.7",
//   "3.456", "3.4505", ".3333333", "12345.68";
// - from 10^7 to below 10^9 (the nine-digit work-order numbers), every
//   digit of the whole part (rounded to whole units): 123456789 gives
//   "123456789". A float cannot hold that number (it is 123456792); read
//   such numbers with ReadDouble. Above, seven significant digits again.
std::string NumberText(double value);

// NumberText without its leading blank: "12.5", ".5", "0".
std::string NumberDigits(double value);

// The hours text of a computed figure: one leading blank, two decimals below
// 10, one or two from 10 on (" 8.00", " 12.5", " 3.25"). The digits are
// NumberDigits', so a float sum of hours texts comes out as its hundredths
// (" 11.83", not " 11.82999"), while a figure with more decimals keeps them.
std::string HoursText(float hours);
// The same without the leading blank ("8.00", "12.5").
std::string HoursDigits(float hours);

}  // namespace zv
