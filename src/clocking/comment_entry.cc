#include "clocking/comment_entry.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "clocking/journal.h"
#include "clocking/time_text.h"
#include "console/console.h"
#include "console/sound_cues.h"
#include "files/text.h"
#include "files/work_order_file.h"
#include "platform/keys.h"

namespace zv {

namespace {

constexpr size_t kCommentLength = 23;
constexpr double kEntrySeconds = 60;

// Index into State::Macros (Up, Down, Right, Left) of an arrow key; -1 for
// any other key.
int MacroIndex(const std::string& key) {
  switch (keys::Scan(key)) {
    case 72: return 0;
    case 80: return 1;
    case 77: return 2;
    case 75: return 3;
    default: return -1;
  }
}

// Reads work order `position`, lets `change` alter it, writes it back and
// journals it. False, with the failure shown as `what`, when it could not be
// read or written.
template <typename Change>
bool RewriteWorkOrder(State& state, int position, const std::string& what, Change change) {
  WorkOrderFile file(state.platform.Files());
  WorkOrder order;
  Status status = file.Read(position, &order);
  if (status.ok()) {
    change(order);
    order.woEol = "\r\n";
    status = file.Write(position, order);
  }
  if (!status.ok()) {
    ReportFailure(state, what, status);
    return false;
  }
  return JournalWorkOrder(state, position);
}

bool SaveComment(State& state, int position, const std::string& comment) {
  ScreenGrid& screen = state.screen();
  PlayCue(state, Cue::kPip);
  screen.Locate(2, 52);
  screen.SetColor(18);
  screen.Write("Saving          ");
  screen.Locate(3, 75);
  screen.Write(" ");
  return RewriteWorkOrder(state, position, "Could not save the comment", [&](WorkOrder& order) {
    order.woComment = Pad(comment, kCommentLength);
  });
}

// The work order counts as open again from this moment; the time booked up
// to a close in the same dialogue stays on its total.
bool Reopen(State& state, int position) {
  ScreenGrid& screen = state.screen();
  screen.Locate(2, 1);
  screen.BlankTo(79);
  screen.Locate(3, 52);
  screen.SetColor(10);
  screen.Write(kReopenMarker);
  screen.BlankTo(78);
  return RewriteWorkOrder(
      state, position, "Could not reopen the " + state.ItemWord, [&](WorkOrder& order) {
        PlayCue(state, Cue::kReopen);
        const Stamp stamp = TimeStamp(state.platform);
        order.woDate = Pad(stamp.date, 10);
        order.woTime = Pad(stamp.time, 5);
        order.woComment = Pad(kReopenMarker, kCommentLength);
      });
}

}  // namespace

bool EditComment(State& state, int position, const std::string& starting_comment) {
  ScreenGrid& screen = state.screen();
  std::string comment = TrimRight(Field(starting_comment, 0, kCommentLength));
  bool edited = false;
  // On the epoch, so that an entry begun just before midnight still ends.
  const double deadline = EpochNow(state) + kEntrySeconds;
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

    std::string key;
    double left = 0;
    try {
      key = PollWithCountdown(state, deadline);
      left = deadline - EpochNow(state);
    } catch (const TerminationRequest&) {
      // Ending here would leave a just-closed work order open with its time
      // already booked, and the next close would book it again: save what
      // was typed, as the time-out does, then let the program end.
      if (comment.empty()) comment = "FORGOT COMMENT!!!";
      SaveComment(state, position, comment);
      throw;
    }
    if (key == keys::kEnter) return SaveComment(state, position, comment);
    if (left <= 0) {
      PlayCue(state, Cue::kForgot);
      if (comment.empty()) comment = "FORGOT COMMENT!!!";
      return SaveComment(state, position, comment);
    }

    if (keys::Scan(key) != 0) {
      const int macro = MacroIndex(key);
      // Any other function or cursor key saves; the key itself is dropped.
      if (macro < 0) return SaveComment(state, position, comment);
      start_editing();
      const std::string& phrase = state.Macros[static_cast<size_t>(macro)];
      if (comment.size() + phrase.size() < kCommentLength) comment += phrase;
    } else {
      const unsigned char c = static_cast<unsigned char>(key[0]);
      if (c == '`') return Reopen(state, position);
      if (c >= 32 && c <= 122) {
        start_editing();
        if (comment.size() < kCommentLength) {
          comment += static_cast<char>(c);
        } else {
          PlayCue(state, Cue::kPip);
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
