#include "clocking/comment_entry.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "clocking/journal.h"
#include "console/console.h"
#include "console/sound_cues.h"
#include "files/text.h"
#include "files/time_text.h"
#include "files/work_order_file.h"
#include "platform/keys.h"

namespace zv {

namespace {

constexpr size_t kCommentLength = 23;
constexpr double kEntrySeconds = 60;

// Index into ClockConfig::Macros (Up, Down, Right, Left) of an arrow key; -1 for
// any other key.
int MacroIndex(Key key) {
  if (key == keys::kUp) return 0;
  if (key == keys::kDown) return 1;
  if (key == keys::kRight) return 2;
  if (key == keys::kLeft) return 3;
  return -1;
}

// The begun change amended to `order`, and its journal line. False, with
// the failure shown as `what`, when it could not be stored.
bool Finish(Console& console, const ClockConfig& config, MainScreen& main_screen,
            const Event& begun, WorkOrder order, const std::string& what) {
  order.woEol = "\r\n";
  ClassifyWorkOrder(order);
  const Event event = WorkOrderEvent(order, begun.position, false, begun.employee);
  Status status = Store(console.platform.Files()).Amend(begun, event);
  if (!status.done()) {
    ReportFailure(console, what, status);
    return false;
  }
  JournalWorkOrder(console, config, main_screen, order);
  return true;
}

bool SaveComment(Console& console, const ClockConfig& config, MainScreen& main_screen,
                 const Event& begun, const std::string& comment) {
  ScreenGrid& screen = console.screen();
  PlayCue(console, Cue::kPip);
  screen.Locate(2, 52);
  screen.SetColor(18);
  screen.Write("Saving          ");
  screen.Locate(3, 75);
  screen.Write(" ");
  WorkOrder order = WorkOrder::FromRecord(begun.entry);
  order.woComment = Pad(comment, kCommentLength);
  return Finish(console, config, main_screen, begun, order, "Could not save the comment");
}

// The work order counts as open again from this moment; the time booked up
// to a close in the same dialogue stays on its total.
bool Reopen(Console& console, const ClockConfig& config, MainScreen& main_screen,
            const Event& begun) {
  ScreenGrid& screen = console.screen();
  screen.Locate(2, 1);
  screen.BlankTo(79);
  screen.Locate(3, 52);
  screen.SetColor(10);
  screen.Write(kReopenMarker);
  screen.BlankTo(78);
  PlayCue(console, Cue::kReopen);
  const Stamp stamp = TimeStamp(console.platform);
  WorkOrder order = WorkOrder::FromRecord(begun.entry);
  order.woDate = Pad(stamp.date, 10);
  order.woTime = Pad(stamp.time, 5);
  order.woComment = Pad(kReopenMarker, kCommentLength);
  return Finish(console, config, main_screen, begun, order,
                "Could not reopen the " + config.ItemWord);
}

}  // namespace

std::string CommentAtTimeOut(const std::string& comment) {
  return comment.empty() ? "FORGOT COMMENT!!!" : comment;
}

bool EditComment(Console& console, const ClockConfig& config, MainScreen& main_screen,
                 const Event& begun, const std::string& starting_comment) {
  ScreenGrid& screen = console.screen();
  std::string comment = TrimRight(Field(starting_comment, 0, kCommentLength));
  bool edited = false;
  // On the epoch, so that an entry begun just before midnight still ends.
  const double deadline = EpochNow(console) + kEntrySeconds;
  // The first character or phrase typed replaces the old comment.
  auto start_editing = [&] {
    if (!edited) comment.clear();
    edited = true;
  };

  for (;;) {
    screen.Locate(3, 52);
    screen.SetColor(10);
    screen.Write(comment);
    screen.BlankTo(74);

    Key key;
    double left = 0;
    try {
      key = PollWithCountdown(console, deadline);
      left = deadline - EpochNow(console);
    } catch (const TerminationRequest&) {
      // What was typed is saved, as the time-out saves it, before the
      // program ends.
      SaveComment(console, config, main_screen, begun, CommentAtTimeOut(comment));
      throw;
    }
    if (key == keys::kEnter) return SaveComment(console, config, main_screen, begun, comment);
    if (left <= 0) {
      PlayCue(console, Cue::kForgot);
      return SaveComment(console, config, main_screen, begun, CommentAtTimeOut(comment));
    }

    if (key.extended()) {
      const int macro = MacroIndex(key);
      // Any other function or cursor key saves; the key itself is dropped.
      if (macro < 0) return SaveComment(console, config, main_screen, begun, comment);
      start_editing();
      const std::string& phrase = config.Macros[static_cast<size_t>(macro)];
      if (comment.size() + phrase.size() < kCommentLength) comment += phrase;
    } else {
      const unsigned char c = static_cast<unsigned char>(key.character());
      if (c == '`') return Reopen(console, config, main_screen, begun);
      if (c >= 32 && c <= 122) {
        start_editing();
        if (comment.size() < kCommentLength) {
          comment += static_cast<char>(c);
        } else {
          PlayCue(console, Cue::kPip);
        }
      } else if (c == 8 && !comment.empty()) {
        edited = true;
        comment.pop_back();
      }
    }
    if (edited) {
      screen.Locate(3, 75);
      screen.SetColor(2);
      screen.Write("\xB2");
    }
  }
}

}  // namespace zv
