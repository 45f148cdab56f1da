#include "ordscan/ordscan.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "files/backup_set.h"
#include "files/other_files.h"
#include "files/settings.h"
#include "files/settings_file.h"
#include "files/store.h"
#include "files/text.h"
#include "files/work_order_file.h"
#include "platform/keys.h"

namespace zv {

namespace {

constexpr double kPasswordSeconds = 30;   // the whole entry
constexpr double kQuestionSeconds = 600;  // save, ship or wipe out
constexpr double kConfirmSeconds = 300;   // the wipe-out and the final question
constexpr size_t kRecord = kWorkOrderRecordLength;
// F10 looks at the keyboard after this many records saved.
constexpr int kRecordsPerLook = 256;
constexpr int kWhite = 7, kGreen = 2, kLightGreen = 10, kBlinkingLightGreen = 26, kBlue = 1;

constexpr const char* kHelp[] = {
    "ORDSCAN is a companion utility to Zentrova.  It is used to shorten",
    "   the work order file by querying the user on each work order.",
    "The last work order on file will be displayed first, unless you give",
    "   the desired starting number as an extension, e.g. 'ORDSCAN 642123'.",
    "   When used, all preceding work orders will be saved.  To exit,",
    "   push F10, and all unexamined work orders will be saved.",
};

// The key that ends a wait of `seconds`; none at the time-out.
Key NextKey(Console& console, double seconds) {
  WaitForKey(console, std::max(seconds, 0.0), WaitMode::kClear);
  return std::exchange(console.PendingKey, keys::kNone);
}

// The system date "mm-dd-yyyy", for a daily reset the clock left unfinished.
std::string Today(Console& console) {
  const ClockReading now = console.platform.Now();
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", now.month, now.day, now.year);
  return text;
}


class Ordscan {
 public:
  explicit Ordscan(Console& console)
      : console_(console), screen_(console.screen()), files_(console.platform.Files()) {}

  int Run(std::string_view tail) {
    int end = 0;
    // A restore that a kill cut off is finished or undone before the
    // settings are read for the password.
    Status restored = FinishRestore(files_);
    if (!restored.ok()) {
      Fail("A restore that was cut off cannot be finished: " + restored.message() + ".", &end);
      return end;
    }
    if (!Password(&end)) return end;
    if (!Open(&end)) return end;
    std::string start = Upper(TrimLeft(tail));
    if (!start.empty()) {
      if (start.size() < 10) start = Pad(start, 10);
      if (!Seek(start, &end)) return end;
    }
    if (!Query(&end)) return end;
    return Final();
  }

 private:
  // --- Help and password. False, with the exit status, when the run ends.
  bool Password(int* end) {
    screen_.SetColor(kWhite, kBlue);
    screen_.Clear();
    for (const char* line : kHelp) {
      screen_.Write(line);
      screen_.NewLine();
    }
    screen_.NewLine();
    screen_.NewLine();
    screen_.Write("What is your password? ");

    // Keys as typed, no capitals made: an extended key counts as code 0.
    const double deadline = EpochNow(console_) + kPasswordSeconds;
    std::string entry;
    for (;;) {
      const Key key = NextKey(console_, deadline - EpochNow(console_));
      if (key.none()) {
        screen_.Write("   Timed out!");
        for (int i = 0; i < 3; ++i) screen_.NewLine();
        *end = kOrdscanRefused;
        return false;
      }
      if (entry.size() >= 10 || key == keys::kEnter) break;
      entry += key.character();
      screen_.Write("*");
    }

    SettingsFile settings(files_);
    if (settings.Length() != kSettingsLength) {
      *end = kOrdscanRefused;  // silently, as always
      return false;
    }
    Settings values;
    Status s = LoadSettings(files_, &values);
    if (!s.ok()) return Fail("The settings file could not be read: " + s.message() + ".", end);
    if (Pad(entry, kSettingsRecordLength) != values.Password) {
      Say("WRONG!  BYE, BYE!");
      *end = kOrdscanRefused;
      return false;
    }
    return true;
  }

  // --- Opening: the work orders read, "temp-w-o" made empty, the header.
  bool Open(int* end) {
    // A change the time clock left unfinished is finished first, so that no
    // half-done file is copied.
    Store store(files_);
    Status s = store.Recover(Today(console_));
    if (s.ok()) s = store.RemoveLeftovers();
    if (!s.ok()) {
      return Fail("A change the time clock left unfinished could not be finished: " +
                      s.message() + ".",
                  end);
    }
    if (files_.Exists(kWorkOrderFile)) {
      s = files_.ReadAll(kWorkOrderFile, &old_);
      if (!s.ok()) return Fail("The work order file could not be read: " + s.message() + ".", end);
    }
    if (old_.empty()) {
      Say("NO WORK ORDERS!");
      *end = kOrdscanDone;
      return false;
    }
    // A partial record would be lost with the replacement.
    if (old_.size() % kRecord != 0) {
      return Fail("The work order file is damaged: " + std::to_string(old_.size()) +
                      " bytes, not a whole number of records.",
                  end);
    }
    count_ = static_cast<int>(old_.size() / kRecord);
    s = OtherFiles(files_).Remove(kOrdscanFile);
    if (s.ok()) s = OtherFiles(files_).CreateIfMissing(kOrdscanFile);
    if (!s.ok()) return Fail(std::string(kOrdscanFile) + " could not be made: " + s.message() + ".", end);

    screen_.Clear();
    screen_.Locate(11, 1);
    screen_.Write("W.ORDER   EMPLOYEE     DATE     TIME   TOTAL  COMMENTS");
    screen_.NewLine();
    return true;
  }

