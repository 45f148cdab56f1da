/*
 * Moves old work orders of one kind, shipped or forgotten, from the work-order file to an archive.
 * RunRemoval holds the dialogue: it takes an age in days, lets PlanRemoval read the file and list
 * the positions to go, shows the first of them and waits for a Y. The plan keeps the bytes it was
 * made from, because its positions are valid for exactly that content; the file is compared with
 * them again just before ArchiveAndRemove is called.
 */
#include "zvb/removal.h"

#include "files/text.h"
#include "files/time_text.h"
#include "zvb/archive.h"
#include "zvb/screen.h"

namespace zv {

namespace {

// Both texts are compared with the whole 23-byte comment field, so they need its padding: "FORGOT
// COMMENT!!!" has 17 characters and gets 6 spaces. Without them the lengths would differ and
// nothing would match.
const std::string kForgotComment = Pad("FORGOT COMMENT!!!", 23);
const std::string kOvernightComment = Pad("Ran overnight, closed. ", 23);
constexpr int kShippedColour = 4;

CivilDate Today(Platform& platform) {
  const ClockReading now = platform.Now();
  return {now.year, now.month, now.day};
}

std::string Plural(const ZvbSession& session, int n) {
  return std::to_string(n) + " " + session.Installation.ItemWord + (n == 1 ? "" : "s");
}

void ShowRule(ZvbSession& session, RemovalRule rule) {
  const std::string& item = session.Installation.ItemWord;
  if (rule == RemovalRule::kShipped) {
    Say(session, 5, 3, "Shipped " + item + "s: the first status word in the comment is SHIPPE(D),");
    Say(session, 6, 3, "so the list shows them in red (\"Finished, shipped\" is finished).");
  } else {
    Say(session, 5, 3, "Forgotten " + item + "s: closed by the system because nobody did. Their");
    Say(session, 6, 3, "comment is \"FORGOT COMMENT!!!\" (closed, no comment typed) or \"Ran");
    Say(session, 7, 3, "overnight, closed. \" (still open when the next day started).");
  }
  Say(session, 8, 3, "Those dated more than the days asked for before today go to " +
                         std::string(kArchiveFile) + ",");
  Say(session, 9, 3, "and out of the file; the others keep their order.");
}

// Compares the full contents, which also catches an edit that keeps the length. A file that cannot
// be read counts as changed. One that has vanished reads as empty, and so differs from a plan that
// has something to move.
bool SameFile(FileSystem& files, const std::string& data) {
  std::string now;
  if (files.Exists(kWorkOrderFile) && !files.ReadAll(kWorkOrderFile, &now).ok()) return false;
  return now == data;
}

FunctionEnd RunRemoval(ZvbSession& session, RemovalRule rule, char key) {
  FileSystem& files = session.platform.Files();
  DrawFunctionScreen(session, FunctionTitle(session, key));
  ShowRule(session, rule);
  const std::string question = "Remove those more than how many days old? ";
  Say(session, 11, 3, question);
  Say(session, kKeysRow, 3, "Enter takes the days; Esc leaves without a change.");
  // The field starts right behind the question: 42 characters from column 3 put it at column 45.
  const FieldEntry entry = EditField(session, 11, 3 + static_cast<int>(question.size()),
                                     std::to_string(kDefaultRemovalDays), 4, DigitByte);
  BlankRow(session, kKeysRow);
  if (!entry.taken) return FunctionEnd::kNoChange;
  // An emptied field means the default; std::stoi would throw on an empty text. 0 is accepted and
  // takes everything of this kind dated before today.
  const int days = entry.text.empty() ? kDefaultRemovalDays : std::stoi(entry.text);

  RemovalPlan plan;
  Status s = PlanRemoval(files, rule, Today(session.platform), days, &plan);
  if (!s.ok()) {
    ShowRefusal(session, {s.message() + ".", "Nothing has been changed."});
    return FunctionEnd::kRefused;
  }
  const int going = static_cast<int>(plan.positions.size());
  // Stands before the return for an empty plan, so that records left behind for an unreadable date
  // are reported even when nothing goes.
  if (plan.undated > 0) {
    Say(session, 17, 3, Plural(session, plan.undated) +
                            (plan.undated == 1 ? " of this kind stays: its date does not read as a date."
                                               : " of this kind stay: their date does not read as a date."));
  }
  if (going == 0) {
    ShowOutcome(session, {"None of the " + Plural(session, plan.count) +
                          " in the file is more than " + std::to_string(days) +
                          " days old and of this kind.", "Nothing has been changed."});
    return FunctionEnd::kNoChange;
  }
  Say(session, 13, 3, Plural(session, going) + " of the " + std::to_string(plan.count) +
                          (going == 1 ? " in the file goes:" : " in the file go, the first of them:"));
  Say(session, 14, 1, " " + session.Installation.JournalColumnHeader);
  // Positions count from 1, so position 3 starts at byte 2 * 76 = 152. front() needs a plan that
  // is not empty, which the return above ensures.
  const size_t first = static_cast<size_t>(plan.positions.front() - 1) * kWorkOrderRecordLength;
  Say(session, 15, 1, ScreenLine(std::string_view(plan.data).substr(first, kWorkOrderRecordLength)));
  if (!AskYes(session, "Hit Y to move them to " + std::string(kArchiveFile) + " and out of the file.")) {
    return FunctionEnd::kNoChange;
  }
  // The wait for the Y can be long, so whether a change is allowed, and whether the file is still
  // the one that was planned, are both checked after it.
  if (RefusedBeforeWriting(session, "Nothing has been changed.")) return FunctionEnd::kRefused;
  if (!SameFile(files, plan.data)) {
    ShowRefusal(session, {"The " + std::string(kWorkOrderFile) + " file has changed since it was read.",
                          "Nothing has been changed; start the function again."});
    return FunctionEnd::kRefused;
  }
  bool unfinished = false;
  s = ArchiveAndRemove(files, plan.data, plan.positions, &unfinished);
  // Has to come before the general failure below: this status is not ok either, but here the
  // records have already been moved, and "Nothing has been removed" would be untrue.
  if (s.Is(StatusCode::kNotDurable)) {
    ShowRefusal(session, {Plural(session, going) + " moved to " + std::string(kArchiveFile) +
                              ", but the disc failed to store the change safely: " + s.message() + ".",
                          "ZVb.exe makes sure they are out of the file when it next starts."});
    return FunctionEnd::kFailed;
  }
  // `unfinished` tells how far the move got. When set, the archive already holds the records and
  // the work-order file still has them too; otherwise nothing was removed.
  if (!s.ok()) {
    ShowRefusal(session, {"The " + session.Installation.ItemWord + "s could not be removed: " + s.message() + ".",
                          unfinished ? "They are in " + std::string(kArchiveFile) +
                                           " already; ZVb.exe takes them out of the file when it "
                                           "next starts."
                                     : "Nothing has been removed."});
    return FunctionEnd::kFailed;
  }
  ShowOutcome(session, {Plural(session, going) + " moved to " + std::string(kArchiveFile) +
                            "; " + std::to_string(plan.count - going) + " left in the file."});
  return FunctionEnd::kChanged;
}

}  // namespace

bool RuleTakesComment(RemovalRule rule, std::string_view comment) {
  // Uses the same classification as the list's colours, so what this rule takes is what the screen
  // text describes as red.
  if (rule == RemovalRule::kShipped) return ClassifyComment(comment) == kShippedColour;
  return comment == kForgotComment || comment == kOvernightComment;
}

// On success `positions` is in ascending file order and `data` holds the bytes it refers to. A
// missing work-order file gives an empty plan and an ok status, not an error.
Status PlanRemoval(FileSystem& files, RemovalRule rule, const CivilDate& today, int days,
                   RemovalPlan* plan) {
  *plan = RemovalPlan{};
  if (files.Exists(kWorkOrderFile)) {
    Status s = files.ReadAll(kWorkOrderFile, &plan->data);
    if (!s.ok()) return Status::Error("The file " + std::string(kWorkOrderFile) + " cannot be read: " + s.message());
  }
  if (plan->data.size() % kWorkOrderRecordLength != 0) {
    return Status::Error("The file " + std::string(kWorkOrderFile) + " is damaged: its " +
                         std::to_string(plan->data.size()) +
                         " bytes are not a whole number of 76-byte records");
  }
  int64_t archive_length = 0;
  // A problem with the archive ends the planning here, before the user is asked to confirm
  // anything. Only the status matters; the length is not used further.
  Status s = CheckArchive(files, &archive_length);
  if (!s.ok()) return s;
  const long today_number = DayNumber(today);
  plan->count = static_cast<int>(plan->data.size() / kWorkOrderRecordLength);
  // Byte offsets within a record: the date takes bytes 20 to 29 and the comment 51 to 73, which
  // leaves the last two of the 76 bytes out of the comparison.
  constexpr size_t kDate = 20, kComment = 51, kCommentWidth = 23;
  for (int p = 1; p <= plan->count; ++p) {
    const std::string_view record = std::string_view(plan->data).substr(
        static_cast<size_t>(p - 1) * kWorkOrderRecordLength, kWorkOrderRecordLength);
    if (!RuleTakesComment(rule, record.substr(kComment, kCommentWidth))) continue;
    CivilDate date;
    // Comes after the rule check, so `undated` counts only records of the kind asked for. They are
    // never put in `positions` and stay in the file.
    if (!ReadDate(record.substr(kDate, 10), &date)) {
      ++plan->undated;
      continue;
    }
    // Strictly more: with 3 days on 11 January, a record of the 8th stays and one of the 7th goes.
    // A date in the future gives a negative difference and stays.
    if (today_number - DayNumber(date) > days) plan->positions.push_back(p);
  }
  return Status::OK();
}

// The letter only selects the screen title; the rule decides which records go.
FunctionEnd RemoveOldShipped(ZvbSession& session) {
  return RunRemoval(session, RemovalRule::kShipped, 'S');
}

FunctionEnd RemoveForgotten(ZvbSession& session) {
  return RunRemoval(session, RemovalRule::kForgotten, 'F');
}

}  // namespace zv
