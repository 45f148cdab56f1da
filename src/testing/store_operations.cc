/*
 * Builds small sets of data files, plays scripted operations on them by the fake platform's clock,
 * and reads back what the files then hold. A row of the operation table names a layout, a start
 * time and a run: LayOut empties the data directory, calls the layout and sets the clock, then
 * RunHere plays the script or NextStart starts the program on what is there. Each of these two
 * makes its own TimeClock, so state passes between them only through the data directory and the
 * fake platform. The functions after the fixture check, total and compare Stored snapshots, taking
 * the text "(missing)" for an absent file.
 */
#include "testing/store_operations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <tuple>

#include "clocking/work_order_prompt.h"
#include "platform/keys.h"
#include "shell/close_out.h"
#include "shell/main_screen.h"
#include "shell/start_up.h"

namespace zv::store_test {

// --- Layouts

namespace {

// Anna and Bob clocked in at 7:00 and 7:30 today, Carl and Zed out.
std::map<int, std::string> Clocked() {
  // Slot 8 has hours but no in-time, so LoadAsStartUpDoes leaves Carl clocked out while Booked
  // still has a figure for him.
  return {{EmpRecord(1, kEmpInTime), "07:00:00"}, {EmpRecord(1, kEmpInDate), "01-11-2027"},
          {EmpRecord(1, kEmpHours), " 12.5"},     {EmpRecord(1, kEmpDayTime), " 1.25"},
          {EmpRecord(2, kEmpInTime), "07:30:00"}, {EmpRecord(2, kEmpInDate), "01-11-2027"},
          {EmpRecord(8, kEmpHours), " 4.00"}};
}

}  // namespace

void SettingsFor(FakePlatform& fake, const std::map<int, std::string>& records) {
  test_support::PutFile(fake, kSettingsFile, testing_day::DaySettings(records));
}

// Both files get the same bytes, so Entries() starts at the number of work orders and what an
// operation files comes on top. The records are joined with nothing between them, so each has to
// bring its own line end.
void PutWorkOrders(FakePlatform& fake, const std::vector<std::string>& records) {
  std::string data;
  for (const std::string& r : records) data += r;
  test_support::PutFile(fake, kWorkOrderFile, data);
  test_support::PutFile(fake, kHistoryFile, data);
}

std::string ClosedBy(const std::string& number, const std::string& who) {
  return WorkOrderRecord(number, who, " 1-08-2027", "15:00", " 2", " 1.50", "WAITING");
}

void OpeningLayout(FakePlatform& t) {
  SettingsFor(t, Clocked());
  // The gaps matter to the table: 250 falls between two of these numbers and 400 comes after the
  // last.
  PutWorkOrders(t, {ClosedBy("100", "BOB"), ClosedBy("200", "ANNA"),
                    WorkOrderRecord("300", "BOB", " 1-11-2027", " 7:30", " 7", " 0.00",
                                    kOpenMarker)});
}

namespace {

void ClosingLayout(FakePlatform& t) {
  SettingsFor(t, Clocked());
  // The numbers rise by value, not as text (77 stands before 100). 77 is Bob's, which makes it
  // another's for Anna, and 642123 has a neighbour on either side.
  PutWorkOrders(t, {ClosedBy("77", "BOB"), ClosedBy("100", "BOB"),
                    WorkOrderRecord("642123", "ANNA", " 1-11-2027", " 8:00", " 7", " 1.25",
                                    kReopenMarker),
                    ClosedBy("700000", "BOB")});
}

// Anna and Zed clocked in on earlier days and never out; Bob in today.
void MissedClockOutLayout(FakePlatform& t) {
  // Slots 1 and 33 have an in-date before the 11th, which fits the two history entries in the
  // table. The "+" in slot 33 gives Booked one mark before the pass has run.
  SettingsFor(t, {{EmpRecord(1, kEmpInTime), "16:00:00"}, {EmpRecord(1, kEmpInDate), "01-08-2027"},
                  {EmpRecord(1, kEmpHours), " 12.5"},     {EmpRecord(2, kEmpInTime), "07:30:00"},
                  {EmpRecord(2, kEmpInDate), "01-11-2027"}, {EmpRecord(33, kEmpInTime), "09:00:00"},
                  {EmpRecord(33, kEmpInDate), "01-10-2027"}, {EmpRecord(33, kEmpHours), " 3.25+"}});
  PutWorkOrders(t, {ClosedBy("100", "BOB")});
}

// Two open from Friday, one closed, one opened today.
void OvernightLayout(FakePlatform& t) {
  SettingsFor(t, {});
  // The two from Friday differ in their marker, one open and one reopen, so the pass meets both
  // kinds.
  PutWorkOrders(t, {WorkOrderRecord("A7", "ANNA", " 1-08-2027", "16:00", " 7", " 0.00", kOpenMarker),
                    ClosedBy("100", "BOB"),
                    WorkOrderRecord("101", "BOB", " 1-08-2027", " 9:00", " 7", " 12.5", kReopenMarker),
                    WorkOrderRecord("102", "ZED", " 1-11-2027", " 7:05", " 7", " 1.00", kOpenMarker)});
}

// The last start was on Friday; Anna and Zed booked hours then, and an
// empty slot holds some too.
void DailyResetLayout(FakePlatform& t) {
  SettingsFor(t, {{kLastStartDateRecord, "01-08-2027"},
                  {EmpRecord(1, kEmpDayTime), " 3.50"},
                  {EmpRecord(5, kEmpDayTime), " 2.00"},
                  {EmpRecord(33, kEmpDayTime), " 1.25+"}});
  PutWorkOrders(t, {ClosedBy("100", "BOB")});
}

}  // namespace

// --- Runs

Script AtPrompt(int e, std::vector<std::pair<Keystrokes, double>> script) {
  // The lambda holds copies of `e` and `script`, because it is stored in the table and runs long
  // after the arguments are gone.
  return [e, script](TimeClock& s, FakePlatform& fake) {
    // Read when the script runs, not when the table is built, so the key times count from wherever
    // the clock then stands: from 10:30:00, a key at 1.5 is due at 10:30:01.5.
    const double t0 = fake.Epoch();
    for (const auto& [keys, after] : script) fake.Press(keys, t0 + after);
    s.main_screen.CommandCode = e;
    WorkOrderPrompt(s.console, s.config, s.roster, s.main_screen, e);
  };
}

namespace {

// The rows are positional and must follow the field order of Operation. An ending repeats the run
// with its last keys left out: "close with a comment" lists 642123 without FINISHED, which is also
// the usual run of the row after it. The close-out rows press no keys and call their pass
// directly.
const Operation kOperationTable[] = {
    {"open a new work order in the middle", "opening", "10:30:00", OpeningLayout,
     AtPrompt(kAnna, {{"250\r", 1}}), {}, 1},
    {"open a new work order at the end", "opening", "10:30:00", OpeningLayout,
     AtPrompt(kAnna, {{"400\r", 1}}), {}, 1},
    {"close with a comment", "closing", "10:30:00", ClosingLayout,
     AtPrompt(kAnna, {{"642123\r", 1}, {"FINISHED\r", 5}}),
     {AtPrompt(kAnna, {{"642123\r", 1}})}, 1},
    {"close, the comment timed out", "closing", "10:30:00", ClosingLayout,
     AtPrompt(kAnna, {{"642123\r", 1}}), {}, 1},
    {"reopen from the comment entry", "closing", "10:30:00", ClosingLayout,
     AtPrompt(kAnna, {{"642123\r", 1}, {"`", 4}}), {AtPrompt(kAnna, {{"642123\r", 1}})}, 1},
    {"take over another's closed work order", "closing", "10:30:00", ClosingLayout,
     AtPrompt(kAnna, {{"77\r", 1}, {"Y", 3}, {"PARTS ORDERED\r", 6}}),
     {AtPrompt(kAnna, {{"77\r", 1}, {"Y", 3}})}, 1},
    {"clock in", "clocking", "10:30:00", OpeningLayout, AtPrompt(kCarl, {{keys::kHome, 1.5}}), {},
     1},
    {"clock out", "clocking", "10:30:00", OpeningLayout, AtPrompt(kAnna, {{keys::kHome, 1.5}}), {},
     1},
    {"missed clock-outs", "close-out", "08:00:00", MissedClockOutLayout,
     [](TimeClock& s, FakePlatform&) { SettleMissedClockOuts(s.console, s.config, s.roster); },
     {}, 2},
    {"overnight close", "close-out", "08:00:00", OvernightLayout,
     [](TimeClock& s, FakePlatform&) {
       CloseOvernightWorkOrders(s.console, s.config, s.main_screen);
     },
     {}, 2},
    {"daily reset", "close-out", "08:00:00", DailyResetLayout,
     [](TimeClock& s, FakePlatform&) { DailyReset(s.console); }, {}, 2},
};

}  // namespace

// The span holds an address and a length, both known at compile time, so constinit is met although
// the rows, with their std::function members, are built during static initialisation. Another
// file's static initialiser must therefore not read the rows.
constinit const std::span<const Operation> kOperations = kOperationTable;

// --- The fixture

void StoreOperationTest::LayOut(const Operation& op) {
  // Emptied first because a layout writes only the settings, work-order and history files;
  // anything else from an earlier run would otherwise stay.
  for (const auto& e : std::filesystem::directory_iterator(fake.DataDir())) {
    std::filesystem::remove_all(e.path());
  }
  op.lay_out(fake);
  ToStart(op);
}

// NextStart comes through here too, so the limit moves with each start: a run from 10:30:00 has
// until 11:30:00.
void StoreOperationTest::ToStart(const Operation& op) {
  const double start = fake.At(op.start);
  fake.SetEpoch(start);
  // A wait that would never end (a key that never comes) ends the run.
  fake.StopAt(start + 3600);
}

void StoreOperationTest::LoadAsStartUpDoes(TimeClock& s) {
  LoadClockSettings(s.console, s.config, s.roster, s.main_screen);
  // Set after the load, so that both switches are on whatever the load has put there.
  s.config.JournalSwitch = Switch::kOn;
  s.config.ClockPrintSwitch = Switch::kOn;
  std::string data;
  // With an unreadable settings file the run still goes on, and the clock status stays as the load
  // left it.
  if (!SettingsFile(s.console.platform.Files()).ReadAll(&data).ok()) return;
  // Employees count from 1 and index the roster directly, so element 0 is not touched. Any in-time
  // that is not blank means clocked in, whatever its date.
  for (int e = 1; e <= kEmployees; ++e) {
    s.roster.Employees[static_cast<size_t>(e)].ClockedIn =
        !IsBlank(SettingsRecordOf(data, EmpRecord(e, kEmpInTime)));
  }
}

// Exceptions from the script pass through to the caller, unlike in NextStart, and the settle is
// then not reached.
void StoreOperationTest::RunHere(const Script& run) {
  TimeClock s(fake);
  LoadAsStartUpDoes(s);
  run(s, fake);
  // As the main screen settles once the command's screen is shown.
  SettleLastChange(s.console);
}

// The clock goes back before the new TimeClock is made, so the start begins at the operation's own
// time. Either way of stopping early becomes a test failure, even a ProgramEnd with code 0, and
// the test itself carries on.
void StoreOperationTest::NextStart(const Operation& op) {
  ToStart(op);
  fake.faulty_files().ProgramStartsAgain();
  TimeClock s(fake);
  try {
    StartUp(s.console, s.config, s.roster, s.main_screen, "/q");
  } catch (const ProgramEnd& end) {
    ADD_FAILURE() << "the next start ended the program with code " << end.exit_code;
  } catch (const SessionOver&) {
    ADD_FAILURE() << "the next start waited for a key";
  }
}

std::map<std::string, std::string> StoreOperationTest::Keep() {
  std::map<std::string, std::string> kept;
  for (const auto& e : std::filesystem::directory_iterator(fake.DataDir())) {
    const std::string name = e.path().filename().string();
    kept[name] = Bytes(name);
  }
  return kept;
}

// Clearing the directory first removes files made since Keep(), which writing the kept ones back
// would not do.
void StoreOperationTest::PutBack(const std::map<std::string, std::string>& kept) {
  for (const auto& e : std::filesystem::directory_iterator(fake.DataDir())) {
    std::filesystem::remove_all(e.path());
  }
  for (const auto& [name, data] : kept) {
    // Binary, so that the "\r\n" record ends go back byte for byte.
    std::ofstream out(fake.DataPath(name), std::ios::binary);
    out << data;
  }
}

Stored StoreOperationTest::Read() {
  // In the field order of Stored; all three are strings, so a swapped pair would still compile.
  return {Bytes(kWorkOrderFile), Bytes(kHistoryFile), Bytes(kSettingsFile)};
}

// The names come in directory order, which is unspecified, so a caller should not rely on the
// sequence.
std::vector<std::string> StoreOperationTest::Leftovers() {
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::directory_iterator(fake.DataDir())) {
    const std::string name = e.path().filename().string();
    if (name == kWorkOrderNew || name == kHistoryTemp || name == kSettingsNew ||
        name == kHoursNew || name.ends_with(".zv-copy")) {
      found.push_back(name);
    }
  }
  return found;
}

