// The one orderly way out of the time clock, from the maintenance menu, the
// 23:59 exit, or a termination signal (which skips the question).
#include "shell/exit.h"

#include "console/console.h"
#include "files/settings_file.h"
#include "files/text.h"
#include "maintenance/backup.h"
#include "platform/keys.h"
#include "shell/main_screen.h"

namespace zv {

namespace {

constexpr int kBackupRow = 10;

bool WantsBackup(State& state) {
  ScreenGrid& screen = state.screen();
  screen.Clear();
  screen.Locate(2, 31);
  screen.SetColor(14);
  screen.Write("Exiting Zentrova");
  DrawBox(state, 29, 20, 1, 1);
  screen.SetColor(7);
  screen.Locate(10, 4);
  screen.Write("Do you wish to backup the files before leaving Zentrova (Y or N)?");
  screen.SetColor(15);
  screen.Write(" Y");
  screen.NewLine();
  WaitForKey(state, 30, WaitMode::kClear);
  return state.PendingKey.upper() == 'Y' || state.PendingKey == keys::kEnter;
}

}  // namespace

void ExitProgram(State& state, bool ask) {
  SettleLastChange(state);
  if (ask && WantsBackup(state)) BackupToFloppy(state, kBackupRow);
  // The save reports its own failure on the message line, which the goodbye
  // screen clears: it is said again there.
  const bool saved = SaveLastOrders(state);

  ScreenGrid& screen = state.screen();
  screen.SetColor(7, 0);
  screen.Clear();
  if (!saved) {
    screen.SetColor(14);
    screen.Write("The last " + state.ItemWord + " numbers could not be saved.");
    screen.NewLine();
    screen.SetColor(7);
  }
  screen.Write("Bye!  Type ");
  screen.SetColor(15);
  screen.Write("\\ZENTROVA");
  screen.SetColor(7);
  screen.Write(" to restart.");
  screen.NewLine();
  screen.NewLine();
  throw ProgramEnd{0, true};
}

}  // namespace zv
