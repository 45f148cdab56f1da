#include "console/printer.h"

#include <algorithm>
#include <limits>

#include "console/console.h"
#include "files/text.h"

namespace zv {

namespace {

constexpr int kPrinterNoticeRow = 24;
constexpr double kFirstRetrySeconds = 30;
constexpr double kLongestRetrySeconds = 300;

// A print went through: the failure is over.
void PrinterTookAll(Console& console) {
  console.Printer.Failing = false;
  console.Printer.SpoolWaiting = false;
  console.Printer.SpoolRetryWait = 0;
  if (!console.Printer.Notice.empty()) {
    // Only the notice goes: a screen drawn since may have put its own text
    // on the row.
    ScreenGrid& screen = console.screen();
    if (screen.RowTrimmed(kPrinterNoticeRow) == TrimRight(Field(console.Printer.Notice, 0, 79))) {
      BlankNoticeRow(screen, kPrinterNoticeRow);
    }
    console.Printer.Notice.clear();
  }
}

// `lasting`: until a print goes through, not for 30 seconds.
void ShowPrinterNotice(Console& console, const std::string& text, bool lasting = false) {
  console.Printer.Notice = text;
  console.Printer.NoticeUntil =
      lasting ? std::numeric_limits<double>::infinity() : EpochNow(console) + kNoticeSeconds;
  WriteNoticeRow(console.screen(), kPrinterNoticeRow, console.Printer.Notice);
}

std::string WaitingNotice(const std::string& reason) {
  return "Printer: " + reason + ". The journal waits in " + kSpoolFile + ".";
}

// Lines wait: from now until `retry_in` seconds the loop leaves the printer alone.
void LinesWait(Console& console, const std::string& reason, double retry_in) {
  console.Printer.SpoolReason = reason;
  if (console.Printer.SpoolWaiting) return;
  console.Printer.SpoolWaiting = true;
  console.Printer.SpoolRetryWait = retry_in;
  console.Printer.SpoolRetryAt = EpochNow(console) + retry_in;
}

// The first failure after good prints is told; later ones add nothing.
// `spooled`: these bytes wait in the spool; `waiting`: the spool holds
// lines to try again.
void PrinterFailed(Console& console, const std::string& reason, bool spooled, bool waiting) {
  if (waiting) LinesWait(console, reason, kFirstRetrySeconds);
  if (console.Printer.Failing) return;
  console.Printer.Failing = true;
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
  if (console.Printer.SpoolWaiting && epoch >= console.Printer.SpoolRetryAt) {
    SpoolSend sent = SendSpool(console);
    TellCut(console, sent);
    if (sent.done) {
      PrinterTookAll(console);
    } else {
      // A printer that stays away costs its time-out at every try.
      console.Printer.SpoolRetryWait =
          std::clamp(2 * console.Printer.SpoolRetryWait, kFirstRetrySeconds, kLongestRetrySeconds);
      console.Printer.SpoolRetryAt = EpochNow(console) + console.Printer.SpoolRetryWait;
      PrinterFailed(console, sent.reason, true, true);
    }
  }
  if (!console.Printer.Notice.empty() && epoch >= console.Printer.NoticeUntil) {
    console.Printer.Notice.clear();
    BlankNoticeRow(console.screen(), kPrinterNoticeRow);
  }
  // Lines that wait are always said, also after a failure told elsewhere
  // (the start screen) or a notice whose time is up.
  if (console.Printer.Notice.empty() && console.Printer.SpoolWaiting) {
    ShowPrinterNotice(console, WaitingNotice(console.Printer.SpoolReason), true);
  }
  if (console.Printer.Notice.empty()) return;
  WriteNoticeRow(console.screen(), kPrinterNoticeRow, console.Printer.Notice);
}

SpoolSend SendWaitingJournal(Console& console) {
  SpoolSend sent = SendSpool(console);
  if (sent.done) {
    console.Printer.SpoolWaiting = false;
    console.Printer.SpoolRetryWait = 0;
  } else {
    console.Printer.SpoolWaiting = false;
    LinesWait(console, sent.reason, kFirstRetrySeconds);
  }
  return sent;
}

}  // namespace zv
