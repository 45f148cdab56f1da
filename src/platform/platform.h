// Everything outside the process: screen, keyboard, clock, speaker, printer,
// other programs, free memory, floppy drives and the data files. The real
// implementation (terminal_platform.h) talks to Linux; the fake one
// (fake_platform.h) lets tests script keys at virtual times and read back the
// screen, the tones and the printer bytes. No code above this layer touches
// the OS, the terminal or a device.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/key.h"
#include "platform/screen_grid.h"

namespace zv {

// One reading of the wall clock.
struct ClockReading {
  double epoch = 0;  // seconds since 1970 with fractions; waits measure with it
  int year = 1970, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  double since_midnight = 0;  // hour * 3600 + minute * 60 + second + fraction
};

// Thrown to end the program in order (after an error code, at exit, after the
// help of a bad option). main() catches it, releases the terminal and, when
// `leave_screen_text` is set, writes the text of the screen for the user to
// read at the prompt.
struct ProgramEnd {
  int exit_code = 0;
  bool leave_screen_text = true;
};

// Thrown out of a key poll or wait once SIGTERM, SIGHUP or SIGINT has
// arrived; main() catches it, saves what exit saves, and ends.
struct TerminationRequest {
  int signal = 0;
};

// Whether a program run by Platform::Run gets the folder's lock to work
// under (kLend) or not (kKeep).
enum class FolderLock { kKeep, kLend };

class Platform {
 public:
  virtual ~Platform() = default;

  // --- Screen
  virtual ScreenGrid& Screen() = 0;
  // Brings the terminal up to date with the grid. Waits do this themselves.
  virtual void Present() = 0;

  // --- Keyboard
  // The key waiting (a typed character or an extended key); none when no
  // key is waiting. Never waits.
  virtual Key PollKey() = 0;
  // True when a key is waiting; the key stays waiting.
  virtual bool KeyWaiting() = 0;
  // Shows the screen, then blocks until a key is waiting or `seconds` have
  // passed. It may return earlier (at least once a whole second), so callers
  // loop on their own deadline.
  virtual void WaitForInput(double seconds) = 0;

  // --- Clock
  virtual ClockReading Now() = 0;

  // --- Sound: a square wave for `ticks` clock ticks (18.2 a second), queued
  // behind the tones before it; returns at once. Bell: the console bell.
  virtual void Tone(int hz, int ticks) = 0;
  virtual void Bell() = 0;

  // --- Printer (LPT1): appends bytes. True when the printer took all of
  // them; else false with the reason, and `taken` (when not null) says how
  // many of the first bytes it took before it stopped. A printer command
  // that fails is taken to have printed nothing.
  virtual bool Print(const std::string& bytes, std::string* error, size_t* taken) = 0;
  // The same, where a failure needs no count (the whole job is given up).
  bool Print(const std::string& bytes, std::string* error) { return Print(bytes, error, nullptr); }
  // Whether the printer as configured could take bytes, without sending it
  // any; `target` (when not null) is set to its path or "|COMMAND". A plain
  // file that is not there yet is fine: the first print makes it.
  virtual Status CheckPrinter(std::string* target) = 0;

  // --- Other programs. `program` is a bare name ("logo", "noon", "ZVb.exe"),
  // looked for in the program directory, then on PATH; `args` are passed as
  // they are, never through a shell. Hands the terminal over and waits for
  // the program to end. False when there is no such program. With
  // FolderLock::kLend the program works under this program's lock on the
  // data folder (ZVb.exe from the maintenance menu); no other gets it.
  virtual bool Run(const std::string& program, const std::vector<std::string>& args,
                   FolderLock lock = FolderLock::kKeep) = 0;
  // The user's shell with the terminal handed over, until it ends.
  virtual void RunShell() = 0;
  // Size in bytes of a file in the program directory; -1 when missing.
  virtual int64_t ProgramFileSize(const std::string& name) = 0;
  // Free memory in bytes.
  virtual int64_t FreeMemory() = 0;
  // The folder that stands for floppy drive `letter` ('A' to 'D'), absolute,
  // created when first used.
  virtual std::string DriveFolder(char letter) = 0;

  // --- Data files (the data directory).
  virtual FileSystem& Files() = 0;
};

}  // namespace zv
