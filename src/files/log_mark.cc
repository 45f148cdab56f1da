/*
 * Packs the length of a history and a check of its last entry into a short mark, and reads such a
 * mark back. LogMarkText turns the entry count and a reduced CRC-32 into base-36 digits,
 * ParseLogMark sorts a record into one of the forms and unpacks it, and MarkFits works the check
 * out again from the history at hand. Writer and reader share the digit counts, so both sides
 * change together.
 */
#include "files/log_mark.h"

#include <array>

#include "files/text.h"

namespace zv {

namespace {

constexpr size_t kEntry = 76;
constexpr size_t kMarkLength = 10;
constexpr char kTag = '#';
constexpr int kCountDigits = 4;
constexpr int kCheckDigits = 5;
// 36 to the fifth is 60,466,176; a remainder below it fits kCheckDigits digits.
constexpr uint32_t kCheckRange = 36u * 36u * 36u * 36u * 36u;
constexpr const char* kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

std::array<uint32_t, 256> CrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

std::string Base36(uint64_t value, int digits) {
  std::string text(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i) {
    // Filled from the right: 40 in four digits gives "0014". A value too large would lose its high
    // digits, so LogMarkText bounds both numbers first.
    text[static_cast<size_t>(i)] = kDigits[value % 36];
    value /= 36;
  }
  return text;
}

bool ReadBase36(std::string_view text, uint64_t* value) {
  *value = 0;
  for (char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'A' && c <= 'Z') digit = c - 'A' + 10;
    if (digit < 0) return false;
    *value = *value * 36 + static_cast<uint64_t>(digit);
  }
  return true;
}

}  // namespace

uint32_t Crc32(std::string_view bytes) {
  static const std::array<uint32_t, 256> table = CrcTable();
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : bytes) crc = table[(crc ^ c) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

uint32_t EntryCheck(std::string_view entry) { return Crc32(entry) % kCheckRange; }

std::string LogMarkText(int64_t length, std::string_view last_entry) {
  if (length < 0 || length % static_cast<int64_t>(kEntry) != 0) return "";
  const int64_t count = length / static_cast<int64_t>(kEntry);
  if (count > kMarkMostEntries) return "";
  const uint32_t check = count == 0 ? 0 : EntryCheck(last_entry);
  return std::string(1, kTag) + Base36(static_cast<uint64_t>(count), kCountDigits) +
         Base36(check, kCheckDigits);
}

LogMark ParseLogMark(std::string_view record) {
  LogMark mark;
  const std::string text = TrimRight(TrimLeft(record));
  if (text.empty()) return mark;
  // At most nine digits get through, which keeps std::stoll within range.
  if (text.find_first_not_of("0123456789") == std::string::npos && text.size() < kMarkLength) {
    mark.form = LogMark::Form::kLegacy;
    mark.length = std::stoll(text);
    return mark;
  }
  uint64_t count = 0;
  uint64_t check = 0;
  // Looks at the record untrimmed, so a mark with blanks around it is unreadable. A count of
  // "0002" gives a length of 2 * 76 = 152.
  if (record.size() == kMarkLength && record[0] == kTag &&
      ReadBase36(record.substr(1, kCountDigits), &count) &&
      ReadBase36(record.substr(1 + kCountDigits, kCheckDigits), &check)) {
    mark.form = LogMark::Form::kChecked;
    mark.length = static_cast<int64_t>(count) * static_cast<int64_t>(kEntry);
    mark.check = static_cast<uint32_t>(check);
    return mark;
  }
  mark.form = LogMark::Form::kUnreadable;
  return mark;
}

bool MarkFits(const LogMark& mark, int64_t length, std::string_view last_entry) {
  if (mark.form != LogMark::Form::kChecked || mark.length != length) return false;
  // With no last entry to check, LogMarkText writes 0, and only 0 fits.
  return length == 0 ? mark.check == 0 : mark.check == EntryCheck(last_entry);
}

}  // namespace zv
