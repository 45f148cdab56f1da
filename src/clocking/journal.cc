#include "clocking/journal.h"

#include <string>

#include "console/console.h"
#include "files/history_file.h"
#include "files/text.h"
#include "files/work_order_file.h"

namespace zv {

namespace {

// The 63-character printer line: number, holder and date, the time under
// "TIME", then the total and the first 13 characters of the comment.
std::string JournalLine(const std::string& record) {
  return Field(record, 0, 30) + "   " + Field(record, 30, 5) + "  " + Field(record, 41, 23);
}

void PrintJournalLine(State& state, const std::string& record) {
  ScreenGrid& screen = state.screen();
  const int row = screen.Row();
  const int col = screen.Col();
  screen.Locate(1, 2);
  screen.Write("Printing  ");
  screen.NewLine();
  PrintBytes(state, JournalLine(record) + "\r\n");
  screen.Locate(1, 1);
  screen.BlankTo(10);
  screen.Locate(row, col);
}

}  // namespace

bool JournalWorkOrder(State& state, int position) {
  WorkOrderFile file(state.platform.Files());
  state.WorkOrderCount = file.CountWorkOrders();
  state.ListPosition = state.WorkOrderCount;

  Status status = file.ClassifyWorkOrder(position);
  if (!status.ok()) {
    ReportFailure(state, "Could not save the colour of the " + state.ItemWord, status);
    return false;
  }
  // The history gets the record as it now stands, new colour included.
  WorkOrder order;
  status = file.Read(position, &order);
  if (!status.ok()) {
    ReportFailure(state, "Could not read the " + state.ItemWord + " back", status);
    return false;
  }
  const std::string record = order.Record();
  if (state.JournalSwitch == "on") PrintJournalLine(state, record);

  status = AppendHistory(state.platform.Files(), record);
  if (!status.ok()) {
    ReportFailure(state, "Could not write the history file", status);
    return false;
  }
  return true;
}

}  // namespace zv
