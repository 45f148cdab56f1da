#include "maintenance/history_browser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/history_file.h"
#include "files/text.h"
#include "platform/fake_platform.h"
#include "platform/keys.h"
#include "testing/installation.h"

namespace zv {
namespace {

using test_support::CueCount;
using test_support::WorkOrderRecord;

// An entry whose comment says which record it is ("#17"), with `key` in
// the key column.
std::string Entry(const std::string& key, int n) {
  return WorkOrderRecord(key, "ANNA", " 1-05-2027", " 9:00", " 7", " 0.50", "#" + std::to_string(n));
}

// A history of one entry per character of `pattern`, oldest first: 'm'
// gives key "77", any other character key "78".
std::string Entries(const std::string& pattern) {
  std::string data;
  for (size_t i = 0; i < pattern.size(); ++i) {
    data += Entry(pattern[i] == 'm' ? "77" : "78", static_cast<int>(i) + 1);
  }
  return data;
}
std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}
std::string Matching(int count) { return Entries(std::string(static_cast<size_t>(count), 'm')); }

// A 74-character entry as the history holds it.
std::string Framed(const std::string& text) { return Pad(text, 74) + "\r\n"; }

// 5 January 2027, 08:00; Anna (1), Carla (3, as her name was typed) and
// Josef (10); a main screen grey on blue; one open work order in the list.
struct Session {
  Session() {
    test_support::NewInstallation(fake, "OWNER", {{1, "ANNA"}, {3, "Carla"}, {10, "JOSEF"}},
                                  "Harwell Joinery");
    state.roster.Employees[1].EmpName = Pad("ANNA", 10);
    state.roster.Employees[3].EmpName = Pad("Carla", 10);
    state.roster.Employees[10].EmpName = Pad("JOSEF", 10);
    test_support::WriteWorkOrders(
        fake, state, WorkOrderRecord("1001", "ANNA", " 1-05-2027", " 7:30", " 7", " 0.00", kOpenMarker));
  }
  // A CallAt check still waiting was due after the code under test returned.
  ~Session() { EXPECT_EQ(fake.ChecksLeft(), 0u) << "a CallAt check never ran"; }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  double At(const std::string& hhmmss) const { return fake.At(hhmmss); }
  void PutHistory(const std::string& data) { test_support::PutFile(fake, kHistoryFile, data); }
  std::string Text(int row, int col, size_t length) {
    return screen.RowText(row).substr(static_cast<size_t>(col - 1), length);
  }

  // Rows 6-23 in short: "up" and "down" for the hints, the record numbers
  // of the entries shown ("16-2" for a run), "nothing" for "Nothing found.",
  // "error" for the read failure, and any other text in brackets.
  std::string Page() {
    std::vector<std::string> parts;
    std::vector<int> run;
    auto end_run = [&] {
      if (run.empty()) return;
      parts.push_back(run.size() == 1 ? std::to_string(run.front())
                                      : std::to_string(run.front()) + "-" + std::to_string(run.back()));
      run.clear();
    };
    for (int row = 6; row <= 23; ++row) {
      const std::string text = screen.RowTrimmed(row);
      if (text.empty()) continue;
      if (text.size() > 52 && text[51] == '#') {
        const int n = std::stoi(text.substr(52));
        if (!run.empty() && run.back() != n + 1) end_run();
        run.push_back(n);
        continue;
      }
      end_run();
      if (text == " " + std::string(18, ' ') + "<Hit PAGE UP for more>") {
        parts.push_back("up");
      } else if (text == " " + std::string(18, ' ') + "<Hit PAGE DOWN for more>") {
        parts.push_back("down");
      } else if (text == std::string(27, ' ') + "Nothing found.") {
        parts.push_back("nothing");
      } else if (text == " Could not read the history file: Read fault.") {
        parts.push_back("error");
      } else {
        parts.push_back("[" + text + "]");
      }
    }
    end_run();
    std::string summary;
    for (const std::string& part : parts) summary += (summary.empty() ? "" : " ") + part;
    return summary;
  }