// Returns the first problem found. The settings file must have its full length, while the other
// two may be missing.
std::string Unsound(const Stored& files) {
  if (files.settings.size() != static_cast<size_t>(kSettingsLength)) {
    return "the settings file is " + std::to_string(files.settings.size()) + " bytes";
  }
  for (const auto& [name, data] : {std::pair<const char*, const std::string*>{kWorkOrderFile,
                                                                          &files.work_orders},
                                   {kHistoryFile, &files.history}}) {
    if (*data == "(missing)") continue;
    // 152 bytes are two whole records; 150 would be reported by size.
    if (data->size() % 76 != 0) return std::string(name) + " is " + std::to_string(data->size()) + " bytes";
    for (size_t at = 0; at < data->size(); at += 76) {
      const std::string_view record = std::string_view(*data).substr(at, 76);
      // A record is 74 characters and "\r\n". Looking for a stray CR or LF within the 74 finds
      // records that have shifted although the size still divides by 76.
      if (record.substr(74) != "\r\n" || record.substr(0, 74).find_first_of("\r\n") != std::string::npos) {
        return std::string(name) + ": record " + std::to_string(at / 76 + 1) + " is torn";
      }
    }
  }
  return "";
}

std::map<std::string, float> Booked(const Stored& files) {
  std::map<std::string, float> figures;
  if (files.work_orders != "(missing)") {
    // An incomplete record at the end is left out of the totals; Unsound() is what reports it.
    for (size_t at = 0; at + 76 <= files.work_orders.size(); at += 76) {
      const WorkOrder order = WorkOrder::FromRecord(std::string_view(files.work_orders).substr(at, 76));
      // Added up, not assigned, so a work order stored twice shows as a doubled total.
      figures["total of " + TrimRight(order.woNumber)] += ReadNumber(order.woTotal);
    }
  }
  for (int e = 1; e <= kEmployees; ++e) {
    const std::string hours = SettingsRecordOf(files.settings, EmpRecord(e, kEmpHours));
    figures["hours of " + std::to_string(e)] = ReadNumber(hours);
    figures["day of " + std::to_string(e)] =
        ReadNumber(SettingsRecordOf(files.settings, EmpRecord(e, kEmpDayTime)));
    // Hours of " 3.25+" count one mark.
    figures["marks of " + std::to_string(e)] = static_cast<float>(std::count(hours.begin(), hours.end(), '+'));
  }
  return figures;
}

