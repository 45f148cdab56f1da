// The routines through which every screen of the time-clock program talks to
// the person at the keyboard. None blocks for good: every wait has a time-out,
// and a key that ends a wait is left in PendingKey for the next reader.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/program_state.h"

namespace zv {

// Waits up to `seconds` for a key and leaves it in PendingKey (empty after a
// time-out). Mode "clear" drops a key already pending first; otherwise a
// pending key returns at once.
void WaitForKey(State& state, double seconds, std::string_view mode);

// The "LETTER? " prompt: 1 for A ... 26 for Z, 0 when no letter came within
// 10 seconds. The key stays in PendingKey in every case.
int AskLetter(State& state);

// One-line entry at the cursor, pre-filled with LastEntry[CommandCode].
// Mode "show" echoes the text, any other mode one "*" per character. Leaves
// the entry padded to 10 characters, or "bad", in InputResult; an extended
// key that ends it is left in PendingKey.
void InputLine(State& state, std::string_view mode);

// A double-line frame in the current colour around an inner area.
void DrawBox(State& state, int left, int inner_width, int top, int inner_height);

// Pauses up to `seconds`; a key press ends the pause and stays in the
// keyboard buffer.
void Pause(State& state, double seconds);

// Reads and drops every key already typed.
void EmptyKeyboard(State& state);

// Runs another program and waits for it ("logo", "noon", "ZVb.exe"). When
// there is none, says "Bad command or file name" on the screen, as the
// command interpreter did. True when the program ran.
bool RunCommand(State& state, const std::string& program,
                const std::vector<std::string>& args = {});

// Sends bytes to the printer. The first failure of a run is shown on row 3
// in plain words; the event itself is in the history file.
void PrintBytes(State& state, const std::string& bytes);

// Shows PendingNotice on the message line, if there is one, and forgets it.
void ShowPendingNotice(State& state);

// Shows on the message line (row 3), in plain words, that `what` failed and
// why, with the "bad" cue; the cursor and colours are left as they were.
void ReportFailure(State& state, const std::string& what, const Status& status);

// The clock as seconds since midnight (with fractions), and as an epoch for
// deadlines that must hold across midnight.
double SecondsSinceMidnight(State& state);
double EpochNow(State& state);

// Numbers on the screen and printer: a leading blank (or "-"), the digits, a
// trailing blank.
std::string ConsoleNumber(double value);

}  // namespace zv
