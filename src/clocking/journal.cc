/*
 * Carries a work-order change through the store and then reports it. CommitEvent comes first and
 * can name the file that now holds the work orders; JournalWorkOrder takes that name, counts the
 * records in the file and prints the line. The count and the list position are refreshed even when
 * the journal is off.
 */
#include "clocking/journal.h"

#include "console/console.h"
#include "files/text.h"

namespace zv {

void JournalWorkOrder(Console& console, const ClockConfig& config, MainScreen& main_screen,
                      const WorkOrder& order, const char* orders) {
  WorkOrderFile file(console.platform.Files(), orders);
  main_screen.WorkOrderCount = file.CountWorkOrders();
  main_screen.ListPosition = main_screen.WorkOrderCount;
  if (config.JournalSwitch != Switch::kOn) return;

  ScreenGrid& screen = console.screen();
  // The note below moves the cursor, so its place is kept and restored for the caller.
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

bool CommitEvent(Console& console, const Event& event, const std::string& what,
                 const char** orders) {
  Store store(console.platform.Files());
  bool pending = false;
  Status status = orders ? store.Commit(event, &pending) : store.Commit(event);
  if (orders) *orders = pending ? kWorkOrderNew : kWorkOrderFile;
  // Done with a failed sync after it (changes now stop) is done.
  if (status.done()) return true;
  ReportFailure(console, what, status);
  return false;
}

}  // namespace zv
