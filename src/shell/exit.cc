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

bool WantsBackup(Console& console) {
  ScreenGrid& screen = console.screen();
  screen.Clear();
  screen.Locate(2, 31);
  screen.SetColor(14);
  screen.Write("Exiting Zentrova");
  DrawBox(console, 29, 20, 1, 1);
  screen.SetColor(7);
  screen.Locate(10, 4);
  screen.Write("Do you wish to backup the files before leaving Zentrova (Y or N)?");
  screen.SetColor(15);
  screen.Write(" Y");
  screen.NewLine();
  WaitForKey(console, 30, WaitMode::kClear);
  return console.PendingKey.upper() == 'Y' || console.PendingKey == keys::kEnter;
}

}  // namespace

void ExitProgram(Console& console, const ClockConfig& config, MainScreen& main_screen, bool ask) {
  SettleLastChange(console);
  if (ask && WantsBackup(console)) BackupToFloppy(console, config, kBackupRow);
  // The save reports its own failure on the message line, which the goodbye
  // screen clears: it is said again there.
  const bool saved = SaveLastOrders(console, config, main_screen);

  ScreenGrid& screen = console.screen();
  screen.SetColor(7, 0);
  screen.Clear();
  if (!saved) {
    screen.SetColor(14);
    screen.Write("The last " + config.ItemWord + " numbers could not be saved.");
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
