/*
 * Runs the whole of ORDSCAN on a scripted platform and judges it by the screen, the exit status
 * and the bytes left in the data directory. A test first lays out the files, then queues its keys
 * and screen checks at set times, and only then starts the run, which meets them at its waits. The
 * screens taken on the way are looked at after the run has ended. Tests of one course use the
 * fixture's platform, while most loops over cases build a new one for each case, so that neither
 * files nor unread keys pass from one case to the next. In nearly every test "WORKORDE.rs" and
 * "temp-w-o" are compared separately, because the second may already hold the changes when the
 * first must still be the old file.
 */
#include "ordscan/ordscan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "files/history_file.h"
#include "files/settings_file.h"
#include "files/store.h"
#include "files/text.h"
#include "files/work_order_file.h"
#include "platform/fake_platform.h"
#include "platform/keys.h"
#include "testing/installation.h"
#include "testing/file_door.h"

namespace zv {
namespace {

using test_support::FileBytes;
using test_support::PutFile;
using test_support::WorkOrderRecord;

// Keys as the scripts type them.
const std::string kEnter = keys::kEnter.text();
const std::string kEsc = keys::kEsc.text();
const std::string kF10 = keys::F(10).text();

// A closed work order of Anna's.
std::string Order(const std::string& number, const std::string& comment = "FINISHED") {
  // The comment is the last field before the line end, so orders made here differ only in number
  // and comment. That lets a test tell records apart on the screen and still compare whole files
  // byte by byte.
  return WorkOrderRecord(number, "Anna", " 1-05-2027", " 8:00", " 13", " 1.25", comment);
}
// Work orders 101, 102 ... in a row.
std::string Orders(int count) {
  std::string data;
  // Counting from 101 gives every order a three-digit number, which Shown relies on for its fixed
  // run of blanks. Orders(3) holds 101, 102 and 103 and is 3 * 76 = 228 bytes long.
  for (int n = 1; n <= count; ++n) data += Order(std::to_string(100 + n));
  return data;
}
// A fresh installation of its own (for a run in a loop): Anna, on 5 January
// 2027 at `hhmmss`, with work orders 101 ... 100 + `count`.
struct FreshShop {
  explicit FreshShop(int count, const char* hhmmss = "08:00:00")
      : platform(2027, 1, 5, hhmmss), orders(Orders(count)) {
    // The installation must be there before the orders are put into its data directory. The orders
    // stay in a member as well, so that a test can compare the file after the run with what it was
    // before.
    test_support::NewInstallation(platform, "SECRET", {{1, "Anna"}}, "Shop");
    PutFile(platform, kWorkOrderFile, orders);
  }
  FakePlatform platform;
  const std::string orders;
};
// Record r (from 1) of a file's bytes.
std::string RecordOf(const std::string& data, int r) {
  // Records have no separator beyond their own line end, so record r starts at (r - 1) * 76.
  // Record 3 of a file is thus bytes 152 to 227. An r of 0 would wrap round to a huge offset and
  // make substr throw.
  return data.substr(static_cast<size_t>(r - 1) * kWorkOrderRecordLength, kWorkOrderRecordLength);
}
// What row 12 shows of work order 10n (as Order makes it).
std::string Shown(int n) {
  // The number column is ten wide, and three digits with seven blanks fill it. This holds up to n
  // = 899; the longest file here has 800 orders and ends on number 900.
  return std::to_string(100 + n) + "       Anna       1-05-2027   8:00  1.25   FINISHED";
}
// The record as shipping must leave it: the first 51 bytes are untouched and only the comment is
// replaced. The length stays 51 + 23 + 2 = 76, without which every later record in the file would
// be out of place.
std::string Shipped(const std::string& record) {
  return record.substr(0, 51) + Pad("shipped", 23) + "\r\n";
}

// The fixture holds one installation and a clock that starts at 08:00:00. The helpers Key,
// Password and ShotAt count from that start, so they suit a test with a single run; a test that
// runs again on the same platform has to take the time anew from Epoch.
class OrdscanTest : public ::testing::Test {
 protected:
  OrdscanTest() { Install(); }
  // A check queued past the end of a run would be skipped without a sound and its expectations
  // with it, so leftovers count as a failure. This watches the fixture's own platform only; tests
  // that build another one have to notice a skipped check themselves.
  void TearDown() override { EXPECT_EQ(fake.ChecksLeft(), 0u) << "a CallAt check never ran"; }

  void Install() { test_support::NewInstallation(fake, "SECRET", {{1, "Anna"}}, "Shop"); }

  // Seconds after the start.
  double T(double seconds) const { return start_ + seconds; }
  void Key(const Keystrokes& key, double at) { fake.Press(key, T(at)); }
  // The password and Enter, a second after the start.
  void Password(const std::string& typed = "SECRET", double at = 1) {
    // Enter belongs to the typed text here, so a test that wants an unfinished or over-long entry
    // queues its keys directly instead.
    fake.Type(typed + kEnter, T(at));
  }
  void PutOrders(const std::string& data) { PutFile(fake, kWorkOrderFile, data); }

  int Run(const std::string& tail = "") {
    // Each run gets a new Console on the same platform, so a second run in one test starts with a
    // new console but finds the files, the clock and any unread keys of the first.
    Console console(fake);
    return OrdscanMain(console, tail);
  }

