// The routines through which every screen of the three programs (the time
// clock, ZVb.exe, ordscan) talks to the person at the keyboard. They need a
// Console and nothing of the time clock. None blocks for good: every wait
// has a time-out, and a key that ends a wait is left in PendingKey for the
// next reader.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/printer_spool.h"
#include "platform/keys.h"
#include "platform/platform.h"

namespace zv {

// An on/off switch of the command line (SoundSwitch, JournalSwitch,
// ClockPrintSwitch).
enum class Switch { kOff, kOn };

// What the console routines share across one program run.
struct Console {
  explicit Console(Platform& p) : platform(p) {}
  Platform& platform;
  ScreenGrid& screen() { return platform.Screen(); }

  // A key read but not yet acted on; none when there is none.
  Key PendingKey;
  // Seconds since midnight at which the message line (row 3) is blanked.
  double MessageClearTime = 86399;
  Switch SoundSwitch = Switch::kOn;

  // A failing printer is told once per failure: from the first failed print
  // after a good one (or after the start) until a print succeeds again. The
  // notice stands on row 24 until then; one about a print that was not kept
  // (or a print cut off) only for 30 seconds. While journal lines wait, the
  // notice that they do stays, whoever told the failure first (the start
  // screen, say).
  bool printer_failing = false;
  std::string printer_notice;         // "" when none is up
  double printer_notice_until = 0;    // epoch

  // Journal lines wait in the spool ("LPT1.spl"); KeepPrinterNotice sends
  // them again at `spool_retry_at` (an epoch), and waits longer after each
  // try that fails.
  bool spool_waiting = false;
  double spool_retry_at = 0;
  double spool_retry_wait = 0;
  std::string spool_reason;  // why they wait: the printer's last answer
};

// --- Keys

enum class WaitMode {
  kClear,  // a key already pending is dropped first
  kKeep,   // a key already pending ends the wait at once
};

// Waits up to `seconds` for a key and leaves it in PendingKey (none after a
// time-out).
void WaitForKey(Console& console, double seconds, WaitMode mode);

// The "LETTER? " prompt: 1 for A ... 26 for Z, 0 when no letter came within
// 10 seconds. The key stays in PendingKey in every case.
int AskLetter(Console& console);

enum class Echo {
  kShow,  // the text as typed
  kHide,  // one "*" per character (passwords)
};

// What InputLine gives back.
struct LineEntry {
  // The entry padded to 10 characters (a longer one as it is); none when it
  // was abandoned (time-out, Esc, Enter on an empty field, an extended key).
  std::optional<std::string> text;
  // The key that ended it: Enter, Esc, the extended key; none at the time-out.
  Key key;
};

// One-line entry at the cursor, pre-filled with `prefill`, 30 seconds for the
// whole entry. An extended key that ends it is also left in PendingKey, so
// that a function key pressed in a prompt is the next command.
LineEntry InputLine(Console& console, std::string_view prefill, Echo mode);

// How long an owner's screen waits for a key before it gives up (the
// maintenance menu, a corrected total, a name): the clock goes back to the
// employees, and to its timed events, whoever walked away.
inline constexpr double kOwnerIdleSeconds = 60;

// The console's ordinary line editing at the cursor, in the current colour,
// for the owner's entries (a corrected total, a name): typed characters are
// echoed, Backspace takes the last one off, Enter ends. No length limit
// while typing (the caller judges the length); control bytes and extended
// keys are not taken. Esc ends it with nothing. After `idle_seconds`
// without a key it gives up: std::nullopt, the field blanked. Only the
// cells the entry takes are written, so a mark beside the field stays until
// the entry reaches it.
std::optional<std::string> ReadPlainLine(Console& console, double idle_seconds);

// Polls the keyboard until a key comes or `deadline` (an epoch) has passed,
// showing the whole seconds left at row 1, column 75, in grey. The key, or
// none when the deadline came first.
Key PollWithCountdown(Console& console, double deadline);

// Pauses up to `seconds`; a key press ends the pause and stays in the
// keyboard buffer.
void Pause(Console& console, double seconds);

// Reads and drops every key already typed.
void EmptyKeyboard(Console& console);

// The employee's slot a key picks, as the names and hours screens offer
// them: "1"-"7" for 1 to 7, "A" (8) to "Z" (33), either case; 0 for any other
// key.
int SlotOfKey(Key key);

// --- Screen

// A double-line frame in the current colour around an inner area.
void DrawBox(Console& console, int left, int inner_width, int top, int inner_height);

// The head of a maintenance screen.
struct TitledFrame {
  std::string_view title;           // row 2 (the maintenance title)
  std::string_view function_title;  // row 3; without one the frame has one inner row
  int function_col = 0;
  int left = 27;
  int inner_width = 23;
  int title_col = 29;
};

// Clears the screen and, in yellow, writes the titles inside a DrawBox from
// row 1. Leaves colour 14.
void DrawTitledFrame(Console& console, const TitledFrame& frame);

// Shows `text` on the message line (row 3), blanked 30 seconds later by the
// loop that watches MessageClearTime; the cursor and colours are left as
// they were.
void ShowMessage(Console& console, std::string_view text);

// Blanks the message line and stops its clock.
void BlankMessageLine(Console& console);

// Shows on the message line, in plain words, that `what` failed and why,
// with the "bad" cue.
void ReportFailure(Console& console, const std::string& what, const Status& status);

// --- Other programs and the printer

// Runs another program and waits for it ("logo", "noon", "ZVb.exe"). When
// there is none, says "Bad command or file name" on the screen, as the
// command interpreter did. True when the program ran. FolderLock::kLend
// lets it work under the clock's lock on the data folder.
bool RunCommand(Console& console, const std::string& program,
                const std::vector<std::string>& args = {}, FolderLock lock = FolderLock::kKeep);

// What is printed. Journal lines that the printer does not take wait in
// the spool ("LPT1.spl", console/printer_spool.h) and go out first, in
// order, when it takes bytes again. A report is printed only after them,
// and is not kept when the printer fails: the owner prints it again.
enum class PrintJob { kJournal, kReport };

// Sends bytes to the printer, after whatever waits in the spool. A failure
// after good prints puts up the printer notice on row 24; a print that
// succeeds takes it down.
void PrintBytes(Console& console, const std::string& bytes, PrintJob job = PrintJob::kJournal);

// For the loop of a screen that leaves row 24 free: redraws the printer
// notice (a screen drawn meanwhile may have covered it), or takes it down
// once its 30 seconds are over at `epoch`; and while journal lines wait in
// the spool, tries the printer again now and then (30 seconds after the
// failure, then ever longer, up to 5 minutes).
void KeepPrinterNotice(Console& console, double epoch);

// At the start of a program: sends what an earlier run left in the spool,
// and tells what is left (for the start-up screen; nothing on row 24).
SpoolSend SendWaitingJournal(Console& console);

// --- Clock and numbers

// The clock as seconds since midnight (with fractions), and as an epoch for
// deadlines that must hold across midnight.
double SecondsSinceMidnight(Console& console);
double EpochNow(Console& console);

// Numbers on the screen and printer: a leading blank (or "-"), the digits, a
// trailing blank.
std::string ConsoleNumber(double value);

}  // namespace zv
