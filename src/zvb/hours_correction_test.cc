#include "zvb/hours_correction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "files/history_file.h"
#include "files/hours_export.h"
#include "files/settings_file.h"
#include "files/store.h"
#include "platform/keys.h"
#include "testing/file_door.h"
#include "testing/kill_harness.h"
#include "testing/zvb_test_fixture.h"

namespace zv {
namespace {

class HoursCorrectionTest : public zvb_test::ZvbTest {
 protected:
  HoursCorrectionTest() {
    SetRecord(EmpRecord(1, kEmpHours), " 4.00+");
    SetRecord(EmpRecord(1, kEmpDayTime), " 1.50");
  }
  FunctionEnd RunHours() { return RunFunction(session, *FunctionNamed("hours")); }
  // Whether `text` stood on the screen at some moment of `run`.
  bool Shown(const std::string& text, const std::function<void()>& run) {
    bool seen = false;
    fake.on_present = [&] { seen = seen || ScreenHas(text); };
    run();
    fake.on_present = nullptr;
    return seen;
  }
  std::string Hours(int slot) { return Record(EmpRecord(slot, kEmpHours)); }
  std::string DayTime(int slot) { return Record(EmpRecord(slot, kEmpDayTime)); }

  // Anna's hours field gets `hours`, her day-time field `day` (each typed
  // after what stands is taken away), then "Y"; Esc twice leaves.
  void Correct(const std::string& hours, const std::string& day) {
    TypeIn(1, "1");
    TypeIn(2, hours + keys::kEnter.text());
    TypeIn(3, day + keys::kEnter.text());
    TypeIn(4, "Y");
    PressIn(5, keys::kEsc);
    PressIn(6, keys::kEsc);
  }
};

TEST_F(HoursCorrectionTest, StoresTheClockedHoursWithAnEntryAndAJournalLine) {
  const std::string day_before = DayTime(1);
  Correct("12.5", "");
  EXPECT_TRUE(Shown("Stored for ANNA: clocked hours 12.5.",
                    [&] { EXPECT_EQ(RunHours(), FunctionEnd::kChanged); }));
  EXPECT_EQ(Hours(1), " 12.5     ");
  EXPECT_EQ(DayTime(1), day_before);
  EXPECT_EQ(Bytes(kHistoryFile),
            "ANNA      Corrected  1-11-2027 8:00       12.5     Hours were  4.00+      \r\n");
  EXPECT_EQ(fake.printed, "ANNA        Corrected  1-11-2027   8:00   12.5     Hours were 4.00+\r\n");
}

TEST_F(HoursCorrectionTest, BothValuesAreTwoChangesInOrder) {
  Correct("40", "7.25");
  EXPECT_TRUE(Shown("Stored for ANNA: clocked hours 40.0, day time 7.25.",
                    [&] { EXPECT_EQ(RunHours(), FunctionEnd::kChanged); }));
  EXPECT_EQ(Hours(1), " 40.0     ");
  EXPECT_EQ(DayTime(1), " 7.25     ");
  const std::string history = Bytes(kHistoryFile);
  ASSERT_EQ(history.size(), 2 * kHistoryEntryLength);
  EXPECT_EQ(history.substr(51, 21), "Hours were  4.00+    ");
  EXPECT_EQ(history.substr(76 + 41, 10), " 7.25     ");
  EXPECT_EQ(history.substr(76 + 51, 23), "Day time was  1.50     ");
  // Each entry is the change it describes: carried out again, it changes
  // nothing.
  for (size_t at = 0; at < history.size(); at += kHistoryEntryLength) {
    EXPECT_EQ(EventOfEntry(std::string_view(history).substr(at, kHistoryEntryLength)).kind,
              at == 0 ? Event::Kind::kHoursCorrected : Event::Kind::kDayTimeCorrected);
  }
}

// Every way out before the "Y", and every text that is no time, leaves the
// settings and the history as they were.
TEST_F(HoursCorrectionTest, LeavingOrABadTimeChangesNothing) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, Keystrokes>> keys;
    const char* shown;
  };
  const Case cases[] = {
      {"Esc at the choice", {{1, keys::kEsc}}, ""},
      {"a slot without a name", {{1, "3"}, {2, keys::kEsc}, {3, keys::kEsc}}, "Nobody has the key F3."},
      {"Esc in the hours", {{1, "1"}, {2, "9"}, {3, keys::kEsc}}, ""},
      {"no Y", {{1, "1"}, {2, "9\r"}, {3, "\r"}, {4, "N"}, {5, keys::kEsc}}, ""},
      {"three decimals",
       {{1, "1"}, {2, "1.234\r"}, {3, "\r"}, {4, keys::kEsc}, {5, keys::kEsc}},
       "Bad time, nothing done"},
      {"only points", {{1, "1"}, {2, "..\r"}, {3, "\r"}, {4, keys::kEsc}, {5, keys::kEsc}},
       "Bad time, nothing done"},
      {"1000 hours", {{1, "1"}, {2, "1000\r"}, {3, "\r"}, {4, keys::kEsc}, {5, keys::kEsc}},
       "Bad time, nothing done"},
      {"nothing typed", {{1, "1"}, {2, "\r"}, {3, "\r"}, {4, keys::kEsc}, {5, keys::kEsc}},
       "Nothing to change for ANNA."},
  };
  const std::string settings = Bytes(kSettingsFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double t = fake.Epoch();
    for (const auto& [at, key] : c.keys) fake.Type(key, t + at);
    EXPECT_TRUE(Shown(c.shown, [&] { EXPECT_EQ(RunHours(), FunctionEnd::kNoChange); })) << c.shown;
    EXPECT_EQ(Bytes(kSettingsFile), settings);
    EXPECT_EQ(Bytes(kHistoryFile), "(missing)");
    EXPECT_EQ(fake.printed, "");
  }
}

