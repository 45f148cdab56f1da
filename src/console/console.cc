#include "console/console.h"

#include <algorithm>
#include <cmath>

#include "console/sound_cues.h"
#include "files/text.h"

namespace zv {

namespace {

// Keeps the cursor and colours of the screen the caller is drawing while a
// message is written elsewhere.
class KeepCursor {
 public:
  explicit KeepCursor(ScreenGrid& screen)
      : screen_(screen), row_(screen.Row()), col_(screen.Col()), fg_(screen.Fg()), bg_(screen.Bg()) {}
  ~KeepCursor() {
    screen_.Locate(row_, col_);
    screen_.SetColor(fg_, bg_);
  }

 private:
  ScreenGrid& screen_;
  int row_, col_, fg_, bg_;
};

void ShowMessage(State& state, const std::string& text) {
  ScreenGrid& screen = state.screen();
  KeepCursor keep(screen);
  screen.Locate(3, 1);
  screen.SetColor(28);
  screen.Write(text.substr(0, 79));
  screen.BlankTo(79);
  state.MessageClearTime = SecondsSinceMidnight(state) + 30;
}

}  // namespace

double SecondsSinceMidnight(State& state) { return state.platform.Now().since_midnight; }

double EpochNow(State& state) { return state.platform.Now().epoch; }

void WaitForKey(State& state, double seconds, std::string_view mode) {
  // The deadline is measured on the epoch so that a wait across midnight
  // still ends after its number of seconds.
  double deadline = EpochNow(state) + seconds;
  if (mode == "clear") state.PendingKey.clear();
  for (;;) {
    if (!state.PendingKey.empty()) return;
    state.PendingKey = state.platform.PollKey();
    double now = EpochNow(state);
    if (now > deadline) return;
    if (state.PendingKey.empty()) state.platform.WaitForInput(deadline - now);
  }
}

int AskLetter(State& state) {
  ScreenGrid& screen = state.screen();
  screen.SetColor(31);
  screen.Locate(1, 2);
  screen.Write("LETTER? ");
  screen.NewLine();
  WaitForKey(state, 10, "clear");
  std::string key = Upper(state.PendingKey);
  if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') return key[0] - 64;
  return 0;
}

void InputLine(State& state, std::string_view mode) {
  ScreenGrid& screen = state.screen();
  const int row = screen.Row();
  const int col = screen.Col();
  std::string working = TrimRight(state.LastEntry[state.CommandCode]);
  const double deadline = EpochNow(state) + 30;
  bool edited = false;

  auto shown = [&] {
    if (mode == "show") return working;
    return std::string("*********").substr(0, std::min<size_t>(working.size(), 9));
  };

  for (;;) {
    screen.SetColor(edited ? 15 : 7);
    screen.Locate(row, col);
    screen.Write(shown() + std::string(8, ' '));
    screen.NewLine();

    std::string key;
    for (;;) {
      key = state.platform.PollKey();
      double left = deadline - EpochNow(state);
      screen.Locate(1, 75);
      screen.SetColor(7);
      screen.Write(ConsoleNumber(std::floor(std::max(left, 0.0))));
      if (!key.empty() || left < 0) break;
      // Wake when the count-down shows its next second.
      state.platform.WaitForInput(std::max(left - std::floor(left), 0.001));
    }
    screen.Locate(1, 75);
    screen.Write("   ");

    if (EpochNow(state) > deadline) {
      state.InputResult = "bad";
      return;
    }
    if (key.size() == 2 && key[0] == '\0') {
      PlayCue(state, "pip");
      state.InputResult = "bad";
      state.PendingKey = key;
      return;
    }
    key = Upper(key);
    const char c = key[0];
    if (c == 27) {
      state.InputResult = "bad";
      return;
    }
    if (c == 13) {
      screen.SetColor(15);
      screen.Locate(row, col);
      screen.Write(shown() + std::string(8, ' '));
      if (working.empty()) {
        state.InputResult = "bad";
      } else {
        state.InputResult = working.size() < 10 ? Pad(working, 10) : working;
      }
      return;
    }
    if (c == 8) {
      if (!working.empty()) working.pop_back();
      edited = true;
    } else if (c == '+') {
      working = NumberDigits(ReadNumber(working) + 1.0f);
      edited = true;
    } else if (c == '-') {
      float value = ReadNumber(working);
      if (value > 1) working = NumberDigits(value - 1.0f);
      edited = true;
    }
    // A leading zero cannot start a new entry over the pre-filled text.
    if (!edited && c == '0') continue;
    if (!edited) {
      working.clear();
      edited = true;
    }
    bool accepted = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
    if (accepted && working.size() < 9) working += c;
  }
}

void DrawBox(State& state, int left, int inner_width, int top, int inner_height) {
  ScreenGrid& screen = state.screen();
  const std::string bar(static_cast<size_t>(inner_width), '\xCD');
  screen.Locate(top, left);
  screen.Write("\xC9" + bar + "\xBB");
  for (int k = 1; k <= inner_height; ++k) {
    screen.Locate(top + k, left);
    screen.Write("\xBA");
    screen.Locate(top + k, left + inner_width + 1);
    screen.Write("\xBA");
  }
  screen.Locate(top + inner_height + 1, left);
  screen.Write("\xC8" + bar + "\xBC");
}

void Pause(State& state, double seconds) {
  double deadline = EpochNow(state) + seconds;
  for (;;) {
    if (state.platform.KeyWaiting()) return;
    double left = deadline - EpochNow(state);
    if (left <= 0) return;
    state.platform.WaitForInput(left);
  }
}

void EmptyKeyboard(State& state) {
  while (!state.platform.PollKey().empty()) {
  }
}

bool RunCommand(State& state, const std::string& program, const std::vector<std::string>& args) {
  if (state.platform.Run(program, args)) return true;
  if (state.screen().Col() > 1) state.screen().NewLine();
  state.screen().Write("Bad command or file name");
  state.screen().NewLine();
  return false;
}

void PrintBytes(State& state, const std::string& bytes) {
  std::string reason;
  if (state.platform.Print(bytes, &reason)) return;
  if (state.printer_failure_shown) return;
  state.printer_failure_shown = true;
  state.PendingNotice = "Printer: " + reason + ". The history file keeps the record.";
  ShowMessage(state, state.PendingNotice);
}

void ShowPendingNotice(State& state) {
  if (state.PendingNotice.empty()) return;
  ShowMessage(state, state.PendingNotice);
  state.PendingNotice.clear();
}

void ReportFailure(State& state, const std::string& what, const Status& status) {
  ShowMessage(state, what + ": " + status.message() + ".");
  PlayCue(state, "bad");
}

std::string ConsoleNumber(double value) { return NumberText(value) + " "; }

}  // namespace zv
