/*
 * Draws the frame, messages, questions and entry fields of a maintenance function on the session's
 * screen grid and reads the keys that answer them. Say is the common way to put text on a row, and
 * the screens that wait for an answer go through NextKey, while EditField polls the platform
 * itself so that it can redraw after each key. Text is written in its own colour and the grid then
 * set back to grey on the maintenance background.
 */
#include "zvb/screen.h"

#include <algorithm>
#include <utility>

#include "console/sound_cues.h"
#include "files/text.h"
#include "platform/keys.h"

namespace zv {

namespace {

constexpr int kTitleWidth = 23;  // the maintenance menu's own frame
constexpr int kOutcomeRow = 20;
constexpr size_t kLineWidth = 76;  // from column 3

// A long line broken at blanks into lines of at most kLineWidth.
std::vector<std::string> Wrapped(const std::string& line) {
  std::vector<std::string> lines;
  std::string rest = line;
  while (rest.size() > kLineWidth) {
    // The search starts at index 76, so a blank right behind 76 characters still gives a full
    // line. Without a usable blank the text is cut hard at 76, which keeps the loop moving and
    // avoids an empty line.
    size_t cut = rest.rfind(' ', kLineWidth);
    if (cut == std::string::npos || cut == 0) cut = kLineWidth;
    lines.push_back(rest.substr(0, cut));
    rest = TrimLeft(rest.substr(cut));
  }
  lines.push_back(rest);
  return lines;
}

}  // namespace

void DrawFunctionScreen(ZvbSession& session, std::string_view function_title) {
  ScreenGrid& screen = session.screen();
  screen.SetColor(14, kMaintenanceBackground);
  const int longest = static_cast<int>(
      std::max(session.MaintenanceTitle.size(), function_title.size()));
  // Two columns stay free on each side of the longer title. With a function title of 25 characters
  // as the longer one, inner is 29, left is 25 and the title starts in column 28.
  const int inner = std::max(kTitleWidth, longest + 4);
  // Centred on column 39.5 like the menu's frame (columns 27 to 51).
  const int left = 40 - (inner + 2) / 2;
  DrawTitledFrame(session, {.title = session.MaintenanceTitle,
                            .function_title = function_title,
                            .function_col = left + 1 + (inner - static_cast<int>(function_title.size())) / 2,
                            .left = left,
                            .inner_width = inner,
                            .title_col = left + 1 + (inner - static_cast<int>(session.MaintenanceTitle.size())) / 2});
  screen.SetColor(7, kMaintenanceBackground);
}

void Say(ZvbSession& session, int row, int col, std::string_view text, int fg) {
  ScreenGrid& screen = session.screen();
  screen.SetColor(fg, kMaintenanceBackground);
  screen.Locate(row, 1);
  screen.BlankTo(ScreenGrid::kCols);
  screen.Locate(row, col);
  // Cuts the text at the right edge; a column beyond it gives a length of 0 instead of a negative
  // number turned into a huge size_t.
  screen.Write(text.substr(0, static_cast<size_t>(std::max(0, ScreenGrid::kCols + 1 - col))));
  screen.SetColor(7, kMaintenanceBackground);
}

void BlankRow(ZvbSession& session, int row) {
  ScreenGrid& screen = session.screen();
  screen.SetColor(7, kMaintenanceBackground);
  screen.BlankRows(row, row);
}

Key NextKey(ZvbSession& session) {
  WaitForKey(session, kIdleSeconds, WaitMode::kClear);
  // Takes the key out of the session, so that a later wait does not find the same one again.
  return std::exchange(session.PendingKey, keys::kNone);
}

bool AskYes(ZvbSession& session, std::string_view question) {
  Say(session, kQuestionRow, 3, question, 15);
  Say(session, kKeysRow, 3,
      "Y: yes.  Any other key, Esc or 60 seconds without a key: no change.");
  const Key key = NextKey(session);
  BlankRow(session, kKeysRow);
  return key.upper() == 'Y';
}

void ShowOutcome(ZvbSession& session, const std::vector<std::string>& lines, int fg) {
  for (int row = kOutcomeRow; row <= kKeysRow; ++row) BlankRow(session, row);
  std::vector<std::string> rows;
  for (const std::string& line : lines) {
    for (std::string& part : Wrapped(line)) rows.push_back(std::move(part));
  }
  int row = kOutcomeRow;
  for (const std::string& text : rows) {
    // Rows 20 to 23 hold the text, four lines after wrapping; further ones are dropped to keep row
    // 24 for the prompt.
    if (row >= kKeysRow) break;
    Say(session, row++, 3, text, fg);
  }
  Say(session, kKeysRow, 3, "Hit any key to go back.");
  NextKey(session);
}

void ShowRefusal(ZvbSession& session, const std::vector<std::string>& lines) {
  PlayCue(session, Cue::kBad);
  ShowOutcome(session, lines, 14);
}

bool RefusedBeforeWriting(ZvbSession& session, const std::string& unchanged) {
  BlankRow(session, kQuestionRow);
  // Asked after the answer, since the wait for it can last a minute. On true the caller must write
  // nothing.
  const std::optional<std::string> refused = session.ChangeRefused();
  if (!refused) return false;
  ShowRefusal(session, {*refused, unchanged});
  return true;
}

// Bytes from 128 up count as printable.
bool PrintableByte(unsigned char c) { return c >= 32 && c != 127; }
bool DigitByte(unsigned char c) { return c >= '0' && c <= '9'; }

// Esc and the time-out return taken as false, while Enter on an emptied field returns true with
// empty text, so callers must look at taken first.
FieldEntry EditField(ZvbSession& session, int row, int col, std::string_view prefill,
                     size_t max_length, bool (*accept)(unsigned char c)) {
  ScreenGrid& screen = session.screen();
  std::string text(prefill.substr(0, max_length));
  bool edited = false;
  double deadline = EpochNow(session) + kIdleSeconds;
  for (;;) {
    screen.SetColor(edited ? 15 : 7, kMaintenanceBackground);
    screen.Locate(row, col);
    screen.Write(Pad(text, max_length));
    screen.Locate(row, col + static_cast<int>(text.size()));
    const Key key = session.platform.PollKey();
    if (key.none()) {
      // Worked out anew on every pass, so waking without a key does not lengthen the wait; any
      // key, even a refused one, restarts the 60 seconds.
      const double left = deadline - EpochNow(session);
      if (left <= 0) return {};
      session.platform.WaitForInput(left);
      continue;
    }
    deadline = EpochNow(session) + kIdleSeconds;
    if (key == keys::kEsc) return {};
    if (key == keys::kEnter) {
      screen.SetColor(15, kMaintenanceBackground);
      screen.Locate(row, col);
      screen.Write(Pad(text, max_length));
      return {true, text};
    }
    if (key == keys::kBackspace) {
      if (!text.empty()) text.pop_back();
      // Keeps the next character from clearing the rest: with "120" prefilled, typing 5 gives "5",
      // but Backspace and then 5 gives "125".
      edited = true;
      continue;
    }
    if (key.extended() || !accept(static_cast<unsigned char>(key.character()))) {
      PlayCue(session, Cue::kPip);
      continue;
    }
    // Comes after the accept test, so a refused key leaves the prefill alone, and before the
    // length test, so a full prefill can still be replaced.
    if (!edited) text.clear();
    edited = true;
    if (text.size() < max_length) {
      text += key.character();
    } else {
      PlayCue(session, Cue::kPip);
    }
  }
}

}  // namespace zv