size_t Entries(const Stored& files) {
  // Whole records only: 200 bytes count as 2.
  return files.history == "(missing)" ? 0 : files.history.size() / 76;
}

Stored WithoutLogMark(Stored files) {
  // The length check keeps the write inside the string. A file of another length comes back
  // unchanged, so its damage still shows in a comparison. Records count from 1, hence the - 1.
  if (files.settings.size() == static_cast<size_t>(kSettingsLength)) {
    SetField(files.settings, (kLogMarkRecord - 1) * kSettingsRecordLength, kSettingsRecordLength, "");
  }
  return files;
}

Stored WithoutClockInSeconds(Stored files) {
  if (files.settings.size() == static_cast<size_t>(kSettingsLength)) {
    for (int e = 1; e <= kEmployees; ++e) {
      const size_t at = static_cast<size_t>(EmpRecord(e, kEmpInTime) - 1) * kSettingsRecordLength;
      // Only a record with a colon in third place holds a time: "07:30:45" keeps "07:30" and loses
      // ":45", while a blank record is left alone.
      if (files.settings[at + 2] == ':') SetField(files.settings, at + 5, 3, "");
    }
  }
  return files;
}

// Stops at the first file that differs, in the order work orders, history, settings; later
// differences are not mentioned.
std::string FirstDifference(const Stored& a, const Stored& b) {
  for (const auto& [name, x, y] : {std::tuple<const char*, const std::string*, const std::string*>{
                                       kWorkOrderFile, &a.work_orders, &b.work_orders},
                                   {kHistoryFile, &a.history, &b.history},
                                   {kSettingsFile, &a.settings, &b.settings}}) {
    if (*x == *y) continue;
    // When one text is the beginning of the other, this ends at the length of the shorter one.
    size_t at = 0;
    while (at < x->size() && at < y->size() && (*x)[at] == (*y)[at]) ++at;
    std::string where = std::string(name) + " at byte " + std::to_string(at);
    // Settings records are counted from 1 in steps of 10 bytes: byte 25 lies in record 3.
    if (std::string(name) == kSettingsFile) where += " (record " + std::to_string(at / 10 + 1) + ")";
    auto around = [at](const std::string& s) {
      // Rounds down to a multiple of 76: for byte 100 the text shown is bytes 76 to 151. In the
      // settings file that is just a stretch around the place, not one record. "(end)" means that
      // this side stops before the stretch begins.
      const size_t from = at / 76 * 76;
      return from < s.size() ? "\"" + s.substr(from, 76) + "\"" : std::string("(end)");
    };
    return where + ": " + around(*x) + " instead of " + around(*y);
  }
  return "no difference";
}

}  // namespace zv::store_test