  // --- The records before the starting number go over without a question.
  bool Seek(const std::string& start, int* end) {
    for (int r = 1; r <= count_; ++r) {
      ShowRecord(r);
      saved_ = current_ = r;
      ShowStatistics();
      if (Field(Record(r), 0, 10) == start) {
        saved_ = r - 1;
        return true;
      }
      kept_ += Record(r);
    }
    if (!Flush(end)) return false;
    screen_.Clear();
    screen_.Locate(13, 1);
    screen_.Write("Your starting work order was not found, nothing done.");
    screen_.NewLine();
    *end = kOrdscanDone;
    return false;
  }

  // --- One question per record, from the one after the last saved.
  bool Query(int* end) {
    screen_.SetColor(kWhite);
    screen_.Locate(25, 1);
    screen_.Write("F10 to save all the rest work orders too, ESC to quit.");
    for (current_ = saved_ + 1; current_ <= count_; ++current_) {
      ShowStatistics();
      ShowRecord(current_);
      AskQuestion();
      // What is decided so far is on the disc whenever the program waits.
      if (!Flush(end)) return false;
      const Key key = NextKey(console_, kQuestionSeconds);
      if (key.none()) {
        *end = kOrdscanDone;  // the owner went away: nothing more is shown
        return false;
      }
      if (key == keys::kEsc) {
        screen_.Clear();
        *end = kOrdscanDone;
        return false;
      }
      if (key == keys::F(10)) return SaveTheRest(end);
      if (key.upper() == 'S') {
        kept_ += std::string(Record(current_).substr(0, 51)) + Pad("shipped", 23) + "\r\n";
        ++saved_;
        ++shipped_;
        continue;
      }
      if (key.upper() == 'W') {
        screen_.Locate(22, 1);
        screen_.BlankTo(80);
        screen_.Locate(23, 1);
        screen_.SetColor(kBlinkingLightGreen);
        screen_.Write("ARE YOU SURE THAT YOU WANT TO WIPE OUT THIS WORK ORDER?");
        screen_.SetColor(kGreen);
        screen_.Write("  Hit 'y' to confirm.");
        const Key sure = NextKey(console_, kConfirmSeconds);
        if (sure == keys::F(10)) return SaveTheRest(end);
        if (sure.upper() == 'Y') {
          ++wiped_;
          continue;
        }
      }
      Keep(current_);
    }
    current_ = count_;
    return true;
  }

  // --- F10: every record from the one on view on is kept as it is. The
  // records are only copied; the last one and the statistics are drawn
  // once, at the end, as showing each in turn would leave them. The
  // keyboard is looked at every kRecordsPerLook records and after the last
  // (on the terminal each look is a poll), so that Esc still stops it.
  bool SaveTheRest(int* end) {
    screen_.SetColor(kGreen);
    screen_.Locate(22, 1);
    screen_.Write("Saving the rest of the work orders.");
    screen_.BlankTo(80);
    screen_.BlankRows(23, 23);
    const int first = current_;
    for (int r = first; r <= count_; ++r) {
      current_ = r;  // the record copied counts as queried
      Keep(r);
      if ((r - first + 1) % kRecordsPerLook != 0 && r != count_) continue;
      if (console_.platform.PollKey() == keys::kEsc) {
        if (!Flush(end)) return false;
        screen_.Clear();
        *end = kOrdscanDone;
        return false;
      }
    }
    if (first <= count_) {
      ShowRecord(count_);
      ShowStatistics();
    }
    current_ = count_;
    screen_.Locate(22, 1);
    screen_.BlankTo(80);
    return true;
  }

  // --- The final question: only its "y" changes the work-order file. F10
  // there is any other key.
  int Final() {
    int end = kOrdscanDone;
    if (!Flush(&end)) return end;
    screen_.Clear();
    ShowStatistics();
    screen_.Locate(6, 1);
    screen_.Write("                   ");
    for (int i = 0; i < 3; ++i) screen_.NewLine();
    screen_.Write("All work orders have been queried.");
    screen_.NewLine();
    screen_.NewLine();
    screen_.Write("To save all of the changes, hit 'y'.");
    screen_.NewLine();
    if (NextKey(console_, kConfirmSeconds).upper() != 'Y') {
      screen_.NewLine();
      screen_.Write("Nothing done.  Bye!");
      screen_.NewLine();
      return kOrdscanDone;
    }
    Status s = ReplaceWorkOrderFile();
    if (!s.ok()) {
      screen_.NewLine();
      screen_.Write("The changes could not be saved: " + s.message() + ".");
      screen_.NewLine();
      screen_.Write("The work order file is as it was.");
      screen_.NewLine();
      return kOrdscanFailed;
    }
    screen_.NewLine();
    screen_.Write("All finished!  Bye!");
    screen_.NewLine();
    return kOrdscanDone;
  }

