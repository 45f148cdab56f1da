#include "clocking/journal.h"

#include <string>

#include "console/console.h"
#include "files/history_file.h"
#include "files/text.h"
#include "files/work_order_file.h"

namespace zv {

namespace {

void PrintJournalLine(State& state, const std::string& record) {
  ScreenGrid& screen = state.screen();
  const int row = screen.Row();
  const int col = screen.Col();
  screen.Locate(1, 2);
  screen.Write("Printing  ");
  screen.NewLine();
  PrintBytes(state, PrinterLine(record) + "\r\n");
  screen.Locate(1, 1);
  screen.BlankTo(10);
  screen.Locate(row, col);
}

}  // namespace

bool JournalWorkOrder(State& state, int position) {
  WorkOrderFile file(state.platform.Files());
  state.WorkOrderCount = file.CountWorkOrders();
  state.ListPosition = state.WorkOrderCount;

  // The history gets the record as it now stands, new colour included.
  WorkOrder order;
  Status status = file.ClassifyWorkOrder(position, &order);
  if (!status.ok()) {
    ReportFailure(state, "Could not save the colour of the " + state.ItemWord, status);
    return false;
  }
  const std::string record = order.Record();
  if (state.JournalSwitch == Switch::kOn) PrintJournalLine(state, record);

  status = AppendHistory(state.platform.Files(), record);
  if (!status.ok()) {
    ReportFailure(state, "Could not write the history file", status);
    return false;
  }
  return true;
}

}  // namespace zv
