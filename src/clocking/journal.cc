#include "clocking/journal.h"

#include "console/console.h"
#include "files/text.h"

namespace zv {

void JournalWorkOrder(Console& console, const ClockConfig& config, MainScreen& main_screen,
                      const WorkOrder& order) {
  WorkOrderFile file(console.platform.Files());
  main_screen.WorkOrderCount = file.CountWorkOrders();
  main_screen.ListPosition = main_screen.WorkOrderCount;
  if (config.JournalSwitch != Switch::kOn) return;

  ScreenGrid& screen = console.screen();
  const int row = screen.Row();
  const int col = screen.Col();
  screen.Locate(1, 2);
  screen.Write("Printing  ");
  screen.NewLine();
  PrintBytes(console, PrinterLine(order.Record()) + "\r\n");
  screen.Locate(1, 1);
  screen.BlankTo(10);
  screen.Locate(row, col);
}

bool CommitEvent(Console& console, const Event& event, const std::string& what) {
  // Done with a failed sync after it (changes now stop) is done.
  Status status = Store(console.platform.Files()).Commit(event);
  if (status.done()) return true;
  ReportFailure(console, what, status);
  return false;
}

}  // namespace zv
