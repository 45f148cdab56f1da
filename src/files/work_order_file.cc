#include "files/work_order_file.h"

#include <algorithm>

#include "files/record_reader.h"
#include "files/text.h"

namespace zv {

const std::string kOpenMarker = "\x0f\x0f\x0f OPENED \x0f\x0f\x0f";
const std::string kReopenMarker = "\x0f\x0f\x0f REOPENED \x0f\x0f\x0f";

namespace {

// Where each field stands in the 76-byte record.
struct Span {
  size_t offset;
  size_t width;
};
constexpr Span kNumber{0, 10};
constexpr Span kEmployee{10, 10};
constexpr Span kDate{20, 10};
constexpr Span kTime{30, 5};
constexpr Span kColour{35, 6};
constexpr Span kTotal{41, 10};
constexpr Span kComment{51, 23};
constexpr Span kEol{74, 2};
static_assert(kEol.offset + kEol.width == kWorkOrderRecordLength);

std::string FieldOf(std::string_view record, Span span) {
  return Pad(Field(record, span.offset, span.width), span.width);
}

// Number, holder and date; the time under "TIME"; then the total and the
// first `comment_width` characters of the comment.
std::string ListColumns(std::string_view record, size_t comment_width) {
  return Field(record, kNumber.offset, kTime.offset) + "   " + Field(record, kTime.offset, kTime.width) +
         "  " + Field(record, kTotal.offset, kTotal.width + comment_width);
}

int64_t RecordOffset(int position) {
  return static_cast<int64_t>(position - 1) * static_cast<int64_t>(kWorkOrderRecordLength);
}

Status BadPosition(int position, int count) {
  return Status::Error("No record " + std::to_string(position) + " (the file holds " +
                       std::to_string(count) + ")");
}

}  // namespace

WorkOrder WorkOrder::FromRecord(std::string_view record) {
  WorkOrder order;
  order.woNumber = FieldOf(record, kNumber);
  order.woEmployee = FieldOf(record, kEmployee);
  order.woDate = FieldOf(record, kDate);
  order.woTime = FieldOf(record, kTime);
  order.woColour = FieldOf(record, kColour);
  order.woTotal = FieldOf(record, kTotal);
  order.woComment = FieldOf(record, kComment);
  order.woEol = FieldOf(record, kEol);
  return order;
}

std::string WorkOrder::Record() const {
  return Pad(woNumber, kNumber.width) + Pad(woEmployee, kEmployee.width) + Pad(woDate, kDate.width) +
         Pad(woTime, kTime.width) + Pad(woColour, kColour.width) + Pad(woTotal, kTotal.width) +
         Pad(woComment, kComment.width) + Pad(woEol, kEol.width);
}

std::string ScreenLine(std::string_view record) {
  return " " + ListColumns(record, kComment.width);
}

std::string PrinterLine(std::string_view record) { return ListColumns(record, 13); }

bool WorkOrder::IsOpen() const { return woComment.compare(0, 4, "\x0f\x0f\x0f ") == 0; }

bool RecordIsOpen(std::string_view record) {
  return record.substr(std::min(record.size(), kComment.offset), 4) == "\x0f\x0f\x0f ";
}

int ClassifyComment(std::string_view comment) {
  static const std::string open_start = kOpenMarker.substr(0, 6);
  static const std::string reopen_start = kReopenMarker.substr(0, 6);
  struct Word {
    const char* word;
    int colour;
  };
  static const Word kWords[] = {
      {"PARTS ", 14}, {"ESTIMA", 12}, {"FINISH", 13}, {"SHIPPE", 4},
  };
  std::string text = Upper(Pad(comment, kComment.width));
  for (size_t i = 0; i < 18; ++i) {
    std::string_view w = std::string_view(text).substr(i, 6);
    if (w == open_start || w == reopen_start) return 7;
    for (const Word& word : kWords) {
      if (w == word.word) return word.colour;
    }
  }
  return 2;
}

void ClassifyWorkOrder(WorkOrder& order) {
  order.woColour = Pad(NumberText(ClassifyComment(order.woComment)), kColour.width);
}

int64_t WorkOrderFile::Length() {
  int64_t size = files_.Size(name_);
  return size < 0 ? 0 : size;
}

int WorkOrderFile::CountWorkOrders() {
  return static_cast<int>(Length() / static_cast<int64_t>(kWorkOrderRecordLength));
}

Status WorkOrderFile::CreateIfMissing() { return files_.CreateIfMissing(kWorkOrderFile); }

// The record is read first, and the file's length looked at only when the
// read does not give a whole one: a record that is there costs one call.
Status WorkOrderFile::Read(int position, WorkOrder* order) {
  std::string record;
  Status s = position < 1 ? Status::Error("No record")
                          : files_.ReadAt(name_, RecordOffset(position),
                                          kWorkOrderRecordLength, &record);
  if (s.ok() && record.size() == kWorkOrderRecordLength) {
    *order = WorkOrder::FromRecord(record);
    return Status::OK();
  }
  const int count = CountWorkOrders();
  if (position < 1 || position > count || s.ok()) return BadPosition(position, count);
  return s;
}

Status WorkOrderFile::Write(int position, const WorkOrder& order, Durability durability) {
  int count = CountWorkOrders();
  if (position < 1 || position > count) return BadPosition(position, count);
  return files_.Overwrite(kWorkOrderFile, RecordOffset(position), order.Record(), durability);
}

// The walk back from the last record reads the file a block at a time: the
// usual numeric lookup ends in the last block.
Status WorkOrderFile::FindWorkOrder(const std::string& number_text, FindResult* result) {
  const int count = CountWorkOrders();
  BackwardRecordReader records(files_, name_, kWorkOrderRecordLength);
  Status status;
  auto number_at = [&](int p) {
    std::string_view record;
    status = records.Get(p, &record);
    return status.ok() ? record.substr(0, kNumber.width) : std::string_view();
  };
  const std::string number = Pad(number_text, kNumber.width);
  // In double: work-order numbers have up to 9 digits, more than a float holds.
  const double value = ReadDouble(number);
  int p = count;
  if (value > 0) {
    // Numeric block, ascending: stop at the first smaller value from the end.
    for (; p >= 1; --p) {
      std::string_view record_number = number_at(p);
      if (!status.ok()) return status;
      if (record_number == number) {
        *result = FindResult{true, p};
        return Status::OK();
      }
      if (ReadDouble(record_number) < value) break;
    }
  } else {
    // Text block: only numbers above "999999999" are looked at. The limit
    // is compared padded like the field, so that 999999999 itself, a
    // numeric work order, is not taken for a text one.
    static const std::string kLastNumeric = Pad("999999999", kNumber.width);
    // A text number that sorts below the limit is never one of those looked
    // at, and none of them is below it: the walk would end at position 1
    // whatever the file holds.
    if (number <= kLastNumeric) p = 0;
    for (; p >= 1; --p) {
      std::string_view record_number = number_at(p);
      if (!status.ok()) return status;
      if (record_number > std::string_view(kLastNumeric)) {
        if (record_number == number) {
          *result = FindResult{true, p};
          return Status::OK();
        }
        if (std::string_view(number) > record_number) break;
      }
    }
  }
  *result = FindResult{false, p + 1};
  return Status::OK();
}

Status WorkOrderFile::InsertWorkOrder(int position, const WorkOrder& order, Durability durability) {
  bool prepared = false;
  bool exists = true;
  Status s = PrepareInsertion(position, order, &prepared, &exists);
  if (!s.ok()) return s;
  if (prepared) return FinishInsertion(durability);
  // A new file's name is synced all the same.
  return durability == Durability::kLater && exists
             ? files_.AppendUnsynced(kWorkOrderFile, order.Record())
             : files_.Append(kWorkOrderFile, order.Record());
}

Status WorkOrderFile::PrepareInsertion(int position, const WorkOrder& order, bool* prepared,
                                       bool* exists) {
  *prepared = false;
  // One look at the file: a length that cannot be had counts as none, but
  // the file as there (as Exists has it), so that the write reports it.
  int64_t length = 0;
  const Status looked = files_.Length(kWorkOrderFile, &length);
  if (!looked.ok()) length = 0;
  const int count = static_cast<int>(length / static_cast<int64_t>(kWorkOrderRecordLength));
  if (exists) *exists = !looked.Is(StatusCode::kNotFound);
  if (position < 1 || position > count + 1) return BadPosition(position, count);
  // Numbers mostly rise, so a new work order mostly goes last: one record
  // appended, which needs no new file. An append cut short by a kill is
  // finished from the history (files/store.h).
  if (looked.Is(StatusCode::kNotFound)) return Status::OK();
  if (position == count + 1 && length % static_cast<int64_t>(kWorkOrderRecordLength) == 0) {
    return Status::OK();
  }
  // Inside the file, the complete new file replaces the old one in a single
  // rename: a crash or a full disc leaves the old file whole. (Moving the
  // records behind in place would need a sync per record to be safe
  // against a power cut.)
  Status s = files_.PrepareInsertion(kWorkOrderFile, RecordOffset(position), order.Record(),
                                     kWorkOrderNew);
  *prepared = s.ok();
  return s;
}

Status WorkOrderFile::FinishInsertion(Durability durability) {
  return files_.FinishReplacement(kWorkOrderNew, kWorkOrderFile, durability);
}

Status WorkOrderFile::FinishLeftInsertion(int position, const WorkOrder& order,
                                          Durability durability, bool* finished,
                                          const std::string* old) {
  *finished = false;
  if (!files_.Exists(kWorkOrderNew)) return Status::OK();
  std::string read, new_data;
  Status s = old ? Status::OK() : files_.ReadAll(kWorkOrderFile, &read);
  if (s.ok()) s = files_.ReadAll(kWorkOrderNew, &new_data);
  if (!s.ok()) return s;
  const std::string& old_data = old ? *old : read;
  const std::string record = order.Record();
  const size_t at = static_cast<size_t>(RecordOffset(position));
  if (position < 1 || at > old_data.size() || new_data.size() != old_data.size() + record.size() ||
      new_data.compare(0, at, old_data, 0, at) != 0 || new_data.compare(at, record.size(), record) != 0 ||
      new_data.compare(at + record.size(), std::string::npos, old_data, at, std::string::npos) != 0) {
    return Status::OK();
  }
  s = FinishInsertion(durability);
  *finished = s.done();
  return s;
}

Status WorkOrderFile::ReadAll(std::vector<WorkOrder>* orders) {
  orders->clear();
  if (!files_.Exists(name_)) return Status::OK();
  std::string data;
  Status s = files_.ReadAll(name_, &data);
  if (!s.ok()) return s;
  size_t count = data.size() / kWorkOrderRecordLength;
  orders->reserve(count);
  for (size_t i = 0; i < count; ++i) {
    orders->push_back(WorkOrder::FromRecord(
        std::string_view(data).substr(i * kWorkOrderRecordLength, kWorkOrderRecordLength)));
  }
  return Status::OK();
}

}  // namespace zv
