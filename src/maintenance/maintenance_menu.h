// The owner's door to the corrections and the administration of the time
// clock, behind the maintenance password.
#pragma once

#include "clocking/time_clock.h"

namespace zv {

// What a visit to the menu leaves for the clock to do. The menu does not
// end the program or take up files itself: that is the shell's, which acts
// on what the menu returns.
enum class MenuOutcome {
  // The main screen again. The key that left the menu, if any, waits in
  // PendingKey.
  kBackToClock,
  // Exit to DOS: the clock's orderly way out.
  kExit,
  // ZVb.exe's restore ran (entry U): the data files may be the backup's, and
  // nothing the clock holds may be written over them. The caller takes them
  // up as a start does, then goes on with ResumeMaintenanceMenu.
  kFilesReplaced,
};

// F10 on the main screen: one try at the password, then the menu until the
// owner leaves it (a key the menu does not hold, 60 seconds without a key,
// or an entry that ends the visit).
[[nodiscard]] MenuOutcome MaintenanceMenu(Console& console, ClockConfig& config, Roster& roster,
                                          MainScreen& main_screen);

// The same visit going on after the caller acted on kFilesReplaced: the
// menu is drawn again, without the password.
[[nodiscard]] MenuOutcome ResumeMaintenanceMenu(Console& console, ClockConfig& config,
                                                Roster& roster, MainScreen& main_screen);

// Menu entry C: the new password is in force at once and stored in the
// settings file; an abandoned or empty entry changes nothing.
void ChangeMaintenancePassword(Console& console, ClockConfig& config, MainScreen& main_screen);

}  // namespace zv
