#include "console/keyboard.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "console/console.h"
#include "console/sound_cues.h"
#include "files/text.h"
#include "platform/keys.h"

namespace zv {

namespace {

// "+" and "-" of the entry field: the number at the start of the text, one
// up or down ("-" never below 1), in decimal without blanks. A whole number
// is counted exactly, whatever its number of digits; one with a fraction
// takes the single-precision way of every other number of the system.
std::string StepNumber(std::string_view text, int step) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::string digits;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') digits += text[i++];
  bool fraction = false;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      if (text[i] != '0') fraction = true;
    }
  }
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  if (fraction || digits.size() > 18) {
    const float value = ReadNumber(text);
    if (step < 0 && !(value > 1)) return std::string(text);
    return NumberDigits(value + static_cast<float>(step));
  }
  int64_t value = digits.empty() ? 0 : std::stoll(digits);
  if (negative) value = -value;
  if (step < 0 && value <= 1) return std::string(text);
  return std::to_string(value + step);
}

}  // namespace

void WaitForKey(Console& console, double seconds, WaitMode mode) {
  // The deadline is measured on the epoch so that a wait across midnight
  // still ends after its number of seconds.
  double deadline = EpochNow(console) + seconds;
  if (mode == WaitMode::kClear) console.PendingKey = keys::kNone;
  for (;;) {
    if (!console.PendingKey.none()) return;
    console.PendingKey = console.platform.PollKey();
    double now = EpochNow(console);
    if (now > deadline) return;
    if (console.PendingKey.none()) console.platform.WaitForInput(deadline - now);
  }
}

int AskLetter(Console& console) {
  ScreenGrid& screen = console.screen();
  screen.SetColor(31);
  screen.Locate(1, 2);
  screen.Write("LETTER? ");
  screen.NewLine();
  WaitForKey(console, 10, WaitMode::kClear);
  const char letter = console.PendingKey.upper().character();
  if (letter >= 'A' && letter <= 'Z') return letter - 64;
  return 0;
}

Key PollWithCountdown(Console& console, double deadline) {
  ScreenGrid& screen = console.screen();
  for (;;) {
    const Key key = console.platform.PollKey();
    const double left = deadline - EpochNow(console);
    screen.Locate(1, 75);
    screen.SetColor(7);
    screen.Write(ConsoleNumber(std::floor(std::max(left, 0.0))));
    if (!key.none() || left <= 0) return key;
    // Wake just past the moment the count-down shows its next second (or at
    // the deadline).
    console.platform.WaitForInput(std::min(left, left - std::floor(left) + 0.001));
  }
}

std::optional<std::string> ReadPlainLine(Console& console, double idle_seconds) {
  ScreenGrid& screen = console.screen();
  const int row = screen.Row();
  const int col = screen.Col();
  const int fg = screen.Fg();
  std::string text;
  // Only the cells the entry itself took are blanked again, so that what the
  // caller drew beside the field (a mark where the field ends) stays.
  size_t shown = 0;
  auto draw = [&](std::string_view visible) {
    screen.SetColor(fg);
    screen.Locate(row, col);
    screen.Write(visible);
    if (shown > visible.size()) screen.Write(std::string(shown - visible.size(), ' '));
    shown = visible.size();
    screen.Locate(row, col + static_cast<int>(visible.size()));
  };
  // Each key gives another spell; only a field left alone gives up.
  double deadline = EpochNow(console) + idle_seconds;
  for (;;) {
    // What fits before column 80 is shown; the rest is still taken.
    const size_t room = static_cast<size_t>(ScreenGrid::kCols - col);
    const std::string_view all(text);
    draw(all.size() > room ? all.substr(all.size() - room) : all);
    const Key key = console.platform.PollKey();
    if (key.none()) {
      const double left = deadline - EpochNow(console);
      if (left <= 0) {
        draw("");
        return std::nullopt;
      }
      console.platform.WaitForInput(left);
      continue;
    }
    deadline = EpochNow(console) + idle_seconds;
    if (key == keys::kEnter) return text;
    if (key == keys::kEsc) {
      draw("");
      return "";
    }
    if (key == keys::kBackspace) {
      if (!text.empty()) text.pop_back();
    } else if (const auto c = static_cast<unsigned char>(key.character()); c >= 32 && c != 127) {
      text += key.character();
    }
  }
}

LineEntry InputLine(Console& console, std::string_view prefill, Echo mode) {
  ScreenGrid& screen = console.screen();
  const int row = screen.Row();
  const int col = screen.Col();
  std::string working = TrimRight(prefill);
  const double deadline = EpochNow(console) + 30;
  bool edited = false;

  auto shown = [&] {
    if (mode == Echo::kShow) return working;
    return std::string("*********").substr(0, std::min<size_t>(working.size(), 9));
  };

  for (;;) {
    screen.SetColor(edited ? 15 : 7);
    screen.Locate(row, col);
    screen.Write(shown() + std::string(8, ' '));
    screen.NewLine();

    const Key key = PollWithCountdown(console, deadline);
    screen.Locate(1, 75);
    screen.Write("   ");

    if (key.none() || EpochNow(console) > deadline) return {std::nullopt, keys::kNone};
    if (key.extended()) {
      PlayCue(console, Cue::kPip);
      console.PendingKey = key;
      return {std::nullopt, key};
    }
    if (key == keys::kEsc) return {std::nullopt, key};
    if (key == keys::kEnter) {
      screen.SetColor(15);
      screen.Locate(row, col);
      screen.Write(shown() + std::string(8, ' '));
      if (working.empty()) return {std::nullopt, key};
      return {working.size() < 10 ? Pad(working, 10) : working, key};
    }
    const char c = key.upper().character();
    if (key == keys::kBackspace) {
      if (!working.empty()) working.pop_back();
      edited = true;
    } else if (c == '+') {
      working = StepNumber(working, +1);
      edited = true;
    } else if (c == '-') {
      working = StepNumber(working, -1);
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

void Pause(Console& console, double seconds) {
  double deadline = EpochNow(console) + seconds;
  for (;;) {
    if (console.platform.KeyWaiting()) return;
    double left = deadline - EpochNow(console);
    if (left <= 0) return;
    console.platform.WaitForInput(left);
  }
}

void EmptyKeyboard(Console& console) {
  while (!console.platform.PollKey().none()) {
  }
}

int SlotOfKey(Key key) {
  const char c = key.upper().character();
  if (c >= '1' && c <= '7') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 8;
  return 0;
}

}  // namespace zv
