// The journal's spool: lines the printer did not take wait in "LPT1.spl"
// and go out in order, once, when it takes bytes again, through PrintBytes
// and KeepPrinterNotice on a bare Console; and a kill at any write leaves
// no line printed twice.
#include "console/printer_spool.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "files/text.h"
#include "platform/fake_platform.h"
#include "testing/kill_harness.h"
#include "testing/file_door.h"

namespace zv {
namespace {

class PrinterSpoolTest : public ::testing::Test {
 protected:
  FakePlatform fake{2027, 1, 5, "08:00:00"};
  Console console{fake};
  ScreenGrid& screen = fake.Screen();

  bool SpoolThere() { return fake.Files().Exists(kSpoolFile); }
  std::string Disc(const std::string& name) {
    std::string data;
    EXPECT_TRUE(fake.Files().ReadAll(name, &data).ok()) << name;
    return data;
  }
  void Put(const std::string& name, const std::string& data) {
    ASSERT_TRUE(test_support::Door(fake.Files()).Replace(name, data, name + ".new").ok());
  }
};

const std::string kLine1 = " 501      ANNA       1-05-2027    8:00   0.00  \x0f\x0f\x0f OPENED\r\n";
const std::string kLine2 = " 502      BERT       1-05-2027    8:01   0.00  \x0f\x0f\x0f OPENED\r\n";
const std::string kLine3 = " 503      JOSEF      1-05-2027    8:02   0.00  \x0f\x0f\x0f OPENED\r\n";
const std::string kLine4 = "ANNA                 1-05-2027    8:03   3.50  Clocking in.\r\n";

TEST_F(PrinterSpoolTest, LinesWaitWhileThePrinterIsAwayAndGoOutInOrderOnce) {
  fake.printer_error = "Not ready";
  for (const std::string& line : {kLine1, kLine2, kLine3}) PrintBytes(console, line);
  EXPECT_EQ(fake.printed, "");
  EXPECT_TRUE(SpoolThere());
  EXPECT_TRUE(console.Printer.SpoolWaiting);
  EXPECT_EQ(screen.RowTrimmed(24), "Printer: Not ready. The journal waits in LPT1.spl.");

  // Back: the next line goes out behind the three, and the spool is gone.
  fake.printer_error.clear();
  PrintBytes(console, kLine4);
  EXPECT_EQ(fake.printed, kLine1 + kLine2 + kLine3 + kLine4);
  EXPECT_FALSE(SpoolThere());
  EXPECT_FALSE(console.Printer.SpoolWaiting);
  EXPECT_EQ(screen.RowTrimmed(24), "");
  PrintBytes(console, kLine1);
  EXPECT_EQ(fake.printed, kLine1 + kLine2 + kLine3 + kLine4 + kLine1);
}

// Nobody clocks anything: the loop's KeepPrinterNotice tries again 30
// seconds after the failure, then after ever longer waits, up to 5 minutes.
TEST_F(PrinterSpoolTest, TheLoopTriesAgainLessAndLessOften) {
  fake.printer_error = "Not ready";
  const double failed = fake.Epoch();
  PrintBytes(console, kLine1);
  PrintBytes(console, kLine2);  // a failure while it waits moves no try
  std::vector<double> tries;
  for (double t = failed; t < failed + 1300; t += 1) {
    fake.SetEpoch(t);
    const int64_t before = fake.Files().Size(kSpoolFile);
    const int writes = fake.faulty_files().calls();
    KeepPrinterNotice(console, t);
    if (fake.faulty_files().calls() != writes) tries.push_back(t - failed);
    EXPECT_EQ(fake.Files().Size(kSpoolFile), before);
  }
  EXPECT_EQ(tries, (std::vector<double>{30, 90, 210, 450, 750, 1050}));
  fake.printer_error.clear();
  fake.SetEpoch(failed + 1350);
  KeepPrinterNotice(console, failed + 1350);
  EXPECT_EQ(fake.printed, kLine1 + kLine2);
  EXPECT_FALSE(SpoolThere());
  EXPECT_FALSE(console.Printer.SpoolWaiting);
}

// Paper running out in the middle of a line: only what the printer did not
// take waits, so the paper has the line once, in two pieces.
TEST_F(PrinterSpoolTest, APrinterThatStopsInALineGetsOnlyTheRest) {
  fake.printer_room = 10;
  PrintBytes(console, kLine1);
  EXPECT_EQ(fake.printed, kLine1.substr(0, 10));
  PrintBytes(console, kLine2);  // takes nothing
  fake.printer_room = 20;
  PrintBytes(console, kLine3);  // the spool goes first, and stops again
  EXPECT_EQ(fake.printed, kLine1.substr(0, 30));
  fake.printer_room = -1;
  KeepPrinterNotice(console, fake.Epoch() + 30);
  EXPECT_EQ(fake.printed, kLine1 + kLine2 + kLine3);
  EXPECT_FALSE(SpoolThere());
}

// A report is the owner's to print again: it is never kept, and never goes
// out ahead of journal lines that wait.
TEST_F(PrinterSpoolTest, AReportGoesOutOnlyBehindTheWaitingLinesAndIsNotKept) {
  const std::string report = "\fCLOCKED HOURS\r\nANNA  8.00\r\n\f";
  fake.printer_error = "Out of paper";
  PrintJob report_job = PrintJob::kReport;
  PrintBytes(console, report, report_job);
  EXPECT_FALSE(SpoolThere());
  EXPECT_EQ(screen.RowTrimmed(24), "Printer: Out of paper. The history file keeps the record.");
  PrintBytes(console, kLine1);
  PrintBytes(console, report, report_job);
  fake.printer_error.clear();
  PrintBytes(console, kLine2);
  EXPECT_EQ(fake.printed, kLine1 + kLine2);
  // With lines waiting, the report follows them.
  fake.printer_error = "Out of paper";
  PrintBytes(console, kLine3);
  fake.printer_error.clear();
  PrintBytes(console, report, report_job);
  EXPECT_EQ(fake.printed, kLine1 + kLine2 + kLine3 + report);
  EXPECT_FALSE(SpoolThere());
}

// A disc that takes no spool: the line is lost to the paper (the history
// has the event) and the notice says where the record is.
TEST_F(PrinterSpoolTest, ASpoolThatCannotBeWrittenIsSaid) {
  fake.printer_error = "Not ready";
  fake.faulty_files().FillDisc();
  PrintBytes(console, kLine1);
  EXPECT_FALSE(SpoolThere());
  EXPECT_FALSE(console.Printer.SpoolWaiting);
  EXPECT_EQ(screen.RowTrimmed(24), "Printer: Not ready. The history file keeps the record.");
  // Lines that wait are not overtaken by one the disc could not keep.
  fake.faulty_files().EmptyDisc();
  PrintBytes(console, kLine2);
  ASSERT_TRUE(SpoolThere());
  fake.faulty_files().FillDisc();
  PrintBytes(console, kLine3);  // not kept; the printer is still away
  fake.printer_error.clear();
  PrintBytes(console, kLine4);  // not kept either, but the printer takes it behind the spool
  EXPECT_EQ(fake.printed, kLine2 + kLine4);
}

// The file as a kill can leave it: a job half appended is no job, and the
// bytes of a send that was cut off are put aside, not printed again.
TEST_F(PrinterSpoolTest, WhatAKillLeftIsSettledAtTheNextSend) {
  auto header = [](size_t taken, size_t sending) {
    return Pad(std::to_string(taken), 10) + Pad(std::to_string(sending), 10);
  };
  auto job = [](const std::string& bytes) { return Pad(std::to_string(bytes.size()), 10) + bytes; };
  const std::string jobs = job(kLine1) + job(kLine2);
  const size_t both = kLine1.size() + kLine2.size();
  const size_t into_2 = 4;  // a send cut off 4 bytes into the second line
  struct Case {
    const char* name;
    std::string file;
    std::string printed;
    std::string cut;
  } cases[] = {
      {"nothing sent yet", header(0, 0) + jobs, kLine1 + kLine2, ""},
      {"part taken", header(5, 5) + jobs, kLine1.substr(5) + kLine2, ""},
      {"a job half appended", header(0, 0) + job(kLine1) + job(kLine2).substr(0, 30), kLine1, ""},
      {"a length half appended", header(0, 0) + job(kLine1) + "6", kLine1, ""},
      {"a send cut off", header(0, kLine1.size()) + jobs, kLine2, kLine1},
      {"a send cut off after a part", header(5, kLine1.size() + into_2) + jobs,
       kLine2.substr(into_2), kLine1.substr(5) + kLine2.substr(0, into_2)},
      {"everything taken", header(both, both) + jobs, "", ""},
      {"the header half made", "0    ", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.printed.clear();
    ASSERT_TRUE(test_support::Door(fake.Files()).Remove(kCutFile).ok());
    Put(kSpoolFile, c.file);
    const SpoolSend sent = SendWaitingJournal(console);
    EXPECT_TRUE(sent.done);
    EXPECT_EQ(fake.printed, c.printed);
    EXPECT_EQ(sent.bytes_cut, static_cast<int64_t>(c.cut.size()));
    if (c.cut.empty()) {
      EXPECT_FALSE(fake.Files().Exists(kCutFile));
    } else {
      EXPECT_EQ(Disc(kCutFile), c.cut);
    }
    EXPECT_FALSE(SpoolThere());
  }
}

TEST_F(PrinterSpoolTest, WaitingLinesAreCountedForTheStartUpScreen) {
  fake.printer_error = "Not ready";
  PrintBytes(console, kLine1);
  PrintBytes(console, kLine2 + kLine3);
  Console next_run{fake};
  SpoolSend sent = SendWaitingJournal(next_run);
  EXPECT_FALSE(sent.done);
  EXPECT_EQ(sent.reason, "Not ready");
  EXPECT_EQ(sent.lines_waiting, 3);
  EXPECT_TRUE(next_run.Printer.SpoolWaiting);
  EXPECT_EQ(screen.RowTrimmed(24), "Printer: Not ready. The journal waits in LPT1.spl.");  // the first run's
}

std::string ReadPaper(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The printer comes back and the fourth line is printed, killed before and
// after every write call; then the next run sends what is left. Whatever
// the kill point: no line is on the paper twice, the lines on it stand in
// their order, and each line is on the paper or in "LPT1.cut" (the fourth
// may be lost when the kill came before it was kept: its event is in the
// history).
TEST_F(PrinterSpoolTest, AKillAtAnyWriteNeverPrintsALineTwice) {
  const std::vector<std::string> lines = {kLine1, kLine2, kLine3, kLine4};
  const std::string paper = fake.DataPath("paper");
  fake.printer_file = paper;
  auto lay_out = [&] {
    fake.printed.clear();
    ASSERT_TRUE(test_support::Door(fake.Files()).Remove(kSpoolFile).ok());
    ASSERT_TRUE(test_support::Door(fake.Files()).Remove(kCutFile).ok());
    ASSERT_TRUE(test_support::Door(fake.Files()).Remove("paper").ok());
    fake.faulty_files().Heal();
    fake.printer_error = "Not ready";
    for (int i = 0; i < 3; ++i) PrintBytes(console, lines[i]);
    fake.printer_error.clear();
  };
  auto work = [&] { PrintBytes(console, kLine4); };
  int cut_runs = 0;
  auto check = [&](const std::string& when) {
    SCOPED_TRACE(when);
    Console next_run{fake};
    EXPECT_TRUE(SendWaitingJournal(next_run).done);
    EXPECT_FALSE(SpoolThere());
    const std::string on_paper = ReadPaper(paper);
    const std::string cut = fake.Files().Exists(kCutFile) ? Disc(kCutFile) : "";
    if (!cut.empty()) ++cut_runs;
    size_t last = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_LE(Occurrences(on_paper, lines[i]), 1u) << "line " << i + 1 << " twice";
      const size_t at = on_paper.find(lines[i]);
      if (at != std::string::npos) {
        EXPECT_GE(at, last) << "line " << i + 1 << " out of order";
        last = at;
      } else if (i < 3) {
        EXPECT_NE(cut.find(lines[i]), std::string::npos) << "line " << i + 1 << " lost";
      }
    }
    // The paper holds whole lines only, one after the other.
    std::string rest = on_paper;
    for (const std::string& line : lines) {
      if (rest.rfind(line, 0) == 0) rest.erase(0, line.size());
    }
    EXPECT_EQ(rest, "") << "the paper: " << on_paper;
  };
  test_support::SweepRuns runs =
      test_support::KillAtEveryWrite(fake.faulty_files(), lay_out, work, check);
  EXPECT_TRUE(runs.finished);
  EXPECT_EQ(runs.broken, "");
  EXPECT_GT(runs.kill_points, 2);
  EXPECT_GT(cut_runs, 0);  // the kill between the mark and the removal was hit
}

}  // namespace
}  // namespace zv
