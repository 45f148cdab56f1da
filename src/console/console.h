// The routines through which every screen of the three programs (the time
// clock, ZVb.exe, ordscan) talks to the person at the keyboard. They need a
// Console and nothing of the time clock. They are declared by concern in
// the headers below, each of them included here, so that a screen includes
// this one:
//   console/keyboard.h  keys, waits and entries
//   console/frames.h    frames, the message line, notice rows
//   console/printer.h   the printer, its notice and the spool
//   console/programs.h  other programs
//   console/numbers.h   the clock and numbers on the screen
#pragma once

#include <string>

#include "console/frames.h"
#include "console/keyboard.h"
#include "console/numbers.h"
#include "console/printer.h"
#include "console/programs.h"
#include "platform/keys.h"
#include "platform/platform.h"

namespace zv {

// An on/off switch of the command line (SoundSwitch, JournalSwitch,
// ClockPrintSwitch).
enum class Switch { kOff, kOn };

// The printer as this run has found it. A failing printer is told once per
// failure: from the first failed print after a good one (or after the start)
// until a print succeeds again. The notice stands on row 24 until then; one
// about a print that was not kept (or a print cut off) only for 30 seconds.
// While journal lines wait, the notice that they do stays, whoever told the
// failure first (the start screen, say).
struct PrinterState {
  bool Failing = false;
  std::string Notice;      // "" when none is up
  double NoticeUntil = 0;  // epoch

  // Journal lines wait in the spool ("LPT1.spl"); KeepPrinterNotice sends
  // them again at SpoolRetryAt (an epoch), and waits longer after each try
  // that fails.
  bool SpoolWaiting = false;
  double SpoolRetryAt = 0;
  double SpoolRetryWait = 0;
  std::string SpoolReason;  // why they wait: the printer's last answer
};

// What the console routines share across one program run: the platform,
// the key in hand, the message line's clock, the sound switch and the
// printer's state.
struct Console {
  explicit Console(Platform& p) : platform(p) {}
  Platform& platform;
  ScreenGrid& screen() { return platform.Screen(); }

  // A key read but not yet acted on; none when there is none.
  Key PendingKey;
  // Seconds since midnight at which the message line (row 3) is blanked.
  double MessageClearTime = 86399;
  Switch SoundSwitch = Switch::kOn;

  // What this run knows of the printer (console/printer.h).
  PrinterState Printer;
};

}  // namespace zv