  // The screen as it stands at the first wait from `at` on.
  void ShotAt(double at) {
    // The screen is copied at that moment, since the run goes on to draw over it. The time itself
    // is the key in the map, so Shot must be asked with exactly the value given here; whole and
    // half seconds compare exactly as doubles.
    fake.CallAt(T(at), [this, at] { shots_.insert_or_assign(at, fake.Screen()); });
  }
  const ScreenGrid& Shot(double at) {
    EXPECT_TRUE(shots_.count(at)) << "no screen taken at " << at;
    // If the screen was never taken, at() throws and ends the test here, after the expectation
    // above has said which time was missing.
    return shots_.at(at);
  }
  std::string Row(int row) { return fake.Screen().RowTrimmed(row); }
  // The statistics block, one row per line.
  static std::vector<std::string> Statistics(const ScreenGrid& screen) {
    std::vector<std::string> rows;
    // Rows 1 to 6 are, in order, the total, queried, saved, shipped, wiped out and to go. The
    // sixth is an empty string once the final question has blanked it.
    for (int r = 1; r <= 6; ++r) rows.push_back(screen.RowTrimmed(r));
    return rows;
  }
  static bool Blank(const ScreenGrid& screen) {
    for (int r = 1; r <= ScreenGrid::kRows; ++r) {
      if (!screen.RowTrimmed(r).empty()) return false;
    }
    return true;
  }

  // A missing file reads as "(missing)" and an empty one as "", which matters because several
  // tests must tell a file that was created and left empty from one that was never made.
  std::string Bytes(const std::string& name) { return FileBytes(fake, name, "(missing)"); }
  // Every file of the data directory with its bytes.
  std::map<std::string, std::string> Files() {
    std::map<std::string, std::string> all;
    for (const auto& e : std::filesystem::directory_iterator(fake.DataDir())) {
      // Names and contents go into one map, so a single comparison before and after a run catches
      // a file that was added, removed or changed.
      all[e.path().filename().string()] = Bytes(e.path().filename().string());
    }
    return all;
  }

