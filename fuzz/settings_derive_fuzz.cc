// The values derived from settings records stay within what
// docs/file-formats.md allows for any record bytes, a password survives its
// stored form, and a record taken from a file's bytes is those bytes.
#include <cmath>
#include <cstdint>
#include <string>

#include "files/settings_file.h"
#include "files/text.h"
#include "fuzz_support.h"

namespace zv::fuzz {
namespace {

void CheckDerived(const std::string& record) {
  const std::string item = DeriveItemWord(record);
  if (IsBlank(record)) {
    FUZZ_CHECK(item == "work order", Show(record) + " gave " + Show(item));
  } else {
    // The word must be the start of the record and end in a non-blank. A word longer than the
    // record fails too, since compare stops at the record's end.
    FUZZ_CHECK(!item.empty() && item.back() != ' ' && record.compare(0, item.size(), item) == 0,
               Show(record) + " gave " + Show(item));
  }

  const std::string column = DeriveColumnWord(record);
  FUZZ_CHECK(column.size() == 8, Show(record) + " gave " + Show(column));
  FUZZ_CHECK(IsBlank(record) ? column == "W.ORDER " : column == Pad(record, 8),
             Show(record) + " gave " + Show(column));

  const char drive = DeriveBackupDrive(record);
  FUZZ_CHECK(drive >= 'A' && drive <= 'D', Show(record) + " gave " + Show(std::string(1, drive)));
  const char first = record.empty() ? ' ' : Upper(record.substr(0, 1))[0];
  // "C:" must give C; "E" and an empty record fall back to B.
  FUZZ_CHECK(drive == (first >= 'A' && first <= 'D' ? first : 'B'), Show(record));

  FUZZ_CHECK(DeriveShellAllowed(record) == (record.size() >= 2 && record[1] == 'X'), Show(record));

  const std::string macro = DeriveMacro(record);
  // Exactly one blank ends the macro, and a lone blank is the shortest allowed. The size is tested
  // first so that end()[-2] is read only when there are two characters.
  FUZZ_CHECK(!macro.empty() && macro.back() == ' ' && (macro.size() == 1 || macro.end()[-2] != ' '),
             Show(record) + " gave " + Show(macro));
  // Without its closing blank the macro must be the start of the record; size() - 1 cannot wrap,
  // as the check above rules out an empty macro.
  FUZZ_CHECK(record.compare(0, macro.size() - 1, macro, 0, macro.size() - 1) == 0, Show(record));

  const int limit = DeriveHistoryLimit(record);
  FUZZ_CHECK(limit >= 100 && limit <= 10000, Show(record) + " gave " + std::to_string(limit));
  // The whole-number part, bounded.
  const float whole = std::trunc(ReadNumber(record));
  // The bounds are compared as floats before the cast, because converting a float outside int's
  // range is undefined. 99.9 is cut to 99 and raised to 100, 250.7 gives 250, 20000 gives 10000.
  const int expected = whole < 100.0f ? 100 : whole > 10000.0f ? 10000 : static_cast<int>(whole);
  FUZZ_CHECK(limit == expected, Show(record) + " gave " + std::to_string(limit));

  const std::string site = DeriveSiteName(record);
  FUZZ_CHECK(site.size() == 35, Show(record) + " gave " + Show(site));
  FUZZ_CHECK(!IsBlank(site), Show(record));
  // Only the first 35 characters decide; when they are blank, just the length and the non-blank
  // rule above apply.
  if (!IsBlank(record.substr(0, 35))) FUZZ_CHECK(site == Pad(record, 35), Show(record));
}

bool IsPasswordText(const std::string& text) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

void CheckPassword(const std::string& bytes) {
  const std::string password = bytes.substr(0, 10);
  const std::string stored = StoredPassword(password);
  FUZZ_CHECK(stored.size() == 10, Show(stored));
  FUZZ_CHECK(PasswordFromStored(stored) == Pad(password, 10),
             Show(password) + " came back as " + Show(PasswordFromStored(stored)));
  // The other direction: any ten bytes, taken as a stored form, must decode and encode back to
  // themselves, so no two stored forms share a password.
  FUZZ_CHECK(StoredPassword(PasswordFromStored(Pad(bytes, 10).substr(0, 10))) ==
                 Pad(bytes, 10).substr(0, 10),
             Show(bytes));
  for (size_t i = 0; i < 10; ++i) {
    const unsigned char plain = static_cast<unsigned char>(Pad(password, 10)[i]);
    // The sum wraps at 256: "A" (65) is stored as 166, a byte of 200 as 45.
    FUZZ_CHECK(static_cast<unsigned char>(stored[i]) == static_cast<unsigned char>(plain + 101),
               Show(password) + " stored as " + Show(stored));
  }
  // A blank record admits nobody.
  if (IsPasswordText(TrimRight(password))) {
    // A stored blank decodes to 32 - 101, which wraps to 187, neither a digit nor a capital.
    FUZZ_CHECK(PasswordFromStored(std::string(10, ' ')) != Pad(TrimRight(password), 10),
               Show(password));
    // At most nine characters are typed, so the tenth is a padding blank, stored as 32 + 101 =
    // 133.
    FUZZ_CHECK(static_cast<unsigned char>(StoredPassword(TrimRight(password))[9]) == 133,
               Show(password));
  }
}

void CheckRecordOf(const std::string& data) {
  const int last = static_cast<int>(data.size() / 10) + 2;
  // With 25 bytes last is 4: record 2 is whole, record 3 has five bytes and record 4 lies past the
  // end. -1 and 0 are below the first record.
  for (int record : {-1, 0, 1, 2, 15, 249, 300, 301, last - 2, last - 1, last}) {
    const std::string text = SettingsRecordOf(data, record);
    FUZZ_CHECK(text.size() == 10, std::to_string(record) + " gave " + Show(text));
    // Records count from 1. A number below that gets the offset of the data's end, so it expects
    // ten blanks just as one past the end does.
    const size_t offset = record >= 1 ? static_cast<size_t>(record - 1) * 10 : data.size();
    const std::string expected = offset < data.size() ? Pad(data.substr(offset, 10), 10)
                                                      : std::string(10, ' ');
    FUZZ_CHECK(text == expected, "record " + std::to_string(record) + " of " +
                                     std::to_string(data.size()) + " bytes gave " + Show(text));
  }
}

}  // namespace
}  // namespace zv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zv::fuzz;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CheckDerived(bytes);
  // Once more at the length SettingsRecordOf gives, as the whole input may be far longer than a
  // record.
  CheckDerived(bytes.substr(0, 10));
  CheckPassword(bytes);
  CheckRecordOf(bytes);
  return 0;
}
