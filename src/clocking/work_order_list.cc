#include "clocking/work_order_list.h"

#include <string>
#include <string_view>

#include "clocking/work_order_prompt.h"
#include "console/console.h"
#include "console/sound_cues.h"
#include "files/text.h"
#include "files/work_order_file.h"

namespace zv {

namespace {

constexpr int kPageSize = 15;
constexpr int kFirstListRow = 6;
constexpr int kLastListRow = 23;

// The list walks backward from its top record; in open-only mode it may pass
// over thousands of closed ones. Reading a block of records at a time keeps
// that to a few reads instead of one per record.
class BackwardRecords {
 public:
  static constexpr int kBlock = 256;

  explicit BackwardRecords(FileSystem& files) : files_(files) {}

  // Record r (1 = first) as 76 bytes.
  Status Get(int r, std::string_view* record) {
    const int block = (r - 1) / kBlock;
    if (block != block_) {
      const int64_t offset = static_cast<int64_t>(block) * kBlock * kWorkOrderRecordLength;
      Status status = files_.ReadAt(kWorkOrderFile, offset, kBlock * kWorkOrderRecordLength, &data_);
      if (!status.ok()) return status;
      block_ = block;
    }
    const size_t at = static_cast<size_t>((r - 1) % kBlock) * kWorkOrderRecordLength;
    if (at + kWorkOrderRecordLength > data_.size()) {
      return Status::Error("Record " + std::to_string(r) + " missing");
    }
    *record = std::string_view(data_).substr(at, kWorkOrderRecordLength);
    return Status::OK();
  }

 private:
  FileSystem& files_;
  std::string data_;
  int block_ = -1;
};

// A hint stands on a row of its own from column 20.
void WriteHint(ScreenGrid& screen, int row, const std::string& hint) {
  screen.SetColor(7);
  screen.Locate(row, 1);
  screen.BlankTo(19);
  screen.Write(hint);
  screen.BlankTo(80);
}

}  // namespace

void ShowWorkOrderList(State& state) {
  ScreenGrid& screen = state.screen();
  screen.Locate(1, 2);
  screen.SetColor(23);
  screen.Write("Displaying");

  screen.Locate(4, 1);
  screen.SetColor(12);
  screen.Write(" " + state.JournalColumnHeader);
  screen.Locate(5, 1);
  screen.Write(" " + std::string(76, '-'));
  const bool open_only = state.ListMode == "yes";
  if (open_only) {
    screen.Locate(5, 25);
    screen.Write(Upper(" open " + state.ItemWord + "s "));
    screen.BlankRows(kFirstListRow, kLastListRow);
    screen.Locate(kFirstListRow, 1);
  }

  FileSystem& files = state.platform.Files();
  const int count = WorkOrderFile(files).CountWorkOrders();
  state.WorkOrderCount = count;
  int row = kFirstListRow;
  if (count > 0) {
    int top = state.ListPosition;
    switch (state.CommandCode) {
      case -3: top = count; break;
      case -4: top = 0; break;
      case -1: top = open_only ? count : top + kPageSize; break;
      case -2: top = state.ListNext; break;
      default: break;
    }
    // The last page is always a full one.
    if (top < kPageSize) top = kPageSize;
    if (top > count) top = count;
    state.ListPosition = top;

    if (top != count) WriteHint(screen, row++, "<Hit PAGE UP for more>");

    BackwardRecords records(files);
    int r = top;
    int shown = 0;
    bool read_all = true;
    do {
      std::string_view record;
      Status status = records.Get(r, &record);
      if (!status.ok()) {
        ReportFailure(state, "Could not read the " + state.ItemWord + " file", status);
        read_all = false;
        break;
      }
      --r;
      const std::string colour = Field(record, 35, 6);
      // Open is what the comment says; a colour can lag behind it (a record
      // shipped by the companion utility keeps its old one).
      if (!open_only || WorkOrder::FromRecord(record).IsOpen()) {
        screen.SetColor(static_cast<int>(ReadNumber(colour)));
        screen.Locate(row++, 1);
        screen.Write(ScreenLine(record));
        ++shown;
      }
      state.ListNext = r;
    } while (r > 0 && shown < kPageSize);

    if (read_all && r > 0) WriteHint(screen, row++, "<Hit PAGE DOWN for more>");
  }
  if (row <= kLastListRow) screen.BlankRows(row, kLastListRow);
}

void LookUpWorkOrder(State& state) {
  ScreenGrid& screen = state.screen();
  screen.Locate(3, 1);
  screen.BlankTo(79);
  screen.Locate(1, 1);
  screen.BlankTo(79);
  screen.Locate(1, 1);
  screen.Write("       Find which " + state.ItemWord + "? ");
  // The field offers the number searched for last.
  state.CommandCode = -3;
  InputLine(state, "show");

  if (state.InputResult != "bad") {
    state.LastEntry[-3] = state.InputResult;
    PlayCue(state, "pip");
    screen.Locate(2, 52);
    screen.SetColor(31);
    screen.Write("Searching ...");
    screen.SetColor(2);
    WorkOrderFile file(state.platform.Files());
    if (file.CountWorkOrders() > 0) {
      FindResult found;
      Status status = file.FindWorkOrder(state.InputResult, &found);
      if (!status.ok()) {
        ReportFailure(state, "Could not read the " + state.ItemWord + " file", status);
      } else if (found.found) {
        ShowWorkOrderHeader(state, found.position);
        PlayCue(state, "new");
        PlayCue(state, "cancelled");
      } else {
        screen.Locate(2, 8);
        screen.SetColor(26);
        screen.Write(Upper(state.ItemWord) + " NOT FOUND.");
        screen.BlankTo(79);
        screen.SetColor(2);
        PlayCue(state, "bad");
        WaitForKey(state, 3, "");
      }
    }
  }
  screen.Locate(1, 1);
  screen.BlankTo(79);
  screen.Locate(2, 1);
  screen.BlankTo(79);
}

}  // namespace zv
