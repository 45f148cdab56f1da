#include "files/hours_export.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "files/backup_set.h"
#include "files/history_file.h"
#include "files/history_sequence.h"
#include "files/text.h"
#include "platform/cp437.h"
#include "platform/fake_platform.h"
#include "testing/file_door.h"
#include "testing/installation.h"

namespace zv {
namespace {

using test_support::WorkOrderRecord;

// 74 characters and CR LF make one whole entry, the same layout as the cancelled record built by
// hand below (10 + 64 + 2).
std::string Entry(const std::string& text) { return Pad(text, 74) + "\r\n"; }

// Two days of a small shop's history, every kind of entry in it.
std::string KnownHistory() {
  const std::string anna = Pad("Anna", 10);
  // \x81 is the u with two dots in code page 437; the export must give it as the UTF-8 bytes C3
  // BC.
  const std::string jurgen = Pad("J\x81rgen", 10);
  return Entry(DailyTimeEntry(anna, "01-04-2027", " 6.50")) +
         Entry(ClockingEntry(anna, " 1-05-2027", " 8:00", " 0.00", "Clocking in. ")) +
         WorkOrderRecord("642123", "Anna", " 1-05-2027", " 8:05", " 7", " 0.00", kOpenMarker) +
         WorkOrderRecord("642123", "Anna", " 1-05-2027", " 8:05", " 2", " 2.50", "done, \"at last\"") +
         Pad("642123", 10) + Pad("CANCELLED", 64) + "\r\n" +
         Entry(ClockingEntry(anna, " 1-05-2027", "16:30", " 8.50", "Clocking out. (8.5)")) +
         Entry(ClockingEntry(jurgen, " 1-05-2027", " 9:00", " 1.00+", "Clocking in. ")) +
         Entry(MissedClockOutEntry(jurgen, " 1-06-2027", " 7:00", " 1.00+")) +
         WorkOrderRecord("77", "J\x81rgen", " 1-06-2027", " 9:30", " 7", " 3.25+", kReopenMarker);
}

class HoursExportTest : public ::testing::Test {
 protected:
  HoursExportTest() { test_support::PutFile(fake, kHistoryFile, KnownHistory()); }
  std::string Export(const std::string& from, const std::string& to) {
    int first = 0, last = 0;
    EXPECT_TRUE(ParseExportDate(from, &first) && ParseExportDate(to, &last));
    std::string csv;
    EXPECT_TRUE(ExportHours(fake.Files(), fake.Pauses(), first, last, &csv).ok());
    return csv;
  }
  // `history` split into the archive (its first `archived` entries) and
  // the history, and streamed in blocks of `block_entries`: the CSV from
  // `first` to `last`, or "" with a failure; `*seen` gets the entries the
  // reading found archived.
  std::string StreamSplit(const std::string& history, size_t archived, size_t block_entries,
                          int first, int last, size_t* seen = nullptr) {
    if (archived == 0) {
      EXPECT_TRUE(test_support::Door(fake.Files()).Remove(kHistoryArchive).ok());
    } else {
      test_support::PutFile(fake, kHistoryArchive, history.substr(0, archived * kHistoryEntryLength));
    }
    test_support::PutFile(fake, kHistoryFile, history.substr(archived * kHistoryEntryLength));
    FileSystemEntryFiles files(fake.Files());
    HistorySequence sequence;
    Status s = sequence.Open(files, fake.Pauses());
    EXPECT_TRUE(s.ok()) << s.message();
    if (!s.ok()) return "";
    if (seen) *seen = sequence.archived();
    std::string csv;
    s = StreamHours(sequence, first, last, [&csv](std::string_view piece) {
      csv += piece;
      return Status::OK();
    }, block_entries);
    EXPECT_TRUE(s.ok()) << s.message();
    return s.ok() ? csv : "";
  }
  FakePlatform fake{2027, 1, 6, "08:00:00"};
};

TEST_F(HoursExportTest, EveryRowOfAKnownHistory) {
  EXPECT_EQ(Export("2027-01-04", "2027-01-06"),
            "kind,employee,date,in,out,hours,work order,total,mark,comment\r\n"
            "daily time,Anna,2027-01-04,,,6.50,,,,\r\n"
            "work order,Anna,2027-01-05,8:05,,,642123,0.00,,OPENED\r\n"
            "work order,Anna,2027-01-05,8:05,,,642123,2.50,,\"done, \"\"at last\"\"\"\r\n"
            "cancelled,Anna,2027-01-05,,,,642123,,,CANCELLED\r\n"
            "clocked,Anna,2027-01-05,8:00,16:30,8.5,,,,\r\n"
            "missed clock-out,J\xC3\xBCrgen,2027-01-05,9:00,,,,,short,Was not clocked out\r\n"
            "work order,J\xC3\xBCrgen,2027-01-06,9:30,,,77,3.25,short,REOPENED\r\n");
}

TEST_F(HoursExportTest, OnlyTheDaysAsked) {
  const std::string header = "kind,employee,date,in,out,hours,work order,total,mark,comment\r\n";
  EXPECT_EQ(Export("2027-01-06", "2027-01-06"),
            header + "work order,J\xC3\xBCrgen,2027-01-06,9:30,,,77,3.25,short,REOPENED\r\n");
  EXPECT_EQ(Export("2027-01-04", "2027-01-04"), header + "daily time,Anna,2027-01-04,,,6.50,,,,\r\n");
  EXPECT_EQ(Export("2027-02-01", "2027-02-28"), header);
}

// The summary of the known history, and of one with corrections: per
// employee (by name) and day the periods clocked that began that day and
// the daily time booked for it, then the employee's total of the span.
TEST_F(HoursExportTest, TheSummaryOfAKnownHistory) {
  auto summary = [&](int first, int last) {
    std::string csv;
    Status s = StreamHoursSummary(fake.Files(), fake.Pauses(), first, last,
                                  [&csv](std::string_view piece) {
                                    csv += piece;
                                    return Status::OK();
                                  });
    EXPECT_TRUE(s.ok()) << s.message();
    return csv;
  };
  const std::string header = "employee,date,clocked hours,chargeable time,mark\r\n";
  EXPECT_EQ(summary(20270104, 20270106), header +
                                             "Anna,2027-01-04,0.00,6.50,\r\n"
                                             "Anna,2027-01-05,8.50,0.00,\r\n"
                                             "Anna,total,8.50,6.50,\r\n"
                                             "J\xC3\xBCrgen,2027-01-05,0.00,0.00,short\r\n"
                                             "J\xC3\xBCrgen,total,0.00,0.00,short\r\n");
  EXPECT_EQ(summary(20270105, 20270105), header +
                                             "Anna,2027-01-05,8.50,0.00,\r\n"
                                             "Anna,total,8.50,0.00,\r\n"
                                             "J\xC3\xBCrgen,2027-01-05,0.00,0.00,short\r\n"
                                             "J\xC3\xBCrgen,total,0.00,0.00,short\r\n");

  // Jürgen's short day put right by hand the next morning (7.00 hours
  // clocked that the missed clock-out lost), and two periods on one day.
  const std::string jurgen = Pad("J\x81rgen", 10);
  test_support::PutFile(
      fake, kHistoryFile,
      KnownHistory() +
          Entry(HoursCorrectionEntry(jurgen, " 1-06-2027", " 7:30", HoursField::kClockedHours, " 8.00",
                                     " 1.00+")) +
          Entry(ClockingEntry(jurgen, " 1-06-2027", " 8:00", " 8.00", "Clocking in. ")) +
          Entry(ClockingEntry(jurgen, " 1-06-2027", "12:00", " 12.0", "Clocking out. (4)")) +
          Entry(ClockingEntry(jurgen, " 1-06-2027", "12:30", " 12.0", "Clocking in. ")) +
          Entry(ClockingEntry(jurgen, " 1-06-2027", "16:45", " 16.25", "Clocking out. (4.25)")));
  EXPECT_EQ(summary(20270106, 20270106), header +
                                             "J\xC3\xBCrgen,2027-01-06,15.25,0.00,corrected\r\n"
                                             "J\xC3\xBCrgen,total,15.25,0.00,corrected\r\n");
}

// A work order's total keeps its number, its mark stands beside it; the
// cancelled row names who held the work order.
TEST_F(HoursExportTest, TheMarkStandsInItsOwnColumn) {
  test_support::PutFile(
      fake, kHistoryFile,
      WorkOrderRecord("5", "Bo", " 1-05-2027", " 8:05", " 2", " 1000>", "BIG") +
          WorkOrderRecord("6", "Bo", " 1-05-2027", " 8:05", " 2", " 0++", "Ran overnight, closed. ") +
          WorkOrderRecord("7", "Bo", " 1-05-2027", " 8:05", " 2", " 12.5", "DONE"));
  const std::string csv = Export("2027-01-05", "2027-01-05");
  EXPECT_NE(csv.find("work order,Bo,2027-01-05,8:05,,,5,1000,cap,BIG\r\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("work order,Bo,2027-01-05,8:05,,,6,0,short,\"Ran overnight, closed.\"\r\n"),
            std::string::npos)
      << csv;
  EXPECT_NE(csv.find("work order,Bo,2027-01-05,8:05,,,7,12.5,,DONE\r\n"), std::string::npos) << csv;
}

TEST_F(HoursExportTest, ADamagedOrUnreadableHistoryIsAnError) {
  std::string csv;
  test_support::PutFile(fake, kHistoryFile, KnownHistory() + "xyz");
  EXPECT_FALSE(ExportHours(fake.Files(), fake.Pauses(), 20270101, 20271231, &csv).ok());
  test_support::PutFile(fake, kHistoryFile, KnownHistory());
  fake.faulty_files().FailReadsFrom(fake.faulty_files().read_calls() + 1);
  EXPECT_FALSE(ExportHours(fake.Files(), fake.Pauses(), 20270101, 20271231, &csv).ok());
}

// The CSV streamed in blocks of any size, and from the history split over
// archive and history at any entry, is the CSV of the whole history read at
// once, byte for byte: a clock-in in the archive still pairs with its
// clock-out in the history.
TEST_F(HoursExportTest, StreamedInBlocksAndOverTwoFilesTheBytesAreTheSame) {
  std::string whole;
  ASSERT_TRUE(ExportHours(fake.Files(), fake.Pauses(), 20270101, 20271231, &whole).ok());
  const std::string history = KnownHistory();
  struct Case {
    const char* name;
    size_t archived;  // entries in the archive
    size_t block_entries;
  } cases[] = {
      {"no archive, one entry a block", 0, 1},
      {"no archive, three entries a block", 0, 3},
      {"between Anna's clock-in and clock-out, one entry a block", 6, 1},
      {"between them, four entries a block", 6, 4},
      {"all in the archive", 9, 8192},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t seen = 0;
    EXPECT_EQ(StreamSplit(history, c.archived, c.block_entries, 20270101, 20271231, &seen), whole);
    EXPECT_EQ(seen, c.archived);
  }
}

// A damaged archive stops the export before anything goes out; a history
// replaced while it is read (shortened: its first entry is another) is an
// error, not a CSV of two files mixed; a sink that fails ends it.
TEST_F(HoursExportTest, AStreamStopsAtADamagedOrReplacedFileAndAtAFailedSink) {
  std::string csv;
  auto collect = [&csv](std::string_view piece) {
    csv += piece;
    return Status::OK();
  };
  test_support::PutFile(fake, kHistoryArchive, KnownHistory() + "xyz");
  EXPECT_TRUE(StreamHours(fake.Files(), fake.Pauses(), 20270101, 20271231, collect)
                  .Is(StatusCode::kDamaged));
  EXPECT_EQ(csv, "");
  ASSERT_TRUE(test_support::Door(fake.Files()).Remove(kHistoryArchive).ok());

  // At the read of its entries (its first entry was read when it was
  // opened, and again to see that it still stood): a history as long, but
  // from another first entry on (shortened by one, and one more appended).
  const std::string history = KnownHistory();
  int reads = 0;
  fake.faulty_files().before_read = [&](int, const std::string& what) {
    if (what == std::string("ReadAt ") + kHistoryFile && ++reads == 3) {
      test_support::PutFile(fake, kHistoryFile,
                            history.substr(kHistoryEntryLength) + history.substr(0, kHistoryEntryLength));
    }
    return Status::OK();
  };
  Status replaced = StreamHours(fake.Files(), fake.Pauses(), 20270101, 20271231, collect);
  EXPECT_NE(replaced.message().find("replaced"), std::string::npos) << replaced.message();
  fake.faulty_files().before_read = nullptr;

  test_support::PutFile(fake, kHistoryFile, KnownHistory());
  Status failed = StreamHours(fake.Files(), fake.Pauses(), 20270101, 20271231,
                              [](std::string_view) { return Status::Error("Disk full"); });
  EXPECT_EQ(failed.message(), "Disk full");
}

// What the shortening moved to the archive is exported with the rest, as
// one history: a clock-in in the archive, its clock-out in the history.
TEST_F(HoursExportTest, TheArchiveGoesInFrontOfTheHistory) {
  const std::string whole = Export("2027-01-04", "2027-01-06");  // all in HISTORY
  const std::string all = KnownHistory();
  const size_t cut = 2 * 76;  // Anna's daily time and clock-in
  test_support::PutFile(fake, kHistoryArchive, all.substr(0, cut));
  test_support::PutFile(fake, kHistoryFile, all.substr(cut));
  EXPECT_EQ(Export("2027-01-04", "2027-01-06"), whole);
  EXPECT_NE(whole.find("clocked,Anna,2027-01-05,8:00,16:30,8.5"), std::string::npos) << whole;
  EXPECT_NE(whole.find("daily time,Anna,2027-01-04"), std::string::npos);
}

// A cancelled record names the holder its number's last entry named, however
// often the holder changed before, wherever that entry stands (the archive,
// a block before, a day before the span), and again after the number was
// reused; a number cancelled without ever being held names no one. The
// record with its status colour counts as one too.
TEST_F(HoursExportTest, ACancelledWorkOrderNamesItsLastHolder) {
  const auto cancelled = [](const std::string& number, bool coloured) {
    std::string record = Pad(number, 10) + Pad("CANCELLED", 64) + "\r\n";
    if (coloured) record.replace(35, 6, Pad(" 2", 6));
    return record;
  };
  const std::string history =
      WorkOrderRecord("5", "Anna", " 1-05-2027", " 8:00", " 7", " 0.00", kOpenMarker) +
      WorkOrderRecord("6", "Anna", " 1-05-2027", " 8:10", " 7", " 0.00", kOpenMarker) +
      cancelled("6", false) +
      WorkOrderRecord("5", "Bo", " 1-05-2027", " 9:00", " 7", " 1.00", "taken over") +
      WorkOrderRecord("6", "Bo", " 1-06-2027", " 7:00", " 7", " 0.00", kOpenMarker) +
      WorkOrderRecord("8", "Anna", " 1-06-2027", " 7:30", " 2", " 0.50", "DONE") +
      WorkOrderRecord("5", "Cy", " 1-06-2027", " 8:00", " 7", " 2.00", "taken over") +
      WorkOrderRecord("6", "Bo", " 1-06-2027", "12:00", " 2", " 4.00", "finished") +
      WorkOrderRecord("8", "Bo", " 1-07-2027", " 7:00", " 7", " 0.50", kReopenMarker) +
      cancelled("5", true) + cancelled("6", false) + cancelled("7", false) +
      WorkOrderRecord("6", "Cy", " 1-07-2027", " 9:00", " 7", " 0.00", kOpenMarker) +
      cancelled("6", true);
  const std::string header = "kind,employee,date,in,out,hours,work order,total,mark,comment\r\n";
  const std::string last_day =
      "work order,Bo,2027-01-07,7:00,,,8,0.50,,REOPENED\r\n"
      "cancelled,Cy,2027-01-07,,,,5,,,CANCELLED\r\n"
      "cancelled,Bo,2027-01-07,,,,6,,,CANCELLED\r\n"
      "cancelled,,2027-01-07,,,,7,,,CANCELLED\r\n"
      "work order,Cy,2027-01-07,9:00,,,6,0.00,,OPENED\r\n"
      "cancelled,Cy,2027-01-07,,,,6,,,CANCELLED\r\n";
  const std::string all = header +
                          "work order,Anna,2027-01-05,8:00,,,5,0.00,,OPENED\r\n"
                          "work order,Anna,2027-01-05,8:10,,,6,0.00,,OPENED\r\n"
                          "cancelled,Anna,2027-01-05,,,,6,,,CANCELLED\r\n"
                          "work order,Bo,2027-01-05,9:00,,,5,1.00,,taken over\r\n"
                          "work order,Bo,2027-01-06,7:00,,,6,0.00,,OPENED\r\n"
                          "work order,Anna,2027-01-06,7:30,,,8,0.50,,DONE\r\n"
                          "work order,Cy,2027-01-06,8:00,,,5,2.00,,taken over\r\n"
                          "work order,Bo,2027-01-06,12:00,,,6,4.00,,finished\r\n" +
                          last_day;
  struct Case {
    const char* name;
    size_t archived;  // entries in the archive
    size_t block_entries;
    int first;
    std::string csv;
  } cases[] = {
      {"one file, one block", 0, 8192, 20270105, all},
      {"one file, one entry a block", 0, 1, 20270105, all},
      {"the holders in the archive, three entries a block", 9, 3, 20270105, all},
      {"the first holder and a cancellation in the archive", 3, 2, 20270105, all},
      {"the last day alone: every holder's entry before the span", 0, 8192, 20270107,
       header + last_day},
      {"the last day alone, over archive and history", 7, 1, 20270107, header + last_day},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StreamSplit(history, c.archived, c.block_entries, c.first, 20270131), c.csv);
  }
}

// Behind a restore's marker the set's files take their names one by one:
// the set's history may stand beside the folder's archive. The reading
// waits for the marker to go (the restore finished), and says so when it
// does not.
TEST_F(HoursExportTest, ARestoreUnderWayIsWaitedFor) {
  const std::string all = KnownHistory();
  const size_t cut = 2 * 76;
  // The folder's: archive and history. The set's history, already in
  // place; its archive (the first two entries) still to be renamed.
  test_support::PutFile(fake, kHistoryArchive, all.substr(0, 4 * 76));
  test_support::PutFile(fake, kHistoryFile, all.substr(cut));
  test_support::PutFile(fake, std::string(kHistoryArchive) + kRestoreTempSuffix, all.substr(0, cut));
  test_support::PutFile(fake, kRestoreMarker, "a restore's marker");
  FileSystemEntryFiles files(fake.Files());
  HistorySequence sequence;
  int pauses = 0;
  ASSERT_TRUE(sequence.Open(files, [&](double) {
                        if (++pauses < 3) return;
                        // The rename and the marker's removal.
                        ASSERT_TRUE(test_support::Door(fake.Files())
                                        .Rename(std::string(kHistoryArchive) + kRestoreTempSuffix,
                                                kHistoryArchive)
                                        .ok());
                        ASSERT_TRUE(test_support::Door(fake.Files()).Remove(kRestoreMarker).ok());
                      })
                  .ok());
  EXPECT_EQ(pauses, 3);
  EXPECT_EQ(sequence.archived(), 2u);
  EXPECT_EQ(sequence.count(), all.size() / 76);

  test_support::PutFile(fake, kRestoreMarker, "a restore's marker");
  FileSystemEntryFiles again(fake.Files());
  const Status waited = HistorySequence().Open(again, fake.Pauses());
  EXPECT_TRUE(waited.Is(StatusCode::kLocked));
  EXPECT_EQ(waited.message(), "A restore is under way: ask again in a moment");
}

TEST(ParseExportDate, TakesOnlyRealDays) {
  int day = 0;
  EXPECT_TRUE(ParseExportDate("2027-01-05", &day));
  EXPECT_EQ(day, 20270105);
  // These fail in turn on length, month 13, month 0, day 32, and dashes that are not at positions
  // 4 and 7.
  for (const char* bad : {"", "2027-1-05", "2027-13-01", "2027-00-10", "2027-01-32", "01-05-2027",
                          "2027/01/05"}) {
    EXPECT_FALSE(ParseExportDate(bad, &day)) << bad;
  }
}

TEST(CsvCell, AFormulaBecomesTextAndEveryOtherCharacterStays) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Anna", "Anna"},
      {"", ""},
      {"=HYPERLINK(\"h://x\",\"y\")", "\"'=HYPERLINK(\"\"h://x\"\",\"\"y\"\")\""},
      {"+1", "'+1"},
      {"-3", "'-3"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tx", "'\tx"},
      {"\r=1", "\"'\r=1\""},
      {"a=b+c", "a=b+c"},
      {"a, b", "\"a, b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"J\xC3\xBCrgen", "J\xC3\xBCrgen"},
  };
  for (const auto& [text, cell] : cases) EXPECT_EQ(CsvCell(text), cell) << text;
}

// An RFC 4180 reader, strict: a quote inside an unquoted field, or text after
// a closing quote, fails the test.
std::vector<std::vector<std::string>> ParseCsv(const std::string& csv) {
  std::vector<std::vector<std::string>> rows(1);
  std::string field;
  bool quoted = false, was_quoted = false;
  for (size_t i = 0; i < csv.size(); ++i) {
    const char c = csv[i];
    if (quoted) {
      if (c != '"') {
        field += c;
      } else if (i + 1 < csv.size() && csv[i + 1] == '"') {
        field += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      EXPECT_TRUE(field.empty() && !was_quoted) << "a stray quote at " << i;
      quoted = was_quoted = true;
    } else if (c == ',' || c == '\r') {
      rows.back().push_back(field);
      field.clear();
      was_quoted = false;
      if (c == '\r') {
        EXPECT_TRUE(i + 1 < csv.size() && csv[i + 1] == '\n') << "CR without LF at " << i;
        ++i;
        rows.emplace_back();
      }
    } else {
      EXPECT_FALSE(was_quoted) << "text after a closing quote at " << i;
      field += c;
    }
  }
  EXPECT_FALSE(quoted) << "an unclosed quote";
  EXPECT_TRUE(rows.back().empty() && field.empty()) << "the last line has no CR LF";
  rows.pop_back();
  return rows;
}

// The export's own writer of a field gives what CsvCell gives of the
// field's glyphs, for every byte at the start, inside and at the end.
TEST(CsvCell, TheExportsWriterOfAFieldIsCsvCellOfItsGlyphs) {
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    for (const std::string& text : {byte, byte + "x", "x" + byte + "y", byte + ",", "\"" + byte, std::string()}) {
      std::string written = "<";
      AppendCsvCell(text, &written);
      EXPECT_EQ(written, "<" + CsvCell(Cp437ToUtf8(text))) << "byte " << b;
    }
  }
}

TEST(HoursExportHostile, NamesAndCommentsComeBackAsTextThroughACsvReader) {
  FakePlatform fake{2027, 1, 6, "08:00:00"};
  const std::string day = " 1-05-2027";
  struct Case {
    std::string name, comment;      // as the files hold them (code page 437)
    std::string employee, shown;    // the cells read back (UTF-8)
  };
  const std::vector<Case> cases = {
      {"+1", "=HYPERLINK(\"h://x\",\"y\")", "'+1", "'=HYPERLINK(\"h://x\",\"y\")"},
      {"@SUM(A1)", "-2+3", "'@SUM(A1)", "'-2+3"},
      {"J\x81rgen, S", "a \"b\", c", "J\xC3\xBCrgen, S", "a \"b\", c"},
      {"Cr\r\nLf", "x\r\n=1", "Cr\xE2\x99\xAA\xE2\x97\x99Lf", "x\xE2\x99\xAA\xE2\x97\x99=1"},
      {"<b>M\x94</b>", "\t@x", "<b>M\xC3\xB6</b>", "\xE2\x97\x8B@x"},
  };
  std::string history;
  for (size_t i = 0; i < cases.size(); ++i) {
    history += test_support::WorkOrderRecord(std::to_string(100 + i), cases[i].name, day, " 8:05",
                                             " 2", " 1.00", cases[i].comment);
  }
  test_support::PutFile(fake, kHistoryFile, history);
  std::string csv;
  ASSERT_TRUE(ExportHours(fake.Files(), fake.Pauses(), 20270105, 20270105, &csv).ok());
  const auto rows = ParseCsv(csv);
  ASSERT_EQ(rows.size(), cases.size() + 1) << csv;
  for (size_t i = 0; i < cases.size(); ++i) {
    ASSERT_EQ(rows[i + 1].size(), 10u) << i;
    EXPECT_EQ(rows[i + 1][1], cases[i].employee) << i;
    EXPECT_EQ(rows[i + 1][6], std::to_string(100 + i)) << i;
    EXPECT_EQ(rows[i + 1][9], cases[i].shown) << i;
  }
}

}  // namespace
}  // namespace zv