  FakePlatform fake{2027, 1, 5, "08:00:00"};
  // This is initialised from the platform, so it has to stay declared after it; members are built
  // in the order of their declaration.
  const double start_ = fake.Epoch();
  std::map<double, ScreenGrid> shots_;
};

TEST_F(OrdscanTest, AsksForEachRecordInTurnAndCountsThem) {
  const std::string orders = Orders(3);
  PutOrders(orders);
  Password();
  // Question k stands from the answer before it until 10 * k seconds, so the picture at 10 * k - 5
  // falls in the middle of it: 5, 15 and 25 seconds. The picture at 35 shows the final question,
  // answered at 40.
  for (int k = 1; k <= 3; ++k) {
    ShotAt(10 * k - 5);
    Key("x", 10 * k);
  }
  ShotAt(35);
  Key("y", 40);

  EXPECT_EQ(Run(), kOrdscanDone);

  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    const ScreenGrid& s = Shot(10 * k - 5);
    EXPECT_EQ(s.RowTrimmed(11), "W.ORDER   EMPLOYEE     DATE     TIME   TOTAL  COMMENTS");
    EXPECT_EQ(s.RowTrimmed(12), Shown(k));
    EXPECT_EQ(s.At(12, 1).fg, 10);
    EXPECT_EQ(s.RowTrimmed(22), "Would you like to:  WIPE OUT this work order - hit 'W'.");
    EXPECT_EQ(s.RowTrimmed(23), "               or:      SHIP this work order - hit 'S'.");
    EXPECT_EQ(s.RowTrimmed(24), "               or:      SAVE this work order - hit any other key.");
    EXPECT_EQ(s.RowTrimmed(25), "F10 to save all the rest work orders too, ESC to quit.");
    // The prompt and the choice have different colours. "WIPE OUT" begins at column 21 of row 22,
    // after the twenty characters of "Would you like to:  ", and "SAVE" at column 25 of row 24.
    EXPECT_EQ(s.At(22, 1).fg, 2);
    EXPECT_EQ(s.At(22, 21).fg, 10);
    EXPECT_EQ(s.At(23, 16).fg, 2);
    EXPECT_EQ(s.At(24, 25).fg, 10);
    EXPECT_EQ(s.At(1, 1).bg, 1);
  }
  // The order on the screen counts as queried before it is answered, but not yet as saved. At the
  // first of three that gives 1 queried, 33 %, 0 saved and 2 to go.
  EXPECT_EQ(Statistics(Shot(5)),
            (std::vector<std::string>{" 3  work orders.", " 1  queried ( 33% )", " 0  saved.",
                                      " 0  shipped.", " 0  wiped out.", " 2  to go."}));
  EXPECT_EQ(Statistics(Shot(25)),
            (std::vector<std::string>{" 3  work orders.", " 3  queried ( 100% )", " 2  saved.",
                                      " 0  shipped.", " 0  wiped out.", " 0  to go."}));
  // The final question; the sixth row of the block is blanked.
  const ScreenGrid& last = Shot(35);
  EXPECT_EQ(Statistics(last),
            (std::vector<std::string>{" 3  work orders.", " 3  queried ( 100% )", " 3  saved.",
                                      " 0  shipped.", " 0  wiped out.", ""}));
  EXPECT_EQ(last.RowTrimmed(9), "All work orders have been queried.");
  EXPECT_EQ(last.RowTrimmed(10), "");
  EXPECT_EQ(last.RowTrimmed(11), "To save all of the changes, hit 'y'.");
  EXPECT_EQ(last.RowTrimmed(12), "");
  EXPECT_EQ(Row(13), "All finished!  Bye!");
  // Nothing was taken out: the file is as it was, and so is temp-w-o.
  EXPECT_EQ(Bytes(kWorkOrderFile), orders);
  EXPECT_EQ(Bytes(kOrdscanFile), orders);
}

TEST_F(OrdscanTest, ShipWipeOutAndSave) {
  const std::string orders = Orders(3);
  PutOrders(orders);
  Password();
  // The capitals are deliberate variety: "S", "W" and "Y" are used here, while other tests use
  // small letters, and both must work. The "k" stands for any key without a meaning of its own,
  // which saves.
  Key("S", 10);
  Key("W", 20);
  ShotAt(22);
  Key("Y", 25);
  ShotAt(27);
  Key("k", 30);
  ShotAt(35);
  Key("y", 40);

  EXPECT_EQ(Run(), kOrdscanDone);

  const ScreenGrid& sure = Shot(22);
  EXPECT_EQ(sure.RowTrimmed(22), "");
  EXPECT_EQ(sure.RowTrimmed(23),
            "ARE YOU SURE THAT YOU WANT TO WIPE OUT THIS WORK ORDER?  Hit 'y' to confirm.");
  // Column 1 lies in the warning and column 60 in "Hit 'y' to confirm.", which begins at column
  // 58, so these two lines check that the halves of the row differ in colour.
  EXPECT_EQ(sure.At(23, 1).fg, 26);
  EXPECT_EQ(sure.At(23, 60).fg, 2);
  // The last question: the confirmation has left nothing behind on its rows.
  const ScreenGrid& third = Shot(27);
  EXPECT_EQ(third.RowTrimmed(12), Shown(3));
  EXPECT_EQ(third.RowTrimmed(23), "               or:      SHIP this work order - hit 'S'.");
  EXPECT_EQ(Statistics(third),
            (std::vector<std::string>{" 3  work orders.", " 3  queried ( 100% )", " 1  saved.",
                                      " 1  shipped.", " 1  wiped out.", " 0  to go."}));
  // A shipped order is kept in the file and so counts as saved too. Of the three, one was shipped,
  // one wiped out and one saved, which reads as 2 saved, 1 shipped and 1 wiped out.
  EXPECT_EQ(Statistics(Shot(35)),
            (std::vector<std::string>{" 3  work orders.", " 3  queried ( 100% )", " 2  saved.",
                                      " 1  shipped.", " 1  wiped out.", ""}));
  // The wiped-out record leaves no gap: the third follows directly on the first, and the file
  // shrinks from 228 to 152 bytes.
  const std::string expected = Shipped(RecordOf(orders, 1)) + RecordOf(orders, 3);
  EXPECT_EQ(Bytes(kWorkOrderFile), expected);
  EXPECT_EQ(Bytes(kWorkOrderFile).substr(51, 23), Pad("shipped", 23));
  EXPECT_EQ(Bytes(kWorkOrderFile).substr(35, 6), " 13   ") << "the colour is left as it was";
  EXPECT_EQ(Bytes(kOrdscanFile), expected);
  EXPECT_EQ(Row(13), "All finished!  Bye!");
}

TEST_F(OrdscanTest, StartingNumberCopiesTheRecordsBeforeIt) {
  struct Case {
    const char* tail;
    std::string number;  // of record 5
  };
  // The first two cases show that blanks in front of the number are skipped, as a command tail may
  // carry them. The third shows that small letters in the tail find a number stored in capitals.
  const Case cases[] = {
      {"642123", "642123"},
      {"   642123", "642123"},
      {"a7b", "A7B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    FakePlatform fresh(2027, 1, 5, "08:00:00");
    std::string orders;
    for (int n = 1; n <= 6; ++n) orders += Order(n == 5 ? c.number : std::to_string(100 + n));
    test_support::NewInstallation(fresh, "SECRET", {{1, "Anna"}}, "Shop");
    PutFile(fresh, kWorkOrderFile, orders);
    const double t = fresh.Epoch();
    fresh.Type("SECRET" + kEnter, t + 1);
    ScreenGrid first, second;
    std::string temp_at_first;
    // The file is read while the first question is still open. This proves that the records before
    // the starting number are already on the disc by then, and not merely counted.
    fresh.CallAt(t + 5, [&] {
      first = fresh.Screen();
      temp_at_first = FileBytes(fresh, kOrdscanFile);
    });
    fresh.Press("x", t + 10);
    fresh.CallAt(t + 15, [&] { second = fresh.Screen(); });
    fresh.Press("x", t + 20);
    fresh.Press("y", t + 30);
    Console console(fresh);

    EXPECT_EQ(OrdscanMain(console, c.tail), kOrdscanDone);

    EXPECT_EQ(first.RowTrimmed(12).substr(0, 10), Pad(c.number, 10));
    // Skipping to record 5 counts the four before it as queried and saved, and the fifth as
    // queried: 5 of 6 is 83 %, with 1 to go.
    EXPECT_EQ(Statistics(first),
              (std::vector<std::string>{" 6  work orders.", " 5  queried ( 83% )", " 4  saved.",
                                        " 0  shipped.", " 0  wiped out.", " 1  to go."}));
    EXPECT_EQ(temp_at_first, orders.substr(0, 4 * kWorkOrderRecordLength));
    EXPECT_EQ(second.RowTrimmed(12), Shown(6));
    // Two orders are left to ask about, so two "x" and the final "y" must be used up exactly.
    EXPECT_EQ(fresh.KeysLeft(), 0u) << "a question too many or too few";
    EXPECT_EQ(FileBytes(fresh, kWorkOrderFile), orders);
    EXPECT_EQ(FileBytes(fresh, kOrdscanFile), orders);
  }
}

TEST_F(OrdscanTest, StartingNumberNotFoundChangesNothing) {
  // The second number has eleven characters and begins with 104, the number of the last order in
  // the file. It must not match merely because it starts alike or is cut short.
  for (const char* tail : {"999", "10412345678"}) {
    SCOPED_TRACE(tail);
    FreshShop shop(4);
    FakePlatform& fresh = shop.platform;
    const std::string& orders = shop.orders;
    fresh.Type("SECRET" + kEnter, fresh.Epoch() + 1);
    Console console(fresh);

    EXPECT_EQ(OrdscanMain(console, tail), kOrdscanDone);

    for (int r = 1; r <= ScreenGrid::kRows; ++r) {
      EXPECT_EQ(fresh.Screen().RowTrimmed(r),
                r == 13 ? "Your starting work order was not found, nothing done." : "")
          << r;
    }
    EXPECT_EQ(FileBytes(fresh, kWorkOrderFile), orders);
    // What was copied on the way stays in temp-w-o.
    EXPECT_EQ(FileBytes(fresh, kOrdscanFile), orders);
  }
}

TEST_F(OrdscanTest, F10SavesTheRest) {
  struct Case {
    const char* name;
    std::vector<std::string> before;  // keys for the records before F10
    int saved_before;
  };
  // In the second case order 101 is shipped and 102 wiped out, so F10 saves 103 to 110. In the
  // third, F10 comes instead of the "y": order 101 is not wiped out, and it is saved with all the
  // rest.
  const Case cases[] = {
      {"F10 on the first record", {}, 0},
      {"F10 after a ship and a wipe-out", {"s", "w", "y"}, 1},
      {"F10 at the wipe-out confirmation", {"w", kF10}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshShop shop(10);
    FakePlatform& fresh = shop.platform;
    const std::string& orders = shop.orders;
    const double t = fresh.Epoch();
    fresh.Type("SECRET" + kEnter, t + 1);
    for (const std::string& key : c.before) fresh.Press(key, t + 5);
    // The third case has already pressed its F10. Another one would be taken as the answer to the
    // final question, where anything but "y" means that nothing is replaced.
    if (c.before.empty() || c.before.back() != kF10) fresh.Press(kF10, t + 10);
    ScreenGrid last;
    fresh.CallAt(t + 20, [&] { last = fresh.Screen(); });
    fresh.Press("y", t + 30);
    Console console(fresh);

    EXPECT_EQ(OrdscanMain(console, ""), kOrdscanDone);

    const bool shipped_one = c.saved_before == 1;
    std::string expected = orders;
    // Two records are 152 bytes, so the rest begins with order 103. The saved count is then 9,
    // being the eight that F10 saved and the one that was shipped.
    if (shipped_one) expected = Shipped(RecordOf(orders, 1)) + orders.substr(2 * 76);
    const int saved = shipped_one ? 9 : 10;
    EXPECT_EQ(last.RowTrimmed(1), " 10  work orders.");
    EXPECT_EQ(last.RowTrimmed(2), " 10  queried ( 100% )");
    EXPECT_EQ(last.RowTrimmed(3), ConsoleNumber(saved) + " saved.");
    EXPECT_EQ(last.RowTrimmed(5), shipped_one ? " 1  wiped out." : " 0  wiped out.");
    EXPECT_EQ(last.RowTrimmed(11), "To save all of the changes, hit 'y'.");
    EXPECT_EQ(FileBytes(fresh, kWorkOrderFile), expected);
    EXPECT_EQ(FileBytes(fresh, kOrdscanFile), expected);
  }
}

// F10 on a long file: the screen as the saving leaves it (the last record
// on row 12 and the final statistics, drawn once), seen when the rest is
// appended to "temp-w-o"; and an Esc typed ahead stops the saving part of the way, with
// whole records kept.
TEST_F(OrdscanTest, F10OnALongFileEndsOnTheLastRecordAndEscStopsItOnTheWay) {
  // The file has to be long enough for an Esc to be noticed while the saving is under way: 800
  // records are 60800 bytes.
  constexpr int kCount = 800;
  for (bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Esc typed behind F10" : "F10 alone");
    FreshShop shop(kCount);
    FakePlatform& fresh = shop.platform;
    const std::string& orders = shop.orders;
    const double t = fresh.Epoch();
    fresh.Type("SECRET" + kEnter, t + 1);
    fresh.Press("s", t + 5);
    fresh.Press(kF10, t + 10);
    if (escape) fresh.Press(kEsc, t + 10);
    fresh.Press("y", t + 30);
    std::vector<std::string> rows;
    // The hook runs before each write and looks only at appends to "temp-w-o". It returns OK every
    // time, so it watches the run without disturbing it.
    fresh.faulty_files().before = [&](int, const std::string& what) {
      if (what != std::string("Append ") + kOrdscanFile) return Status::OK();
      rows.clear();  // the last append is the one behind the saving
      for (int r : {1, 2, 3, 4, 5, 6, 12, 22}) rows.push_back(fresh.Screen().RowTrimmed(r));
      return Status::OK();
    };
    Console console(fresh);

    EXPECT_EQ(OrdscanMain(console, ""), kOrdscanDone);

    const std::string kept = FileBytes(fresh, kOrdscanFile);
    if (escape) {
      // The Esc was read during the saving, so the run ended without a final question and its "y"
      // was never taken.
      EXPECT_EQ(fresh.KeysLeft(), 1u);  // the "y"
      EXPECT_EQ(FileBytes(fresh, kWorkOrderFile), orders);
      // Stopping must leave more than the shipped record and less than the whole file, cut at a
      // record boundary. Only the first record differs from the original, so everything from byte
      // 76 on is compared with the old file.
      EXPECT_LT(kept.size(), orders.size());
      EXPECT_GT(kept.size(), 76u);
      EXPECT_EQ(kept.size() % 76, 0u);
      EXPECT_EQ(kept.substr(76), orders.substr(76, kept.size() - 76));
      continue;
    }
    const std::string expected = Shipped(RecordOf(orders, 1)) + orders.substr(76);
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(FileBytes(fresh, kWorkOrderFile), expected);
    EXPECT_EQ(rows, (std::vector<std::string>{" 800  work orders.", " 800  queried ( 100% )",
                                              " 800  saved.", " 1  shipped.", " 0  wiped out.",
                                              " 0  to go.", Shown(kCount), ""}));
  }
}

TEST_F(OrdscanTest, EscapeLeavesTheWorkOrderFileAsItWas) {
  struct Case {
    const char* name;
    std::vector<Keystrokes> keys;
  };
  const Case cases[] = {
      {"at the first question", {kEsc}},
      {"after a ship", {"s", kEsc}},
      {"during the saving of the rest", {"s", kF10, kEsc}},
      {"after F10 at the wipe-out confirmation", {"w", kF10, kEsc}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshShop shop(5);
    FakePlatform& fresh = shop.platform;
    const std::string& orders = shop.orders;
    fresh.Type("SECRET" + kEnter, fresh.Epoch() + 1);
    // Keys typed ahead all at once: an Esc behind F10 is read during the
    // saving of the rest.
    for (const Keystrokes& key : c.keys) fresh.Press(key, fresh.Epoch() + 10);
    fresh.Press("y", fresh.Epoch() + 20);  // a final "y" must never come
    Console console(fresh);

    EXPECT_EQ(OrdscanMain(console, ""), kOrdscanDone);

    EXPECT_TRUE(Blank(fresh.Screen()));
    EXPECT_EQ(fresh.KeysLeft(), 1u);
    EXPECT_EQ(FileBytes(fresh, kWorkOrderFile), orders);
  }
}

TEST_F(OrdscanTest, WipeOutNeedsItsY) {
  struct Case {
    const char* name;
    std::string key;  // "" : none
    double after;     // seconds after the "W"
    bool wiped;
  };
  // Only "y" or "Y" wipes the order out; every other answer, and none at all, saves it and goes on
  // to the next. Esc is no exception: at the confirmation it means no, and does not quit as it
  // does at the question itself.
  const Case cases[] = {
      {"y", "y", 2, true},
      {"Y at the last second", "Y", 299, true},
      {"n", "n", 2, false},
      {"Enter", kEnter, 2, false},
      {"Esc", kEsc, 2, false},
      {"S", "S", 2, false},
      {"left for 300 seconds", "", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshShop shop(2);
    FakePlatform& fresh = shop.platform;
    const std::string& orders = shop.orders;
    const double t = fresh.Epoch();
    fresh.Type("SECRET" + kEnter, t + 1);
    fresh.Press("W", t + 10);
    if (!c.key.empty()) fresh.Press(c.key, t + 10 + c.after);
    ScreenGrid second;
    double asked_at = 0;
    // The second question comes at once after the answer, or at the time-out.
    const double next = t + 10 + (c.key.empty() ? 300 : c.after) + 1;
    fresh.CallAt(next, [&] {
      second = fresh.Screen();
      asked_at = fresh.Epoch();
    });
    fresh.Press("x", next + 1);
    fresh.Press("y", next + 2);
    Console console(fresh);

    EXPECT_EQ(OrdscanMain(console, ""), kOrdscanDone);

    EXPECT_EQ(second.RowTrimmed(12), Shown(2));
    EXPECT_EQ(second.RowTrimmed(5), c.wiped ? " 1  wiped out." : " 0  wiped out.");
    const std::string expected = c.wiped ? RecordOf(orders, 2) : orders;
    EXPECT_EQ(FileBytes(fresh, kWorkOrderFile), expected);
    // The time stays 0 if the check never ran; the fixture's own test for that does not cover this
    // platform.
    EXPECT_GT(asked_at, 0);
  }
}

TEST_F(OrdscanTest, PasswordAsTyped) {
  struct Case {
    const char* name;
    std::vector<Keystrokes> keys;
    bool accepted;
    size_t stars;
  };
  // Capitals matter, but blanks behind the password do not: "SECRET" and four blanks make ten
  // characters and are accepted without Enter. The "X" after them is neither part of the password
  // nor an answer, since the first order is still on the screen at 5 seconds.
  const Case cases[] = {
      {"in capitals", {"SECRET", kEnter}, true, 6},
      {"in lower case", {"secret", kEnter}, false, 6},
      {"one letter short", {"SECRE", kEnter}, false, 5},
      {"one letter more", {"SECRETS", kEnter}, false, 7},
      {"ten characters end it; the next key is not taken", {"SECRET    X"}, true, 10},
      {"an extended key counts as a character", {"SECRET", keys::F(1), kEnter}, false, 7},
      {"nothing", {kEnter}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshShop shop(2);
    FakePlatform& fresh = shop.platform;
    for (const Keystrokes& k : c.keys) fresh.Press(k, fresh.Epoch() + 1);
    ScreenGrid asked;
    if (c.accepted) {
      fresh.CallAt(fresh.Epoch() + 5, [&] { asked = fresh.Screen(); });
      fresh.Press(kEsc, fresh.Epoch() + 10);
    }
    Console console(fresh);

    const int end = OrdscanMain(console, "");

    const ScreenGrid& s = fresh.Screen();
    if (c.accepted) {
      EXPECT_EQ(end, kOrdscanDone);
      EXPECT_EQ(asked.RowTrimmed(12), Shown(1));
      // The new file is made, empty, before the first question is answered. After a refused
      // password it must not exist at all.
      EXPECT_EQ(FileBytes(fresh, kOrdscanFile, "(missing)"), "");
    } else {
      EXPECT_EQ(end, kOrdscanRefused);
      // The prompt ends in a blank, which the trimmed row loses when no star follows it. The
      // expected text is trimmed likewise for the case with nothing typed.
      EXPECT_EQ(s.RowTrimmed(9), TrimRight("What is your password? " + std::string(c.stars, '*')));
      EXPECT_EQ(s.RowTrimmed(10), "WRONG!  BYE, BYE!");
      EXPECT_EQ(s.Row(), 11);
      EXPECT_EQ(FileBytes(fresh, kOrdscanFile, "(missing)"), "(missing)");
    }
  }
}

TEST_F(OrdscanTest, HelpAndPasswordPrompt) {
  PutOrders(Orders(1));
  ShotAt(0.5);
  Password();
  Key(kEsc, 10);

  Run();

  const std::vector<std::string> help = {
      "ORDSCAN is a companion utility to Zentrova.  It is used to shorten",
      "   the work order file by querying the user on each work order.",
      "The last work order on file will be displayed first, unless you give",
      "   the desired starting number as an extension, e.g. 'ORDSCAN 642123'.",
      "   When used, all preceding work orders will be saved.  To exit,",
      "   push F10, and all unexamined work orders will be saved.",
      "",
      "",
      "What is your password?",
  };
  const ScreenGrid& s = Shot(0.5);
  for (size_t i = 0; i < help.size(); ++i) EXPECT_EQ(s.RowTrimmed(static_cast<int>(i) + 1), help[i]);
  EXPECT_EQ(s.Row(), 9);
  // The prompt has 22 characters and a blank behind it, so the cursor waits in column 24.
  EXPECT_EQ(s.Col(), 24);
  EXPECT_EQ(s.At(1, 1).fg, 7);
  EXPECT_EQ(s.At(1, 1).bg, 1);
}

TEST_F(OrdscanTest, TimeOuts) {
  // The password: 30 seconds for the whole entry.
  {
    FreshShop shop(2);
    FakePlatform& fresh = shop.platform;
    const double t = fresh.Epoch();
    fresh.Type("SEC", t + 10);
    // The limit counts from the prompt, not from the last key. If each key started it again, the
    // "SEC" at 10 seconds would carry it to 40 and the rest at 31 would still be in time.
    fresh.Type("RET" + kEnter, t + 31);
    Console console(fresh);
    EXPECT_EQ(OrdscanMain(console, ""), kOrdscanRefused);
    EXPECT_NEAR(fresh.Epoch() - t, 30, 0.01);
    EXPECT_EQ(fresh.Screen().RowTrimmed(9), "What is your password? ***   Timed out!");
    EXPECT_EQ(fresh.Screen().Row(), 12) << "two empty lines after it";
    EXPECT_EQ(FileBytes(fresh, kOrdscanFile, "(missing)"), "(missing)");
  }
  // The question: 600 seconds, then the program ends without a word.
  {
    FreshShop shop(2);
    FakePlatform& fresh = shop.platform;
    const std::string& orders = shop.orders;
    const double t = fresh.Epoch();
    fresh.Type("SECRET" + kEnter, t + 1);
    fresh.Press("s", t + 1 + 599);  // still in time
    Console console(fresh);
    EXPECT_EQ(OrdscanMain(console, ""), kOrdscanDone);
    // Every question has its own 600 seconds. The first is answered at 600, one second before it
    // would run out, and the second then lasts until 1200.
    EXPECT_NEAR(fresh.Epoch() - t, 1 + 599 + 600, 0.01);
    EXPECT_EQ(fresh.Screen().RowTrimmed(12), Shown(2));
    EXPECT_EQ(fresh.Screen().RowTrimmed(22), "Would you like to:  WIPE OUT this work order - hit 'W'.");
    EXPECT_EQ(FileBytes(fresh, kWorkOrderFile), orders);
    // Running out of time keeps what was decided so far in "temp-w-o", here the one shipped
    // record, but the work-order file is not touched.
    EXPECT_EQ(FileBytes(fresh, kOrdscanFile), Shipped(RecordOf(orders, 1)));
  }
  // The final question: 300 seconds, then nothing is done.
  {
    FreshShop shop(2);
    FakePlatform& fresh = shop.platform;
    const std::string& orders = shop.orders;
    const double t = fresh.Epoch();
    fresh.Type("SECRET" + kEnter, t + 1);
    fresh.Press("w", t + 2);
    fresh.Press("y", t + 3);
    fresh.Press(kF10, t + 4);
    Console console(fresh);
    EXPECT_EQ(OrdscanMain(console, ""), kOrdscanDone);
    // F10 at 4 seconds brings up the final question at once, so its 300 seconds end at 304.
    EXPECT_NEAR(fresh.Epoch() - t, 4 + 300, 0.01);
    EXPECT_EQ(fresh.Screen().RowTrimmed(13), "Nothing done.  Bye!");
    EXPECT_EQ(FileBytes(fresh, kWorkOrderFile), orders);
    EXPECT_EQ(FileBytes(fresh, kOrdscanFile), RecordOf(orders, 2));
  }
}

TEST_F(OrdscanTest, DeadlinesHoldAcrossMidnight) {
  // Midnight comes ten seconds into the run. A deadline kept as a time of day would be wrong from
  // then on, either passed at once or a day away.
  FreshShop shop(2, "23:59:50");
  FakePlatform& fresh = shop.platform;
  const std::string& orders = shop.orders;
  const double t = fresh.Epoch();
  fresh.Type("SECRET" + kEnter, t + 25);  // 00:00:15, within the 30 seconds
  fresh.Press("s", t + 25 + 590);         // within the 600 seconds
  Console console(fresh);
  EXPECT_EQ(OrdscanMain(console, ""), kOrdscanDone);
  // The second question timed out 600 seconds after it was asked.
  EXPECT_NEAR(fresh.Epoch() - t, 25 + 590 + 600, 0.01);
  EXPECT_EQ(fresh.Screen().RowTrimmed(12), Shown(2));
  EXPECT_EQ(FileBytes(fresh, kOrdscanFile), Shipped(RecordOf(orders, 1)));
}

TEST_F(OrdscanTest, FinalQuestionWantsY) {
  for (const std::string& key : {std::string("n"), kEnter, kEsc, kF10}) {
    SCOPED_TRACE(key);
    FreshShop shop(2);
    FakePlatform& fresh = shop.platform;
    const std::string& orders = shop.orders;
    const double t = fresh.Epoch();
    fresh.Type("SECRET" + kEnter, t + 1);
    fresh.Press("s", t + 2);
    fresh.Press("x", t + 3);
    fresh.Press(key, t + 4);
    Console console(fresh);
    EXPECT_EQ(OrdscanMain(console, ""), kOrdscanDone);
    // Any key but "y" ends the run at once, without waiting for the time-out. The changes are
    // still to be found in "temp-w-o".
    EXPECT_NEAR(fresh.Epoch() - t, 4, 0.01);
    EXPECT_EQ(fresh.Screen().RowTrimmed(13), "Nothing done.  Bye!");
    EXPECT_EQ(FileBytes(fresh, kWorkOrderFile), orders);
    EXPECT_EQ(FileBytes(fresh, kOrdscanFile), Shipped(RecordOf(orders, 1)) + RecordOf(orders, 2));
  }
}

// --- Files that are not as they should be

TEST_F(OrdscanTest, NoWorkOrders) {
  for (bool missing : {true, false}) {
    SCOPED_TRACE(missing ? "missing" : "empty");
    FakePlatform fresh(2027, 1, 5, "08:00:00");
    test_support::NewInstallation(fresh, "SECRET", {{1, "Anna"}}, "Shop");
    if (!missing) PutFile(fresh, kWorkOrderFile, "");
    fresh.Type("SECRET" + kEnter, fresh.Epoch() + 1);
    Console console(fresh);
    EXPECT_EQ(OrdscanMain(console, ""), kOrdscanDone);
    EXPECT_EQ(fresh.Screen().RowTrimmed(10), "NO WORK ORDERS!");
    // A missing work-order file is not created by looking for it, and an empty one stays empty.
    // Neither gets as far as making "temp-w-o".
    EXPECT_EQ(FileBytes(fresh, kWorkOrderFile, "(missing)"), missing ? "(missing)" : "");
    EXPECT_EQ(FileBytes(fresh, kOrdscanFile, "(missing)"), "(missing)");
  }
}

TEST_F(OrdscanTest, PartialRecordIsRefused) {
  // Ten records are 760 bytes, and the "x" makes 761, which 76 does not divide. The old "temp-w-o"
  // is put there to show that the damage is found before that file is emptied.
  const std::string orders = Orders(10) + "x";
  PutOrders(orders);
  PutFile(fake, kOrdscanFile, "an old one");
  Password();
  const auto before = Files();

  EXPECT_EQ(Run(), kOrdscanFailed);

  EXPECT_EQ(Row(10), "The work order file is damaged: 761 bytes, not a whole number of records.");
  EXPECT_EQ(Row(11), "Nothing done.");
  EXPECT_EQ(Files(), before) << "nothing is written";
}

TEST_F(OrdscanTest, UnusableSettingsFileEndsSilently) {
  struct Case {
    const char* name;
    int64_t length;  // -1: missing
  };
  for (const Case& c : {Case{"missing", -1}, Case{"2990 bytes", 2990}, Case{"3010 bytes", 3010}}) {
    SCOPED_TRACE(c.name);
    FakePlatform fresh(2027, 1, 5, "08:00:00");
    test_support::NewInstallation(fresh, "SECRET", {{1, "Anna"}}, "Shop");
    std::string settings = FileBytes(fresh, kSettingsFile);
    std::filesystem::remove(fresh.DataPath(kSettingsFile));
    if (c.length >= 0) {
      // Resizing cuts the file or fills it up with blanks, so its length is wrong while the bytes
      // in front stay as they were.
      settings.resize(static_cast<size_t>(c.length), ' ');
      PutFile(fresh, kSettingsFile, settings);
    }
    PutFile(fresh, kWorkOrderFile, Orders(2));
    fresh.Type("SECRET" + kEnter, fresh.Epoch() + 1);
    Console console(fresh);
    EXPECT_EQ(OrdscanMain(console, ""), kOrdscanRefused);
    EXPECT_EQ(fresh.Screen().RowTrimmed(9), "What is your password? ******");
    // An empty row 10 shows that the run ends without "WRONG!": only the exit status says that it
    // was refused.
    EXPECT_EQ(fresh.Screen().RowTrimmed(10), "");
    EXPECT_EQ(FileBytes(fresh, kSettingsFile, "(missing)"), c.length < 0 ? "(missing)" : settings)
        << "not created, not changed";
    EXPECT_EQ(FileBytes(fresh, kOrdscanFile, "(missing)"), "(missing)");
  }
}

TEST_F(OrdscanTest, FinishesWhatTheClockLeftUnfinishedFirst) {
  // The clock had filed the close of 102 in the history and was killed
  // before it wrote the record; it also left an insertion's new file.
  const std::string orders = Order("101") + Order("102", kOpenMarker) + Order("103");
  const std::string closed = Order("102", "DONE AT LAST");
  PutOrders(orders);
  PutFile(fake, kHistoryFile, orders);  // marks it done
  // The history now has one record more than the three marked as done, and that fourth record is
  // the close of 102 which the work-order file still lacks.
  ASSERT_TRUE(test_support::Door(fake.Files()).AppendHistory({closed}).ok());
  PutFile(fake, kWorkOrderNew, "half of an insertion");
  Password();
  ShotAt(5);
  Key("x", 10);
  ShotAt(15);
  Key("x", 20);
  Key("x", 30);
  Key("y", 40);

  EXPECT_EQ(Run(), kOrdscanDone);

  // The closed record is already on the screen at the second question, so the repair came before
  // the questions. Done later, the open record would have been copied into "temp-w-o" and put back
  // at the end.
  EXPECT_EQ(Shot(15).RowTrimmed(12), "102       Anna       1-05-2027   8:00  1.25   DONE AT LAST");
  const std::string expected = Order("101") + closed + Order("103");
  EXPECT_EQ(Bytes(kWorkOrderFile), expected);
  EXPECT_EQ(Bytes(kWorkOrderNew), "(missing)");
  std::string mark;
  ASSERT_TRUE(SettingsFile(fake.Files()).Read(kLogMarkRecord, &mark).ok());
  // The mark has moved from three records to four, 4 * 76 = 304 bytes, so the same close will not
  // be taken up a second time.
  EXPECT_EQ(test_support::MarkLength(mark), 4 * static_cast<int64_t>(kWorkOrderRecordLength));
}

TEST_F(OrdscanTest, ReplacesTheFileOfAnOlderInstallationUnderItsName) {
  const std::string orders = Orders(2);
  // The name is written out because PutOrders would use the one in capitals, and the test is about
  // a file that has only the small-letter name.
  PutFile(fake, "workorde.rs", orders);
  Password();
  Key("s", 5);
  Key("x", 6);
  Key("y", 7);

  EXPECT_EQ(Run(), kOrdscanDone);

  EXPECT_EQ(Bytes("workorde.rs"), Shipped(RecordOf(orders, 1)) + RecordOf(orders, 2));
  EXPECT_EQ(Bytes("WORKORDE.rs"), "(missing)") << "one file, not two";
}

TEST_F(OrdscanTest, FailedReplacementLeavesTheFileAsItWas) {
  const std::string orders = Orders(2);
  const std::string changed = Orders(3);
  struct Case {
    const char* name;
    std::function<void()> before_y;  // at the final question
    std::string reason;
    // This is a reference to one of the two strings above, which outlive the table. Only in the
    // second case does the file differ from the start, because there the other program's three
    // orders must survive.
    const std::string& left;  // the work-order file afterwards
  };
  const Case cases[] = {
      {"the copy fails",
       [&] {
         fake.faulty_files().before = [](int, const std::string& what) {
           return what.starts_with("Copy") ? Status::Error("Disk full") : Status::OK();
         };
       },
       "Disk full", orders},
      {"the clock changed the file meanwhile", [&] { PutFile(fake, kWorkOrderFile, changed); },
       "WORKORDE.rs was changed meanwhile", changed},
      {"temp-w-o was changed meanwhile", [&] { PutFile(fake, kOrdscanFile, "other"); },
       "temp-w-o is not as it was written", orders},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one platform, so the copy fault of the first has to be lifted before the
    // next, which would otherwise fail for the wrong reason.
    fake.faulty_files().Heal();
    PutOrders(orders);
    const double t = fake.Epoch();
    fake.Type("SECRET" + kEnter, t + 1);
    fake.Press("s", t + 2);
    fake.Press("x", t + 3);
    // The change is made while the final question is waiting, after both files have been read and
    // written but before the "y" asks for the replacement.
    fake.CallAt(t + 4, c.before_y);
    fake.Press("y", t + 5);

    EXPECT_EQ(Run(), kOrdscanFailed);

    EXPECT_EQ(Row(13), "The changes could not be saved: " + c.reason + ".");
    EXPECT_EQ(Row(14), "The work order file is as it was.");
    EXPECT_EQ(Bytes(kWorkOrderFile), c.left);
  }
}

TEST_F(OrdscanTest, TempFileThatCannotBeWrittenEndsTheRun) {
  const std::string orders = Orders(3);
  PutOrders(orders);
  fake.faulty_files().before = [](int, const std::string& what) {
    return what.starts_with("Append temp-w-o") ? Status::Error("Disk full") : Status::OK();
  };
  Password();
  Key("s", 5);
  Key("x", 6);

  EXPECT_EQ(Run(), kOrdscanFailed);

  EXPECT_EQ(Row(1), "temp-w-o could not be written: Disk full.");
  EXPECT_EQ(Row(2), "Nothing done.");
  EXPECT_EQ(Bytes(kWorkOrderFile), orders);
  // The "s" was read and its record could not be appended, so the run stopped there and the "x"
  // was never taken. An answer is therefore written before the next question is asked.
  EXPECT_EQ(fake.KeysLeft(), 1u) << "no question after the failure";
}

}  // namespace
}  // namespace zv