TEST(ParseTypedHours, TakesHoursToHundredthsBelowAThousand) {
  struct Case {
    const char* text;
    float hours;  // NAN: refused
  };
  const Case cases[] = {
      {"12.5", 12.5f}, {"0", 0.0f},    {".5", 0.5f},    {"12.", 12.0f},  {"999.99", 999.99f},
      {"007", 7.0f},   {"1000", NAN},  {"1.234", NAN},  {"1.2.3", NAN},  {"", NAN},
      {".", NAN},      {"abc", NAN},   {"-1", NAN},     {"1 2", NAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<float> got = ParseTypedHours(c.text);
    if (std::isnan(c.hours)) {
      EXPECT_FALSE(got.has_value());
    } else {
      ASSERT_TRUE(got.has_value());
      EXPECT_FLOAT_EQ(*got, c.hours);
    }
  }
}

// A correction is filed before it is done: carried out from its entry
// alone (a kill before the record was written), it sets the value; the
// export tells it as a correction.
TEST_F(HoursCorrectionTest, TheEntryCarriesTheCorrectionAndTheExportTellsIt) {
  const std::string entry =
      HoursCorrectionEntry("ANNA", " 1-11-2027", " 8:00", HoursField::kClockedHours, " 12.5", " 4.00+");
  Put(kHistoryFile, entry + "\r\n");
  SetRecord(kLogMarkRecord, LogMarkText(0, ""));  // the entry is past the mark
  ASSERT_TRUE(Store(files()).Recover(kToday).ok());
  EXPECT_EQ(Hours(1), " 12.5     ");

  std::string csv;
  ASSERT_TRUE(ExportHours(files(), fake.Pauses(), 20270111, 20270111, &csv).ok());
  EXPECT_NE(csv.find("\r\nhours corrected,ANNA,2027-01-11,8:00,,12.5,,,,was 4.00+\r\n"),
            std::string::npos)
      << csv;
}

// Killed before or after each write, the power cut there (with what was
// not synced taken back), cut inside a write that spans sectors, or with a
// sync that fails (once, EIO once, EIO from then on, each with and without a
// power cut after it): once the next start has finished what the log says,
// the hours are the old ones with no entry, or the new ones with exactly one
// entry, whatever the screen got to say.
TEST_F(HoursCorrectionTest, EveryStopLeavesTheCorrectionWholeOrNotAtAll) {
  const std::string settings = Bytes(kSettingsFile);
  // The paper outlives a killed child: the journal never tells a
  // correction that the history does not hold, and tells it at most once.
  fake.printer_file = fake.DataPath("journal-paper");
  auto lay_out = [&] {
    Put(kSettingsFile, settings);
    ASSERT_TRUE(test_support::Door(files()).Remove(kHistoryFile).ok());
    std::remove(fake.printer_file.c_str());
  };
  auto work = [&] {
    ZvbSession s(fake);
    Correct("12.5", "");
    RunFunction(s, *FunctionNamed("hours"));
  };
  int old_hours = 0, new_hours = 0, printed = 0;
  auto check = [&](const std::string& when) {
    SCOPED_TRACE(when);
    ASSERT_TRUE(Store(files()).Recover(kToday).ok());
    const std::string history = Bytes(kHistoryFile);
    if (history == "(missing)" || history.empty()) {
      EXPECT_EQ(Hours(1), " 4.00+    ");
      ++old_hours;
    } else {
      EXPECT_EQ(history.size(), kHistoryEntryLength);
      EXPECT_EQ(EventOfEntry(history).kind, Event::Kind::kHoursCorrected);
      EXPECT_EQ(Hours(1), " 12.5     ");
      ++new_hours;
    }
    EXPECT_EQ(DayTime(1), " 1.50     ");
    const std::string paper = test_support::FileBytes(fake, fake.printer_file);
    const size_t lines = paper.empty() ? 0 : std::count(paper.begin(), paper.end(), '\n');
    EXPECT_LE(lines, history.size() == kHistoryEntryLength ? 1u : 0u) << paper;
    if (lines == 1) {
      EXPECT_NE(paper.find("Corrected"), std::string::npos) << paper;
      ++printed;
    }
  };
  FaultyFileSystem& faulty = fake.faulty_files();
  const test_support::SweepRuns killed = test_support::KillAtEveryWrite(faulty, lay_out, work, check, 50);
  const test_support::SweepRuns cut = test_support::KillAtEveryWrite(faulty, lay_out, work, check, 50,
                                                                     test_support::Stop::kPowerCut);
  const test_support::SweepRuns torn = test_support::CutInsideEveryWrite(faulty, lay_out, work, check, 50);
  for (const test_support::SweepRuns& runs : {killed, cut, torn}) {
    EXPECT_TRUE(runs.finished);
    EXPECT_EQ(runs.broken, "");
  }
  EXPECT_GT(killed.kill_points, 2);
  EXPECT_GT(cut.kill_points, 2);
  for (test_support::SyncFault fault : test_support::kSyncFaults) {
    const test_support::SweepRuns failed =
        test_support::FailSyncAtEveryWrite(faulty, fault, lay_out, work, check, 50);
    EXPECT_TRUE(failed.finished) << test_support::SyncFaultName(fault);
    EXPECT_GT(failed.kill_points, 0) << test_support::SyncFaultName(fault);
  }
  // Both outcomes were reached: the sweeps stopped the change on both sides.
  EXPECT_GT(old_hours, 0);
  EXPECT_GT(new_hours, 0);
  EXPECT_GT(printed, 0);
}

}  // namespace
}  // namespace zv