  // Del's search, or the maintenance menu's entry A.
  void Run(HistoryMode mode) {
    if (mode == HistoryMode::kSome) {
      ShowHistory(state.console, state.config, state.roster, state.main_screen, mode);
    } else {
      ReviewAllWorkDone(state.console, state.config, state.roster, state.main_screen);
    }
  }

  // The pages a browse shows: the first, then one after each of `keys`,
  // pressed a second apart; the last page is left to time out.
  std::vector<std::string> Browse(HistoryMode mode, const std::vector<Keystrokes>& keys) {
    std::vector<std::string> pages;
    double at = fake.Epoch();
    if (mode == HistoryMode::kSome) fake.Type("77\r", at);
    for (size_t i = 0; i <= keys.size(); ++i) {
      fake.CallAt(at + 0.5, [this, &pages] { pages.push_back(Page()); });
      at += 1;
      if (i < keys.size()) fake.Press(keys[i], at);
    }
    Run(mode);
    EXPECT_NEAR(fake.Epoch(), at - 1 + 60, 0.01) << "the last page waits 60 seconds";
    EXPECT_EQ(state.console.PendingKey, keys::kNone);
    return pages;
  }

  FakePlatform fake{2027, 1, 5, "08:00:00"};
  TimeClock state{fake};
  ScreenGrid& screen = fake.Screen();
};


TEST(HistoryBrowser, PagesFifteenEntriesAtATimeNewestFirst) {
  const Key pgdn = keys::kPgDn, pgup = keys::kPgUp;
  struct Case {
    const char* name;
    HistoryMode mode;
    std::string history;
    std::vector<Keystrokes> keys;
    std::vector<std::string> pages;
  } cases[] = {
      {"15 on one page", HistoryMode::kAll, Matching(15), {}, {"15-1"}},
      {"16, then the last one, then the oldest page again", HistoryMode::kAll, Matching(16),
       {pgdn, pgdn}, {"16-2 down", "up 1", "up 15-1"}},
      {"page up from the second page is the first", HistoryMode::kAll, Matching(50), {pgdn, pgup},
       {"50-36 down", "up 35-21 down", "50-36 down"}},
      {"page up from the third page begins above the second", HistoryMode::kAll, Matching(50),
       {pgdn, pgdn, pgup}, {"50-36 down", "up 35-21 down", "up 20-6 down", "up 36-22 down"}},
      {"page up at the end climbs 31", HistoryMode::kAll, Matching(40), {pgdn, pgdn, pgup},
       {"40-26 down", "up 25-11 down", "up 10-1", "up 31-17 down"}},
      {"an empty history", HistoryMode::kAll, "", {pgdn, pgup}, {"nothing", "nothing", "nothing"}},
      {"a search pages the same way", HistoryMode::kSome, Matching(16), {pgdn, pgdn},
       {"16-2 down", "up 1", "up 15-1"}},
      {"page up in a search starts from the newest", HistoryMode::kSome, Matching(50),
       {pgdn, pgdn, pgup}, {"50-36 down", "up 35-21 down", "up 20-6 down", "50-36 down"}},
      {"a search skips what does not match", HistoryMode::kSome,
       Entries(std::string(20, 'o') + "mmmmmomm"), {}, {"28-27 25-21"}},
      // The hint follows the fifteenth match only while entries are left.
      {"matches among others", HistoryMode::kSome, Entries(Repeat("mo", 20)), {pgdn, pgdn},
       {"39 37 35 33 31 29 27 25 23 21 19 17 15 13 11 down", "up 9 7 5 3 1",
        "up 15 13 11 9 7 5 3 1"}},
      {"the fifteenth match is the oldest entry", HistoryMode::kSome,
       Entries("m" + std::string(8, 'o') + std::string(14, 'm')), {}, {"23-10 1"}},
      {"nothing matches, and the page keys still work", HistoryMode::kSome,
       Entries(std::string(18, 'o')), {pgdn, pgdn}, {"nothing", "up nothing", "up nothing"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    s.PutHistory(c.history);
    EXPECT_EQ(s.Browse(c.mode, c.keys), c.pages);
  }
}

TEST(HistoryBrowser, AllModeShowsItsTitleOverTheHistory) {
  Session s;
  s.PutHistory(Matching(16));
  s.state.main_screen.LastEntry[0] = "42";
  s.screen.SetColor(14, 5);  // as the menu leaves it
  s.screen.Clear();
  s.fake.CallAt(s.At("08:00:01"), [&] {
    const std::string title = "Zentrova Maintenance - REVIEW ALL WORK DONE";
    EXPECT_EQ(s.Text(2, 17, title.size()), title);
    EXPECT_EQ(s.screen.At(2, 17).fg, 14);
    EXPECT_EQ(s.screen.At(2, 17).bg, 5);
    EXPECT_EQ(s.Text(1, 15, 1), "\xC9");
    EXPECT_EQ(s.Text(1, 16, 46), std::string(46, '\xCD'));
    EXPECT_EQ(s.Text(1, 62, 1), "\xBB");
    EXPECT_EQ(s.Text(2, 62, 1), "\xBA");
    EXPECT_EQ(s.Text(3, 15, 1), "\xC8");
    EXPECT_EQ(s.Text(3, 62, 1), "\xBC");
    for (int row = 1; row <= 3; ++row) EXPECT_EQ(s.screen.At(row, 80).bg, 5) << row;
    for (int row = 4; row <= 24; ++row) EXPECT_EQ(s.screen.At(row, 80).bg, 1) << row;
    EXPECT_EQ(s.screen.At(25, 80).bg, 5);  // left as it was
    EXPECT_EQ(s.screen.RowTrimmed(4), " W.ORDER   EMPLOYEE     DATE       TIME   TOTAL    COMMENTS");
    EXPECT_EQ(s.screen.At(4, 2).fg, 12);
    EXPECT_EQ(s.screen.RowTrimmed(5), " " + std::string(76, '-'));
    EXPECT_EQ(s.Page(), "16-2 down");
    EXPECT_EQ(s.screen.At(6, 2).fg, 7);
    EXPECT_EQ(s.screen.At(21, 20).fg, 13);
  });
  s.fake.CallAt(s.At("08:00:02"), [&] { EXPECT_EQ(s.screen.At(6, 20).fg, 13); });
  s.fake.Press(keys::kPgDn, s.At("08:00:01.5"));
  s.Run(HistoryMode::kAll);
  // Back to the menu: no list of the main screen drawn, nothing kept.
  EXPECT_EQ(s.Text(1, 2, 10), std::string(10, ' '));
  EXPECT_EQ(s.state.main_screen.LastEntry[0], "42");
  EXPECT_EQ(s.fake.tones, test_support::Tones{});
}

TEST(HistoryBrowser, ASearchShowsItsHeadAndTheEntriesColumns) {
  Session s;
  s.PutHistory(Framed(std::string(74, 'x')) +
               WorkOrderRecord("642123", "ANNA", " 1-05-2027", " 8:00", " 13", " 0.50", "FINISHED"));
  s.fake.Type("642123\r", s.fake.Epoch());
  s.fake.CallAt(s.At("08:00:01"), [&] {
    ScreenGrid& screen = s.screen;
    for (int row = 1; row <= 3; ++row) EXPECT_EQ(screen.At(row, 1).bg, 4) << row;
    EXPECT_EQ(s.Text(2, 30, 17), "History of 642123");
    EXPECT_EQ(screen.At(2, 30).fg, 15);
    // The frame holds the number without its trailing blanks: 13 + 6 wide.
    EXPECT_EQ(s.Text(1, 28, 1), "\xC9");
    EXPECT_EQ(s.Text(1, 29, 19), std::string(19, '\xCD'));
    EXPECT_EQ(s.Text(1, 48, 1), "\xBB");
    EXPECT_EQ(s.Text(2, 48, 1), "\xBA");
    EXPECT_EQ(s.Text(3, 48, 1), "\xBC");
    EXPECT_EQ(screen.At(1, 28).fg, 15);
    EXPECT_EQ(s.Text(1, 53, 15), " 2 in archives ");
    EXPECT_EQ(screen.At(1, 53).fg, 7);
    EXPECT_EQ(screen.At(1, 53).bg, 4);
    EXPECT_EQ(screen.RowTrimmed(4), " W.ORDER   EMPLOYEE     DATE       TIME   TOTAL    COMMENTS");
    EXPECT_EQ(screen.At(4, 2).fg, 12);
    EXPECT_EQ(screen.At(4, 2).bg, 1);
    // The status colour column is not shown.
    EXPECT_EQ(screen.RowTrimmed(6), " 642123    ANNA       1-05-2027    8:00   0.50     FINISHED");
    EXPECT_EQ(screen.At(6, 2).fg, 7);
    EXPECT_EQ(screen.At(6, 2).bg, 1);
    for (int row = 7; row <= 25; ++row) EXPECT_EQ(screen.RowTrimmed(row), "") << row;
    EXPECT_EQ(CueCount(s.fake.tones, Cue::kPip), 1);
  });
  s.Run(HistoryMode::kSome);
  EXPECT_EQ(s.state.main_screen.LastEntry[0], "642123    ");
  // The main screen's list is back.
  EXPECT_EQ(s.Text(1, 2, 10), "Displaying");
  EXPECT_EQ(s.Text(6, 2, 4), "1001");
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(s.screen.At(row, 80).bg, 1) << row;
}

// Only the key column counts, as a whole: the typed text against its ten
// characters, their letters taken in upper case.
TEST(HistoryBrowser, ATypedSearchMatchesTheWholeKeyColumn) {
  const std::vector<std::string> key_columns = {
      "642123", "6421234", " 642123", "0642123", "642123X", "64212",
      "ab12",   "AB12",    "aB12",    "AB12 X",  "AB123",   "642123",
  };
  std::string history;
  for (size_t i = 0; i < key_columns.size(); ++i) {
    history += Entry(key_columns[i], static_cast<int>(i) + 1);
  }
  // Another column holding the number does not count.
  history += WorkOrderRecord("999", "642123", " 1-05-2027", " 9:00", " 7", " 0.50", "642123");
  struct Case {
    const char* typed;
    const char* page;
  } cases[] = {
      {"642123", "12 1"},
      {"ab12", "9-7"},
      {"64212", "6"},
      {"6421", "nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Session s;
    s.PutHistory(history);
    s.fake.Type(std::string(c.typed) + "\r", s.fake.Epoch());
    s.fake.CallAt(s.fake.Epoch() + 1, [&] { EXPECT_EQ(s.Page(), c.page); });
    s.Run(HistoryMode::kSome);
  }
}

TEST(HistoryBrowser, AnEmployeesKeySearchesForTheName) {
  // Carla's name is held as it was typed; the entries spell it as they may.
  const std::string history =
      Framed(ClockingEntry("Carla", " 1-04-2027", " 7:02", " 0.00", "Clocking in. ")) +
      Framed(MissedClockOutEntry("CARLA", " 1-05-2027", " 6:30", " 8.00")) +
      Framed(DailyTimeEntry("carla", "01-04-2027", " 7.25")) +
      WorkOrderRecord("500", "Carla", " 1-05-2027", " 7:10", " 7", " 0.00", kOpenMarker) +
      Framed(ClockingEntry("Carlos", " 1-05-2027", " 7:05", " 0.00", "Clocking in. ")) +
      Framed(ClockingEntry("ANNA", " 1-05-2027", " 7:06", " 0.00", "Clocking in. ")) +
      Framed(ClockingEntry("JOSEF", " 1-05-2027", " 7:07", " 0.00", "Clocking in. "));
  struct Case {
    const char* name;
    std::vector<Keystrokes> keys;
    std::string head;
    std::vector<std::string> rows;  // rows 6 ... as shown
  } cases[] = {
      {"F3", {keys::F(3)}, "History of Carla",
       {" carla     \x0f          1-04-2027           7.25     Daily Chargable Time",
        " CARLA     Notice!    1-05-2027    6:30   8.00     Was not clocked out!!",
        " Carla                1-04-2027    7:02   0.00     Clocking in."}},
      {"F1", {keys::F(1)}, "History of ANNA",
       {" ANNA                 1-05-2027    7:06   0.00     Clocking in."}},
      {"F8 c", {keys::F(8), "c"}, "History of JOSEF",
       {" JOSEF                1-05-2027    7:07   0.00     Clocking in."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    s.PutHistory(history);
    const double start = s.fake.Epoch();
    for (const Keystrokes& key : c.keys) s.fake.PressNow(key);
    s.fake.CallAt(start + 1, [&] {
      EXPECT_EQ(s.Text(2, 30, c.head.size()), c.head);
      for (size_t i = 0; i < c.rows.size(); ++i) {
        EXPECT_EQ(s.screen.RowTrimmed(6 + static_cast<int>(i)), c.rows[i]) << i;
      }
      EXPECT_EQ(s.screen.RowTrimmed(6 + static_cast<int>(c.rows.size())), "");
    });
    s.Run(HistoryMode::kSome);
    // The key chose what to look for and is no command; the name, as held,
    // is offered next time.
    EXPECT_EQ(s.state.console.PendingKey, keys::kNone);
    EXPECT_EQ(s.state.main_screen.LastEntry[0], Pad(c.head.substr(11), 10));
    EXPECT_NEAR(s.fake.Epoch(), start + 60, 0.01);
  }
}

TEST(HistoryBrowser, TheLastSearchIsOfferedAgain) {
  Session s;
  s.PutHistory(Entry("642123", 1) + Entry("77", 2));
  s.state.main_screen.LastEntry[0] = Pad("642123", 10);
  s.fake.PressNow(keys::kEnter);
  s.fake.CallAt(s.fake.Epoch() + 0.5, [&] { EXPECT_EQ(s.Page(), "1"); });
  s.Run(HistoryMode::kSome);
  EXPECT_EQ(s.state.main_screen.LastEntry[0], Pad("642123", 10));

  // A typed search replaces it, and is offered in its turn.
  s.fake.CallAt(s.fake.Epoch() + 0.1, [&] {
    EXPECT_EQ(s.Text(1, 1, 36), "          Show which history? 642123");
  });
  s.fake.Type("77\r", s.fake.Epoch() + 0.2);
  s.fake.CallAt(s.fake.Epoch() + 0.5, [&] { EXPECT_EQ(s.Page(), "2"); });
  s.Run(HistoryMode::kSome);
  EXPECT_EQ(s.state.main_screen.LastEntry[0], Pad("77", 10));
}

// An abandoned prompt shows no history: the main screen's list is drawn
// again at once, and no key is left to be carried out.
TEST(HistoryBrowser, AnAbandonedPromptEndsAtOnce) {
  struct Case {
    const char* name;
    std::vector<Keystrokes> keys;  // pressed at once
    double seconds;                 // until the list is back
  } cases[] = {
      {"Esc", {keys::kEsc}, 0},
      {"an empty Enter", {keys::kEnter}, 0},
      {"time-out", {}, 30},
      {"F9", {keys::F(9)}, 0},
      {"a cursor key", {keys::kUp}, 0},
      {"F8 and a digit", {keys::F(8), "1"}, 0},
      {"F8 and F1", {keys::F(8), keys::F(1)}, 0},
      {"F8 and no letter", {keys::F(8)}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    s.PutHistory(Matching(3));
    const double start = s.fake.Epoch();
    for (const Keystrokes& key : c.keys) s.fake.PressNow(key);
    s.Run(HistoryMode::kSome);
    EXPECT_NEAR(s.fake.Epoch() - start, c.seconds, 0.01);
    EXPECT_EQ(s.screen.RowTrimmed(2), "");
    EXPECT_EQ(s.Text(1, 2, 10), "Displaying");
    EXPECT_EQ(s.Text(6, 2, 4), "1001");
    EXPECT_EQ(s.screen.At(1, 80).bg, 1);
    EXPECT_EQ(s.state.console.PendingKey, keys::kNone);
    EXPECT_EQ(s.state.main_screen.LastEntry[0], "");
    EXPECT_EQ(s.fake.KeysLeft(), 0u);
  }
}

TEST(HistoryBrowser, AnEmptyOrMissingHistoryShowsNothingFoundAndIsNotMade) {
  struct Case {
    const char* name;
    bool exists;
    std::string bytes;
  } cases[] = {
      {"missing", false, ""},
      {"empty", true, ""},
      {"less than one entry", true, std::string(75, 'x')},
  };
  for (const Case& c : cases) {
    for (HistoryMode mode : {HistoryMode::kSome, HistoryMode::kAll}) {
      SCOPED_TRACE(std::string(c.name) + (mode == HistoryMode::kSome ? " some" : " all"));
      Session s;
      if (c.exists) s.PutHistory(c.bytes);
      const int writes = s.fake.faulty_files().calls();
      if (mode == HistoryMode::kSome) s.fake.Type("77\r", s.fake.Epoch());
      s.fake.CallAt(s.fake.Epoch() + 1, [&] {
        EXPECT_EQ(s.Page(), "nothing");
        EXPECT_EQ(s.screen.At(10, 28).fg, 23);
        if (mode == HistoryMode::kSome) {
          EXPECT_EQ(s.Text(1, 53, 14), " 0 in archives");
        }
      });
      s.Run(mode);
      EXPECT_EQ(s.fake.faulty_files().calls(), writes) << "the browser wrote";
      EXPECT_EQ(s.fake.Files().Exists(kHistoryFile), c.exists);
    }
  }
}

// A key that is already waiting when the entries are read ends the browse
// before the page is waited on; the key is left for the caller.
TEST(HistoryBrowser, AKeyPressedWhileSearchingEndsTheBrowse) {
  for (HistoryMode mode : {HistoryMode::kSome, HistoryMode::kAll}) {
    SCOPED_TRACE(mode == HistoryMode::kSome ? "some" : "all");
    Session s;
    s.PutHistory(Matching(300));
    const double start = s.fake.Epoch();
    if (mode == HistoryMode::kSome) s.fake.Type("77\r", start);
    s.fake.Press(keys::F(2), start);
    s.Run(mode);
    if (mode == HistoryMode::kSome) {
      EXPECT_EQ(s.Text(1, 2, 10), "Displaying");  // the list is back
    } else {
      EXPECT_EQ(s.Page(), "[" + std::string(29, ' ') + "Searching ...]");
    }
    EXPECT_EQ(s.state.console.PendingKey, keys::F(2));
    EXPECT_NEAR(s.fake.Epoch(), start, 0.01);
  }
}

// Any key but the page keys ends a page and is left for the caller to carry
// out; a page key is used up.
TEST(HistoryBrowser, TheKeyThatEndsAPageIsLeftForTheCaller) {
  for (const Key key : {keys::kHome, keys::kEsc, Key('x'), keys::F(1)}) {
    Session s;
    s.PutHistory(Matching(20));
    const double start = s.fake.Epoch();
    s.fake.Press(keys::kPgDn, start + 1);
    s.fake.Press(key, start + 2);
    s.fake.CallAt(start + 1.5, [&] { EXPECT_EQ(s.Page(), "up 5-1"); });
    s.Run(HistoryMode::kAll);
    EXPECT_EQ(s.state.console.PendingKey, key);
    EXPECT_NEAR(s.fake.Epoch(), start + 2, 0.01);
  }
}

TEST(HistoryBrowser, AReadThatFailsIsShownInPlainWords) {
  // 300 entries: the first read holds entries 45 to 300, the second 1 to 44;
  // entries 10, 299 and 300 match.
  std::string pattern(300, 'o');
  pattern[9] = pattern[298] = pattern[299] = 'm';
  struct Case {
    const char* name;
    int failing_read;  // counted from the first read of the history
    int error_row;
    std::vector<std::string> pages;
  } cases[] = {
      {"the first read", 1, 6, {"error", "300-299 10"}},
      {"the second read", 2, 8, {"300-299 error", "up 10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    s.PutHistory(Entries(pattern));
    s.fake.faulty_files().FailReadCall(s.fake.faulty_files().read_calls() + c.failing_read);
    s.fake.CallAt(s.fake.Epoch() + 0.5, [&] {
      EXPECT_EQ(s.screen.At(c.error_row, 2).fg, 28);
      EXPECT_EQ(CueCount(s.fake.tones, Cue::kBad), 1);
    });
    // Page Down tries the entry that could not be read again.
    EXPECT_EQ(s.Browse(HistoryMode::kSome, {keys::kPgDn}), c.pages);
  }
}

}  // namespace
}  // namespace zv
