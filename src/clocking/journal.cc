#include "clocking/journal.h"

#include "console/console.h"
#include "files/text.h"

namespace zv {

void JournalWorkOrder(State& state, const WorkOrder& order) {
  WorkOrderFile file(state.platform.Files());
  state.WorkOrderCount = file.CountWorkOrders();
  state.ListPosition = state.WorkOrderCount;
  if (state.JournalSwitch != Switch::kOn) return;

  ScreenGrid& screen = state.screen();
  const int row = screen.Row();
  const int col = screen.Col();
  screen.Locate(1, 2);
  screen.Write("Printing  ");
  screen.NewLine();
  PrintBytes(state, PrinterLine(order.Record()) + "\r\n");
  screen.Locate(1, 1);
  screen.BlankTo(10);
  screen.Locate(row, col);
}

bool CommitEvent(State& state, const Event& event, const std::string& what) {
  // Done with a failed sync after it (changes now stop) is done.
  Status status = Store(state.platform.Files()).Commit(event);
  if (status.done()) return true;
  ReportFailure(state, what, status);
  return false;
}

}  // namespace zv
