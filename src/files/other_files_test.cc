/*
 * Checks which names count as data files, and that OtherFiles turns away writes to them but lets
 * others through. The first test runs a table of names through IsDataFileName; the second calls
 * OtherFiles on a fake platform and then looks at the files, since a failed status alone would not
 * show that nothing was written.
 */
#include "files/other_files.h"

#include <gtest/gtest.h>

#include <string>

#include "files/history_file.h"
#include "files/work_order_file.h"
#include "platform/fake_platform.h"
#include "testing/installation.h"

namespace zv {
namespace {

// The names of the data directory that only the store writes, however they
// are spelt; the files beside them, in a folder or on a drive, are others.
TEST(OtherFiles, KnowsTheDataFilesByTheirNames) {
  struct Case {
    const char* name;
    bool data;
  };
  const Case cases[] = {
      {"zvstuff", true},          {"ZVSTUFF", true},          {"./HISTORY", true},
      {"history", true},          {"WORKORDE.rs", true},      {"workorde.RS", true},
      {"WORKORDE.arc", true},     {"HOURS", true},            {"HOURS.new", true},
      {"zvstuff.new", true},      {"WORKORDE.new", true},     {"HISTORY.tmp", true},
      {"HISTORY.bak", true},      {"HOURS.tmp", true},        {"WORKORDE.tmp", true},
      {"zvstuff.zv-copy", true},  {"sub/../HISTORY", true},   {"temp-w-o", false},
      {"LPT1.spl", false},        {"week.csv", false},        {"before-restore-1/HISTORY", false},
      {"/media/b/HISTORY", false}, {"HISTORY2", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsDataFileName(c.name), c.data) << c.name;
}

TEST(OtherFiles, RefusesADataFileAndWritesAnyOther) {
  FakePlatform platform(2027, 1, 11, "08:00:00");
  // Present but empty, so that a stray append and a stray removal would both show below.
  test_support::PutFile(platform, kHistoryFile, "");
  OtherFiles other(platform.Files());
  // All five calls run before the first status is looked at. "HOURS" is refused as a target,
  // "x.csv" only for its temporary name.
  for (Status s : {other.Append("history", "x"), other.Remove(kHistoryFile),
                   other.Copy("temp-w-o", kWorkOrderFile), other.Replace("HOURS", "x", "h.new"),
                   other.Replace("x.csv", "x", kHoursNew)}) {
    EXPECT_FALSE(s.ok());
  }
  EXPECT_EQ(test_support::FileBytes(platform, kHistoryFile, "(missing)"), "");
  EXPECT_EQ(test_support::FileBytes(platform, kWorkOrderFile, "(missing)"), "(missing)");
  ASSERT_TRUE(other.Append("temp-w-o", "kept").ok());
  EXPECT_EQ(test_support::FileBytes(platform, "temp-w-o"), "kept");
}

}  // namespace
}  // namespace zv
