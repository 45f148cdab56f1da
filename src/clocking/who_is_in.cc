#include "clocking/who_is_in.h"

#include <string>
#include <utility>

#include "clocking/work_order_list.h"
#include "console/console.h"
#include "files/text.h"
#include "platform/keys.h"

namespace zv {

int CountClockedIn(const State& state) {
  int in = 0;
  for (int e = 1; e <= kEmployees; ++e) {
    const Employee& who = state.Employees[e];
    if (!IsBlank(who.name) && who.clocked_in) ++in;
  }
  return in;
}

void ShowWhoIsIn(State& state) {
  ScreenGrid& screen = state.screen();
  screen.Clear();
  screen.SetColor(14);
  screen.Locate(2, 35);
  screen.Write("Zentrova");
  screen.Locate(3, 29);
  screen.Write(Upper(state.EmployeeWord + "s clocked in "));
  DrawBox(state, 28, 22, 1, 2);

  screen.Locate(10, 1);
  for (int e = 1; e <= kEmployees; ++e) {
    const Employee& employee = state.Employees[e];
    if (IsBlank(employee.name)) continue;
    screen.SetColor(employee.clocked_in ? 31 : 7);
    screen.Write("   " + Pad(employee.name, 10));
  }
  state.InCount = CountClockedIn(state);

  WaitForKey(state, 15, WaitMode::kClear);
  // The next in the queue may end the wait with his own command key: it is
  // his next command, not thrown away with what the one before typed.
  const Key ending = std::exchange(state.PendingKey, keys::kNone);
  EmptyKeyboard(state);
  if (ending.extended()) state.PendingKey = ending;
  screen.Clear();
  ShowWorkOrderList(state);
}

}  // namespace zv
