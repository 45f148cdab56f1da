// The work-order record: any bytes read as a record write back as those bytes
// (padded to 76), fields set one by one come back from the record, the list
// and printer lines keep the column grid, and the status colour follows the
// first keyword of the comment.
#include <cstdint>
#include <string>
#include <vector>

#include "files/text.h"
#include "files/work_order_file.h"
#include "fuzz_support.h"

namespace zv::fuzz {
namespace {

constexpr size_t kWidths[] = {10, 10, 10, 5, 6, 10, 23, 2};

// The fields in the record's order, with their widths.
std::string* FieldsOf(WorkOrder& order, size_t i) {
  std::string* fields[] = {&order.woNumber, &order.woEmployee, &order.woDate,    &order.woTime,
                           &order.woColour, &order.woTotal,    &order.woComment, &order.woEol};
  return fields[i];
}

void CheckRecordBytes(const std::string& bytes) {
  const std::string record = WorkOrder::FromRecord(bytes).Record();
  FUZZ_CHECK(record == Pad(bytes, kWorkOrderRecordLength), Show(bytes) + " wrote " + Show(record));

  const std::string screen = ScreenLine(bytes);
  const std::string printer = PrinterLine(bytes);
  FUZZ_CHECK(screen.size() <= 74, Show(screen));
  FUZZ_CHECK(printer.size() <= 63, Show(printer));
  if (bytes.size() < kWorkOrderRecordLength) return;
  // Number, holder and date; the time under "TIME"; total and comment.
  FUZZ_CHECK(screen.size() == 74, Show(screen));
  FUZZ_CHECK(screen == " " + bytes.substr(0, 30) + "   " + bytes.substr(30, 5) + "  " +
                           bytes.substr(41, 33),
             Show(bytes) + " shows " + Show(screen));
  FUZZ_CHECK(printer == screen.substr(1, 63), Show(screen) + " printed " + Show(printer));
}

void CheckFieldsRoundTrip(const std::string& bytes) {
  WorkOrder order;
  std::vector<std::string> pieces = Split(bytes, '|', 7);
  for (size_t i = 0; i < pieces.size(); ++i) *FieldsOf(order, i) = pieces[i];
  const std::string record = order.Record();
  FUZZ_CHECK(record.size() == kWorkOrderRecordLength, Show(record));
  FUZZ_CHECK(record.substr(74) == "\r\n", Show(record));
  WorkOrder back = WorkOrder::FromRecord(record);
  for (size_t i = 0; i < 8; ++i) {
    FUZZ_CHECK(*FieldsOf(back, i) == Pad(*FieldsOf(order, i), kWidths[i]),
               "field " + std::to_string(i) + " of " + Show(record) + " read back as " +
                   Show(*FieldsOf(back, i)));
  }
  FUZZ_CHECK(back.Record() == record, Show(record));
  FUZZ_CHECK(back.IsOpen() == (record.compare(51, 4, "\x0f\x0f\x0f ") == 0), Show(record));
}

bool IsColour(int colour) {
  return colour == 7 || colour == 14 || colour == 12 || colour == 13 || colour == 4 || colour == 2;
}

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

void CheckClassify(const std::string& comment) {
  const int colour = ClassifyComment(comment);
  FUZZ_CHECK(IsColour(colour), Show(comment) + " gave " + std::to_string(colour));
  // Only the 23 characters of the field count, in any case.
  FUZZ_CHECK(ClassifyComment(comment.substr(0, 23)) == colour, Show(comment));
  FUZZ_CHECK(ClassifyComment(Pad(comment, 40)) == colour, Show(comment));
  FUZZ_CHECK(ClassifyComment(Upper(comment)) == colour, Show(comment));
  FUZZ_CHECK(ClassifyComment(Lower(comment)) == colour, Show(comment));
}

// A keyword after a prefix that cannot be part of any keyword decides the
// colour when it starts within the first 18 characters, whatever follows;
// further on it is not seen.
void CheckKeyword(FuzzInput& in) {
  struct Keyword {
    std::string word;
    int colour;
  };
  const Keyword kKeywords[] = {
      {kOpenMarker, 7}, {kReopenMarker, 7}, {"PARTS ", 14}, {"Estimate", 12},
      {"finished", 13}, {"Shipped", 4},
  };
  const Keyword& keyword = kKeywords[in.Int(0, 5)];
  const size_t at = static_cast<size_t>(in.Int(0, 22));
  std::string prefix;
  for (size_t i = 0; i < at; ++i) prefix += "0123456789#-*/"[in.Int(0, 13)];
  const std::string comment = prefix + keyword.word + in.Text(30);
  const int colour = ClassifyComment(comment);
  const int expected = at < 18 ? keyword.colour : 2;
  FUZZ_CHECK(colour == expected, Show(comment) + " gave " + std::to_string(colour));
}

}  // namespace
}  // namespace zv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zv::fuzz;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CheckRecordBytes(bytes);
  CheckFieldsRoundTrip(bytes);
  CheckClassify(bytes);
  FuzzInput in(data, size);
  CheckKeyword(in);
  return 0;
}
