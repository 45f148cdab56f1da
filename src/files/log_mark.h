// The log mark (settings record 16): how much of the history every change
// is done for, and a check of the last entry it covers, so that a mark is
// never taken for true beside a history it does not describe (a copy from
// elsewhere, a history cut or replaced, a re-installed settings file).
// Layout in docs/file-formats.md.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zv {

struct LogMark {
  enum class Form {
    kBlank,       // no mark (a file from before marks existed, a restore under way)
    kLegacy,      // the plain byte count an older version wrote: nothing to check it by
    kChecked,     // "#", the entry count and the check of the last entry it covers
    kUnreadable,  // none of these: not written by this system
  };
  Form form = Form::kBlank;
  int64_t length = 0;  // bytes of the history covered (kLegacy, kChecked)
  uint32_t check = 0;  // kChecked: EntryCheck of the last entry covered (0 for none)
};

// CRC-32 as zlib computes it.
uint32_t Crc32(std::string_view bytes);

// The check of one 76-byte entry as the mark keeps it: its CRC-32 (as zlib
// computes it) reduced to what five base-36 digits hold.
uint32_t EntryCheck(std::string_view entry);

// The mark for a history of `length` bytes (whole entries) whose last entry
// is `last_entry` ("" for an empty history); 10 bytes. "" when the length is
// not whole entries or more than the mark can count.
std::string LogMarkText(int64_t length, std::string_view last_entry);

LogMark ParseLogMark(std::string_view record);

// True when `mark` is a checked mark that stands at the end of a history of
// `length` bytes whose last entry is `last_entry`.
bool MarkFits(const LogMark& mark, int64_t length, std::string_view last_entry);

// The most entries a mark can count.
inline constexpr int64_t kMarkMostEntries = 36 * 36 * 36 * 36 - 1;

}  // namespace zv
