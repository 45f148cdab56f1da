#include "clocking/who_is_in.h"

#include <string>
#include <utility>

#include "clocking/work_order_list.h"
#include "console/console.h"
#include "files/text.h"
#include "platform/keys.h"

namespace zv {

int CountClockedIn(const Roster& roster) {
  int in = 0;
  for (int e = 1; e <= kEmployees; ++e) {
    const Employee& who = roster.Employees[e];
    if (!IsBlank(who.EmpName) && who.ClockedIn) ++in;
  }
  return in;
}

void ShowWhoIsIn(Console& console, const ClockConfig& config, Roster& roster,
                 MainScreen& main_screen) {
  ScreenGrid& screen = console.screen();
  screen.Clear();
  screen.SetColor(14);
  screen.Locate(2, 35);
  screen.Write("Zentrova");
  screen.Locate(3, 29);
  screen.Write(Upper(config.EmployeeWord + "s clocked in "));
  DrawBox(console, 28, 22, 1, 2);

  screen.Locate(10, 1);
  for (int e = 1; e <= kEmployees; ++e) {
    const Employee& employee = roster.Employees[e];
    if (IsBlank(employee.EmpName)) continue;
    screen.SetColor(employee.ClockedIn ? 31 : 7);
    screen.Write("   " + Pad(employee.EmpName, 10));
  }
  roster.InCount = CountClockedIn(roster);

  WaitForKey(console, 15, WaitMode::kClear);
  // The next in the queue may end the wait with his own command key: it is
  // his next command, not thrown away with what the one before typed.
  const Key ending = std::exchange(console.PendingKey, keys::kNone);
  EmptyKeyboard(console);
  if (ending.extended()) console.PendingKey = ending;
  screen.Clear();
  ShowWorkOrderList(console, config, main_screen);
}

}  // namespace zv
