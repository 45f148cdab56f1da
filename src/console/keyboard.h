// Keys, waits and entries at the keyboard. None blocks for good: every wait
// has a time-out, and a key that ends a wait is left in PendingKey for the
// next reader.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/key.h"

namespace zv {

struct Console;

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

}  // namespace zv
