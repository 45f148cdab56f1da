#include "console/console.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "console/sound_cues.h"
#include "files/text.h"
#include "platform/keys.h"

namespace zv {

namespace {

constexpr int kPrinterNoticeRow = 24;
constexpr double kNoticeSeconds = 30;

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

// A row of its own for a notice, in the message colour.
void WriteNoticeRow(ScreenGrid& screen, int row, std::string_view text) {
  KeepCursor keep(screen);
  screen.Locate(row, 1);
  screen.SetColor(28);
  screen.Write(text.substr(0, 79));
  screen.BlankTo(79);
}

void BlankNoticeRow(ScreenGrid& screen, int row) {
  KeepCursor keep(screen);
  screen.Locate(row, 1);
  screen.BlankTo(79);
}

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

double SecondsSinceMidnight(Console& console) { return console.platform.Now().since_midnight; }

double EpochNow(Console& console) { return console.platform.Now().epoch; }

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

void DrawBox(Console& console, int left, int inner_width, int top, int inner_height) {
  ScreenGrid& screen = console.screen();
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

void DrawTitledFrame(Console& console, const TitledFrame& frame) {
  ScreenGrid& screen = console.screen();
  screen.Clear();
  screen.SetColor(14);
  screen.Locate(2, frame.title_col);
  screen.Write(frame.title);
  if (!frame.function_title.empty()) {
    screen.Locate(3, frame.function_col);
    screen.Write(frame.function_title);
  }
  DrawBox(console, frame.left, frame.inner_width, 1, frame.function_title.empty() ? 1 : 2);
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

bool RunCommand(Console& console, const std::string& program, const std::vector<std::string>& args,
                FolderLock lock) {
  if (console.platform.Run(program, args, lock)) return true;
  if (console.screen().Col() > 1) console.screen().NewLine();
  console.screen().Write("Bad command or file name");
  console.screen().NewLine();
  return false;
}

void ShowMessage(Console& console, std::string_view text) {
  WriteNoticeRow(console.screen(), 3, text);
  console.MessageClearTime = SecondsSinceMidnight(console) + kNoticeSeconds;
}

void BlankMessageLine(Console& console) {
  ScreenGrid& screen = console.screen();
  screen.Locate(3, 1);
  screen.BlankTo(79);
  console.MessageClearTime = 86399;
}

void ReportFailure(Console& console, const std::string& what, const Status& status) {
  ShowMessage(console, what + ": " + status.message() + ".");
  PlayCue(console, Cue::kBad);
}

namespace {

constexpr double kFirstRetrySeconds = 30;
constexpr double kLongestRetrySeconds = 300;

// A print went through: the failure is over.
void PrinterTookAll(Console& console) {
  console.printer_failing = false;
  console.spool_waiting = false;
  console.spool_retry_wait = 0;
  if (!console.printer_notice.empty()) {
    // Only the notice goes: a screen drawn since may have put its own text
    // on the row.
    ScreenGrid& screen = console.screen();
    if (screen.RowTrimmed(kPrinterNoticeRow) == TrimRight(Field(console.printer_notice, 0, 79))) {
      BlankNoticeRow(screen, kPrinterNoticeRow);
    }
    console.printer_notice.clear();
  }
}

// `lasting`: until a print goes through, not for 30 seconds.
void ShowPrinterNotice(Console& console, const std::string& text, bool lasting = false) {
  console.printer_notice = text;
  console.printer_notice_until =
      lasting ? std::numeric_limits<double>::infinity() : EpochNow(console) + kNoticeSeconds;
  WriteNoticeRow(console.screen(), kPrinterNoticeRow, console.printer_notice);
}

std::string WaitingNotice(const std::string& reason) {
  return "Printer: " + reason + ". The journal waits in " + kSpoolFile + ".";
}

// Lines wait: from now until `retry_in` seconds the loop leaves the printer alone.
void LinesWait(Console& console, const std::string& reason, double retry_in) {
  console.spool_reason = reason;
  if (console.spool_waiting) return;
  console.spool_waiting = true;
  console.spool_retry_wait = retry_in;
  console.spool_retry_at = EpochNow(console) + retry_in;
}

// The first failure after good prints is told; later ones add nothing.
// `spooled`: these bytes wait in the spool; `waiting`: the spool holds
// lines to try again.
void PrinterFailed(Console& console, const std::string& reason, bool spooled, bool waiting) {
  if (waiting) LinesWait(console, reason, kFirstRetrySeconds);
  if (console.printer_failing) return;
  console.printer_failing = true;
  if (spooled) {
    ShowPrinterNotice(console, WaitingNotice(reason), true);
  } else {
    ShowPrinterNotice(console, "Printer: " + reason + ". The history file keeps the record.");
  }
}

// Sends the spool; a failed write of it is a reason like the printer's.
SpoolSend SendSpool(Console& console) {
  SpoolSend sent;
  Status status = PrinterSpool(console.platform.Files()).Send(console.platform, &sent);
  if (!status.ok()) {
    sent.done = false;
    sent.reason = std::string(kSpoolFile) + ": " + status.message();
  }
  return sent;
}

void TellCut(Console& console, const SpoolSend& sent) {
  if (sent.bytes_cut == 0) return;
  ShowPrinterNotice(console, "Printer: a print was cut off; its lines are in " +
                                 std::string(kCutFile) + ".");
}

}  // namespace

void PrintBytes(Console& console, const std::string& bytes, PrintJob job) {
  PrinterSpool spool(console.platform.Files());
  std::string reason;
  if (spool.Exists()) {
    // Behind what waits: the spool goes first, the new bytes after it.
    const bool added = job == PrintJob::kJournal && spool.Add(bytes).ok();
    SpoolSend sent = SendSpool(console);
    TellCut(console, sent);
    if (!sent.done) {
      PrinterFailed(console, sent.reason, added, true);
      return;
    }
    if (added || console.platform.Print(bytes, &reason, nullptr)) {
      PrinterTookAll(console);
      return;
    }
    PrinterFailed(console, reason, false, false);
    return;
  }
  size_t taken = 0;
  if (console.platform.Print(bytes, &reason, &taken)) {
    PrinterTookAll(console);
    return;
  }
  // Only what the printer did not take waits, so nothing is printed twice.
  const bool spooled = job == PrintJob::kJournal &&
                       spool.Add(std::string_view(bytes).substr(std::min(taken, bytes.size()))).ok();
  PrinterFailed(console, reason, spooled, spooled);
}

void KeepPrinterNotice(Console& console, double epoch) {
  if (console.spool_waiting && epoch >= console.spool_retry_at) {
    SpoolSend sent = SendSpool(console);
    TellCut(console, sent);
    if (sent.done) {
      PrinterTookAll(console);
    } else {
      // A printer that stays away costs its time-out at every try.
      console.spool_retry_wait =
          std::clamp(2 * console.spool_retry_wait, kFirstRetrySeconds, kLongestRetrySeconds);
      console.spool_retry_at = EpochNow(console) + console.spool_retry_wait;
      PrinterFailed(console, sent.reason, true, true);
    }
  }
  if (!console.printer_notice.empty() && epoch >= console.printer_notice_until) {
    console.printer_notice.clear();
    BlankNoticeRow(console.screen(), kPrinterNoticeRow);
  }
  // Lines that wait are always said, also after a failure told elsewhere
  // (the start screen) or a notice whose time is up.
  if (console.printer_notice.empty() && console.spool_waiting) {
    ShowPrinterNotice(console, WaitingNotice(console.spool_reason), true);
  }
  if (console.printer_notice.empty()) return;
  WriteNoticeRow(console.screen(), kPrinterNoticeRow, console.printer_notice);
}

SpoolSend SendWaitingJournal(Console& console) {
  SpoolSend sent = SendSpool(console);
  if (sent.done) {
    console.spool_waiting = false;
    console.spool_retry_wait = 0;
  } else {
    console.spool_waiting = false;
    LinesWait(console, sent.reason, kFirstRetrySeconds);
  }
  return sent;
}

std::string ConsoleNumber(double value) { return NumberText(value) + " "; }

}  // namespace zv
