/*
 * Prints the whole work-order file after a G on the keyboard. PrintWorkOrderFile reads the file
 * once, checks its length and works from that copy, so the count in the heading and the lines that
 * follow agree. Output goes out in a fixed order: waiting journal lines, heading, blocks of
 * records, form feed; the first print that fails ends it.
 */
#include "zvb/print_file.h"

#include "console/console.h"

#include "files/text.h"
#include "files/work_order_file.h"
#include "zvb/screen.h"

namespace zv {

namespace {

constexpr const char* kLineBreak = "\r\n";
constexpr const char* kFormFeed = "\f";
// Lines sent to the printer at a time, so that the screen can tell how far
// it has come and a printer that stops is noticed within a block.
constexpr int kBlockLines = 100;

}  // namespace

// Builds the bytes without printing them. The time is cut to its first five characters, hours and
// minutes, such as " 8:00".
std::string PrintHeading(const ZvbSession& session, int count, const Stamp& stamp) {
  std::string bytes = Pad(session.Installation.SiteName, 35) + "     " + stamp.date + " " +
                      stamp.time.substr(0, 5) + "  " + ConsoleNumber(count) + session.Installation.ItemWord +
                      "s in the file." + kLineBreak;
  bytes += kLineBreak;
  // The underscores are printed over the header, which comes out underlined.
  bytes += session.Installation.JournalColumnHeader + "\r" + std::string(75, '_') + kLineBreak;
  bytes += kLineBreak;
  return bytes;
}

FunctionEnd PrintWorkOrderFile(ZvbSession& session) {
  FileSystem& files = session.platform.Files();
  DrawFunctionScreen(session, FunctionTitle(session, 'P'));
  std::string data;
  // A missing file counts as an empty one: `data` stays empty, passes the length check, and G
  // prints a heading with a count of 0 and a form feed.
  Status s = files.Exists(kWorkOrderFile) ? files.ReadAll(kWorkOrderFile, &data) : Status::OK();
  if (!s.ok()) {
    ShowRefusal(session, {"The file " + std::string(kWorkOrderFile) + " cannot be read: " + s.message() + "."});
    return FunctionEnd::kRefused;
  }
  // Records are found by position alone, so a stray byte would shift what follows it. Three
  // records and one byte more, 229 bytes, leave a remainder of 1 and are refused.
  if (data.size() % kWorkOrderRecordLength != 0) {
    ShowRefusal(session, {"The file " + std::string(kWorkOrderFile) + " is damaged: its " +
                              std::to_string(data.size()) +
                              " bytes are not a whole number of 76-byte records.",
                          "Nothing has been printed."});
    return FunctionEnd::kRefused;
  }
  const int count = static_cast<int>(data.size() / kWorkOrderRecordLength);
  Say(session, 5, 3, "The file holds " + std::to_string(count) + " " + session.Installation.ItemWord +
                         (count == 1 ? "" : "s") + "; each is printed on one line, as in the journal.");
  Say(session, 8, 3, "Set the printer to the top of the page and hit 'G' to go.", 15);
  Say(session, kKeysRow, 3, "G prints; any other key, Esc or 60 seconds without a key leave.");
  const Key key = NextKey(session);
  BlankRow(session, kKeysRow);
  // The time-out arrives here as a key that is not G, so it leaves the same way as Esc.
  if (key.upper() != 'G') return FunctionEnd::kNoChange;

  // Journal lines the clock could not print go out first, so that the
  // paper journal has no hole in the middle of it.
  SendWaitingJournal(session);
  std::string reason;
  // `reason` is captured by reference, so the refusal below can quote what the failing call
  // reported.
  auto print = [&](const std::string& bytes) { return session.platform.Print(bytes, &reason); };
  int printed = 0;
  bool ok = print(PrintHeading(session, count, TimeStamp(session.platform)));
  while (ok && printed < count) {
    Say(session, 10, 3, "Printing ... " + std::to_string(printed) + " of " + std::to_string(count));
    session.platform.Present();
    std::string block;
    // The last block may be short: 250 records go as 0 to 99, 100 to 199 and 200 to 249.
    const int end = std::min(count, printed + kBlockLines);
    for (int p = printed; p < end; ++p) {
      block += PrinterLine(std::string_view(data).substr(static_cast<size_t>(p) * kWorkOrderRecordLength,
                                                         kWorkOrderRecordLength)) +
               kLineBreak;
    }
    ok = print(block);
    // Counts a block only once it has been accepted whole. If the second block of 250 records
    // fails, the refusal reports 100.
    if (ok) printed = end;
  }
  if (ok) ok = print(kFormFeed);
  BlankRow(session, 10);
  if (!ok) {
    ShowRefusal(session, {"The printer is not ready: " + reason + ".",
                          std::to_string(printed) + " of the " + std::to_string(count) + " " +
                              session.Installation.ItemWord + "s were printed before it stopped."});
    return FunctionEnd::kFailed;
  }
  ShowOutcome(session, {"Printed: the heading, " + std::to_string(count) + " " + session.Installation.ItemWord +
                        (count == 1 ? "" : "s") + " and a form feed."});
  // The work-order file was only read, so a complete print still counts as no change.
  return FunctionEnd::kNoChange;
}

}  // namespace zv