  // "temp-w-o", complete and on the disc, replaces the work-order file
  // through a complete copy renamed into place: a kill at any moment leaves
  // the old file or the new one. A work-order file changed since it was read
  // (a time clock started meanwhile) is left alone.
  Status ReplaceWorkOrderFile() {
    std::string written;
    Status s = files_.ReadAll(kOrdscanFile, &written);
    if (!s.ok()) return s;
    if (written != kept_) {
      return Status::Error(std::string(kOrdscanFile) + " is not as it was written");
    }
    // The store settles first (an entry past the mark could bring a
    // removed work order back) and copies only over the file as it was read.
    return Store(files_).ReplaceWorkOrders(kOrdscanFile, old_, Today(console_));
  }

  // --- Screen pieces

  std::string_view Record(int r) const {
    return std::string_view(old_).substr(static_cast<size_t>(r - 1) * kRecord, kRecord);
  }

  // Number, holder and date, the time, the total without its leading blank
  // and the comment behind the total's last byte.
  void ShowRecord(int r) {
    const std::string_view record = Record(r);
    screen_.SetColor(kLightGreen);
    screen_.Locate(12, 1);
    screen_.Write(Field(record, 0, 30) + "  " + Field(record, 30, 5) + "  " + Field(record, 42, 5) +
                  " " + Field(record, 50, 23));
    screen_.SetColor(kGreen);
  }

  void ShowStatistics() {
    const int64_t percent = int64_t{7600} * current_ / static_cast<int64_t>(old_.size());
    const std::string lines[] = {
        ConsoleNumber(count_) + " work orders.",
        ConsoleNumber(current_) + " queried (" + NumberText(static_cast<double>(percent)) + "% )",
        ConsoleNumber(saved_) + " saved.",
        ConsoleNumber(shipped_) + " shipped.",
        ConsoleNumber(wiped_) + " wiped out.",
        ConsoleNumber(count_ - current_) + " to go.     ",
    };
    screen_.SetColor(kGreen);
    for (int i = 0; i < 6; ++i) {
      screen_.Locate(1 + i, 1);
      screen_.Write(lines[i]);
    }
  }

  void AskQuestion() {
    // The wipe-out confirmation may have left its text on these rows.
    screen_.BlankRows(22, 24);
    screen_.Locate(22, 1);
    screen_.SetColor(kGreen);
    screen_.Write("Would you like to:  ");
    screen_.SetColor(kLightGreen);
    screen_.Write("WIPE OUT this work order - hit 'W'.");
    screen_.Locate(23, 16);
    screen_.SetColor(kGreen);
    screen_.Write("or:  ");
    screen_.SetColor(kLightGreen);
    screen_.Write("    SHIP this work order - hit 'S'.");
    screen_.Locate(24, 16);
    screen_.SetColor(kGreen);
    screen_.Write("or:  ");
    screen_.SetColor(kLightGreen);
    screen_.Write("    SAVE this work order - hit any other key.");
    screen_.BlankTo(80);
  }

  // A line of its own below what stands on the screen.
  void Say(const std::string& text) {
    if (screen_.Col() > 1) screen_.NewLine();
    screen_.Write(text);
    screen_.NewLine();
  }

  bool Fail(const std::string& text, int* end) {
    Say(text);
    Say("Nothing done.");
    *end = kOrdscanFailed;
    return false;
  }

  // --- "temp-w-o"

  void Keep(int r) {
    kept_ += Record(r);
    ++saved_;
  }

  // Appends to "temp-w-o" what was decided since the last time.
  bool Flush(int* end) {
    if (on_disc_ == kept_.size()) return true;
    Status s = OtherFiles(files_).Append(kOrdscanFile, std::string_view(kept_).substr(on_disc_));
    if (!s.ok()) {
      screen_.Clear();
      return Fail(std::string(kOrdscanFile) + " could not be written: " + s.message() + ".", end);
    }
    on_disc_ = kept_.size();
    return true;
  }

  Console& console_;
  ScreenGrid& screen_;
  FileSystem& files_;
  std::string old_;  // the work-order file as read at the opening
  int count_ = 0;
  int current_ = 1, saved_ = 0, shipped_ = 0, wiped_ = 0;
  std::string kept_;   // the new file, record by record
  size_t on_disc_ = 0;  // how much of it "temp-w-o" holds
};

}  // namespace

int OrdscanMain(Console& console, std::string_view tail) { return Ordscan(console).Run(tail); }

}  // namespace zv
