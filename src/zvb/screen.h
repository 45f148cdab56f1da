// The screen of a maintenance function: yellow on magenta, the maintenance
// title and the function's name in a double frame at the top, the body in
// grey, the question on row 22 and the keys on row 24. Every wait gives up
// after 60 seconds without a key, which, like Esc, leaves without a change.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "zvb/session.h"

namespace zv {

inline constexpr double kIdleSeconds = 60;
inline constexpr int kMaintenanceBackground = 5;  // magenta
inline constexpr int kQuestionRow = 22;
inline constexpr int kKeysRow = 24;

// Clears the screen and draws the head, the frame as wide as the name needs.
void DrawFunctionScreen(ZvbSession& session, std::string_view function_title);

// `text` at `row`, `col` in colour `fg`, the rest of the row blanked.
void Say(ZvbSession& session, int row, int col, std::string_view text, int fg = 7);
void BlankRow(ZvbSession& session, int row);

// The next key, waiting up to 60 seconds; none when none came.
Key NextKey(ZvbSession& session);

// The question on row 22, what the keys do on row 24; true for "Y" or "y".
bool AskYes(ZvbSession& session, std::string_view question);

// How a function ended, from row 20 on in colour `fg`, and a wait of up to
// 60 seconds for a key before going back.
void ShowOutcome(ZvbSession& session, const std::vector<std::string>& lines, int fg = 15);
// The same for a refusal or a failure, with the "bad" cue.
void ShowRefusal(ZvbSession& session, const std::vector<std::string>& lines);

// After the "Y", right before the first write: the question's row blanked,
// and, when a time clock has taken the folder meanwhile, the refusal shown
// with `unchanged` ("Nothing has been changed."). True when refused.
bool RefusedBeforeWriting(ZvbSession& session, const std::string& unchanged);

struct FieldEntry {
  bool taken = false;  // false: Esc, or 60 seconds without a key
  std::string text;
};

// An entry field at `row`, `col`, showing `prefill` in grey: the first
// character typed replaces it, Backspace takes the last character off, Enter
// takes the text (white while edited). At most `max_length` characters that
// `accept` takes.
FieldEntry EditField(ZvbSession& session, int row, int col, std::string_view prefill,
                     size_t max_length, bool (*accept)(unsigned char c));

// The characters of a text field: none of the control bytes.
bool PrintableByte(unsigned char c);
bool DigitByte(unsigned char c);

}  // namespace zv
