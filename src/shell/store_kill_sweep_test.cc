// Every operation that changes the data files, killed with a real SIGKILL
// just before and just after each of its write calls, then started again as
// the program starts the next time. Whatever the kill point, the stored
// files must be those of one uninterrupted ending of the same operation
// from the same layout: not done, done, or (a close) done as the comment
// time-out leaves it. One difference is counted apart and not as a
// mismatch: a clock-in carried out again from its entry stores its time to
// the minute, as the entry holds it. The figures of each operation are
// printed, one line each; docs/reliability.md keeps them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "shell/main_screen.h"
#include "shell/start_up.h"
#include "testing/store_operations.h"

namespace zv::store_test {
namespace {

struct Figures {
  int kill_points = 0;
  int losses = 0;      // a booked hour or a history entry missing
  int duplicates = 0;  // booked twice or filed twice
  int other = 0;       // files that do not load, torn records, leftovers, other mismatches
  // Not a mismatch: an outcome but for the seconds of a clock-in carried out
  // again from its entry.
  int clock_in_seconds = 0;
};

struct Outcome {
  std::string name;
  Stored files;
};

// Differing bytes of two stored sets, for finding the nearest outcome.
size_t Distance(const Stored& a, const Stored& b) {
  auto apart = [](const std::string& x, const std::string& y) {
    size_t n = std::max(x.size(), y.size()) - std::min(x.size(), y.size());
    for (size_t i = 0; i < std::min(x.size(), y.size()); ++i) n += x[i] != y[i];
    return n;
  };
  return apart(a.work_orders, b.work_orders) + apart(a.history, b.history) +
         apart(a.settings, b.settings);
}

// How often each entry stands in the history.
std::map<std::string, int> EntryCounts(const Stored& files) {
  std::map<std::string, int> counts;
  for (size_t at = 0; at + 76 <= files.history.size(); at += 76) ++counts[files.history.substr(at, 76)];
  return counts;
}

// What every sweep must come to: no loss, no duplicate, no other mismatch;
// then one line of its figures on stdout.
void Tally(const char* sweep, const Operation& op, const Figures& f) {
  EXPECT_EQ(f.losses, 0) << sweep;
  EXPECT_EQ(f.duplicates, 0) << sweep;
  EXPECT_EQ(f.other, 0) << sweep;
  std::string apart;
  if (f.clock_in_seconds > 0) {
    apart = "  (clock-in to the minute: " + std::to_string(f.clock_in_seconds) + ")";
  }
  std::printf("%-17s %-38s kill points %3d  losses %d  duplicates %d  other mismatches %d%s\n",
              (std::string(sweep) + ":").c_str(), op.name, f.kill_points, f.losses, f.duplicates,
              f.other, apart.c_str());
}

class StoreKillSweep : public StoreOperationTest, public ::testing::WithParamInterface<size_t> {
 protected:
  // What a kill left, after the next start: sound files, no leftovers, and
  // one of the outcomes; a mismatch is counted against the nearest outcome.
  void Judge(const std::vector<Outcome>& outcomes, const std::string& when, Figures* figures) {
    SCOPED_TRACE(when);
    const Stored now = Read();
    const std::string unsound = Unsound(now);
    const std::vector<std::string> leftovers = Leftovers();
    if (!unsound.empty() || !leftovers.empty()) {
      ++figures->other;
      ADD_FAILURE() << unsound << (leftovers.empty() ? "" : " leftover " + leftovers.front());
      return;
    }
    for (const Outcome& o : outcomes) {
      if (now == o.files) return;
    }
    for (const Outcome& o : outcomes) {
      if (WithoutClockInSeconds(now) == WithoutClockInSeconds(o.files)) {
        ++figures->clock_in_seconds;
        return;
      }
    }
    const Outcome* nearest = &outcomes.front();
    for (const Outcome& o : outcomes) {
      const auto key = [&now](const Outcome& x) {
        const long entries = static_cast<long>(Entries(x.files)) - static_cast<long>(Entries(now));
        return std::make_pair(std::labs(entries), Distance(x.files, now));
      };
      if (key(o) < key(*nearest)) nearest = &o;
    }
    const Stored& want = nearest->files;
    bool lost = Entries(now) < Entries(want);
    bool twice = Entries(now) > Entries(want);
    const auto counts = EntryCounts(now);
    const auto wanted_counts = EntryCounts(want);
    for (const auto& [entry, n] : wanted_counts) {
      auto it = counts.find(entry);
      lost = lost || it == counts.end() || it->second < n;
    }
    for (const auto& [entry, n] : counts) {
      auto it = wanted_counts.find(entry);
      twice = twice || (it != wanted_counts.end() && n > it->second);
    }
    const auto booked = Booked(now);
    for (const auto& [figure, value] : Booked(want)) {
      const float got = booked.count(figure) ? booked.at(figure) : 0;
      lost = lost || got < value;
      twice = twice || got > value;
    }
    if (lost) ++figures->losses;
    if (twice) ++figures->duplicates;
    if (!lost && !twice) ++figures->other;
    ADD_FAILURE() << "the files are no outcome; nearest \"" << nearest->name
                  << "\": " << FirstDifference(now, want);
  }

  // The outcomes of `op`, each as the next start leaves it; `before` gets
  // the files as laid out.
  std::vector<Outcome> Outcomes(const Operation& op, Stored* before) {
    LayOut(op);
    *before = Read();
    std::vector<Outcome> outcomes;
    NextStart(op);
    outcomes.push_back({"not done", Read()});
    std::vector<Script> endings = {op.run};
    endings.insert(endings.end(), op.endings.begin(), op.endings.end());
    for (size_t i = 0; i < endings.size(); ++i) {
      LayOut(op);
      EXPECT_EQ(test_support::RunInChild([&] { RunHere(endings[i]); }),
                test_support::RunEnd::kFinished);
      NextStart(op);
      outcomes.push_back({i == 0 ? "done" : "other ending " + std::to_string(i), Read()});
    }
    return outcomes;
  }

  // Stops the operation at each of its writes, `stop` says how, and judges
  // what the next start leaves.
  void SweepEveryWrite(const Operation& op, const std::vector<Outcome>& outcomes,
                       test_support::Stop stop, const char* sweep) {
    Figures figures;
    const test_support::SweepRuns runs = test_support::KillAtEveryWrite(
        fake.faulty_files(), [&] { LayOut(op); }, [&] { RunHere(op.run); },
        [&](const std::string& when) {
          NextStart(op);
          Judge(outcomes, when, &figures);
        },
        100, stop);
    figures.kill_points = runs.kill_points;
    EXPECT_TRUE(runs.finished);
    EXPECT_EQ(runs.broken, "");
    EXPECT_GT(figures.kill_points, 0);
    Tally(sweep, op, figures);
  }

  // The power cut inside each write that spans sectors, after each whole
  // sector of it (512-byte tearing).
  void SweepInsideEveryWrite(const Operation& op, const std::vector<Outcome>& outcomes) {
    Figures figures;
    const test_support::SweepRuns runs = test_support::CutInsideEveryWrite(
        fake.faulty_files(), [&] { LayOut(op); }, [&] { RunHere(op.run); },
        [&](const std::string& when) {
          NextStart(op);
          Judge(outcomes, when, &figures);
        });
    figures.kill_points = runs.kill_points;
    EXPECT_TRUE(runs.finished);
    EXPECT_EQ(runs.broken, "");
    Tally("torn-write sweep", op, figures);
  }

  // A failed sync at each write of the operation and of the settle the
  // main screen does after it (which a failed sync must not turn into a
  // settle), each with and without a power cut after it; then the next
  // start on a sound disc.
  void SweepFailedSyncs(const Operation& op, const std::vector<Outcome>& outcomes,
                        test_support::SyncFault fault) {
    Figures figures;
    const test_support::SweepRuns runs = test_support::FailSyncAtEveryWrite(
        fake.faulty_files(), fault, [&] { LayOut(op); },
        [&] {
          TimeClock s(fake);
          LoadAsStartUpDoes(s);
          op.run(s, fake);
          // The main screen settles on each pass of its loop: the pass
          // after a failed settle must not settle what it could not sync.
          SettleLastChange(s.console);
          SettleLastChange(s.console);
        },
        [&](const std::string& when) {
          fake.faulty_files().Heal();
          NextStart(op);
          Judge(outcomes, when, &figures);
        });
    figures.kill_points = runs.kill_points;
    EXPECT_TRUE(runs.finished);
    EXPECT_EQ(runs.broken, "");
    EXPECT_GT(figures.kill_points, 0);
    Tally((std::string(test_support::SyncFaultName(fault)) + " sweep").c_str(), op, figures);
  }

  // The next start stopped too, at each of its writes, after each stop of
  // the operation that left it something to finish; a third start then
  // finishes. `stop` says how both are stopped.
  void SweepTheFinishingStart(const Operation& op, test_support::Stop stop, const char* sweep) {
    Stored before;
    const std::vector<Outcome> outcomes = Outcomes(op, &before);

    Figures figures;
    int first_kills = 0;
    for (test_support::KillPoint point :
         {test_support::KillPoint::kBeforeWrite, test_support::KillPoint::kAfterWrite}) {
      for (int n = 1;; ++n) {
        LayOut(op);
        if (test_support::RunKilledAt(fake.faulty_files(), n, point, [&] { RunHere(op.run); },
                                      stop) != test_support::RunEnd::kKilled) {
          break;
        }
        std::string mark;
        ASSERT_TRUE(SettingsFile(fake.Files()).Read(kLogMarkRecord, &mark).ok());
        if (TrimRight(mark) == std::to_string(HistoryLength(fake.Files()))) continue;
        ++first_kills;
        const auto killed = Keep();
        const test_support::SweepRuns runs = test_support::KillAtEveryWrite(
            fake.faulty_files(), [&] { PutBack(killed); }, [&] { NextStart(op); },
            [&](const std::string& when) {
              NextStart(op);
              Judge(outcomes, test_support::KillPointName(point, n) + ", the start " + when,
                    &figures);
            },
            100, stop);
        figures.kill_points += runs.kill_points;
        EXPECT_TRUE(runs.finished);
        EXPECT_EQ(runs.broken, "");
      }
    }
    EXPECT_GT(first_kills, 0);
    Tally(sweep, op, figures);
  }
};

TEST_P(StoreKillSweep, EveryKillPointLeavesOneWholeOutcome) {
  const Operation& op = kOperations[GetParam()];
  SCOPED_TRACE(op.name);
  Stored before;
  const std::vector<Outcome> outcomes = Outcomes(op, &before);
  // The outcomes are what the operation is for, or the check below could
  // not fail: the change is there, with its entries, and a booked hour
  // stands once on a work order and once on its holder's day.
  const Stored& done = outcomes[1].files;
  EXPECT_EQ(Entries(done), Entries(before) + static_cast<size_t>(op.entries));
  if (std::string(op.family) != "close-out") {
    EXPECT_NE(done, outcomes[0].files) << "done is not done";
  }
  for (const Outcome& o : outcomes) {
    EXPECT_EQ(Unsound(o.files), "") << o.name;
    if (std::string(op.family) == "close-out") continue;
    double on_orders = 0, on_days = 0;
    const auto after = Booked(o.files), was = Booked(before);
    for (const auto& [figure, value] : after) {
      const double change = value - (was.count(figure) ? was.at(figure) : 0.0f);
      if (figure.starts_with("total of ")) on_orders += change;
      if (figure.starts_with("day of ")) on_days += change;
    }
    EXPECT_NEAR(on_orders, on_days, 1e-4) << o.name;
  }

  SweepEveryWrite(op, outcomes, test_support::Stop::kKill, "kill sweep");
}

// A power cut at each write: besides the stop, every write not yet synced
// is lost (the records a punch writes behind its synced entry, a rename
// whose folder is not synced). The next start must still find one whole
// outcome.
TEST_P(StoreKillSweep, EveryPowerCutLeavesOneWholeOutcome) {
  const Operation& op = kOperations[GetParam()];
  SCOPED_TRACE(op.name);
  Stored before;
  const std::vector<Outcome> outcomes = Outcomes(op, &before);
  SweepEveryWrite(op, outcomes, test_support::Stop::kPowerCut, "power-cut sweep");
}

// A power cut inside a write: of a write that spans 512-byte sectors, any
// first sectors reach the disc, each whole (a torn history entry, a torn
// record).
// The history is made longer by old entries ahead of the layout's, so that
// the operation's first entry (and its amendment) spans a sector boundary.
const Operation* torn_base = nullptr;
void LayOutAcrossASector(FakePlatform& fake) {
  torn_base->lay_out(fake);
  const std::string history = test_support::FileBytes(fake, kHistoryFile, "");
  std::string filler;
  while ((history.size() + filler.size()) % 512 <= 512 - 76) {
    filler += history.empty() ? ClosedBy("1", "OLD") : history.substr(0, 76);
  }
  test_support::PutFile(fake, kHistoryFile, filler + history);
}

TEST_P(StoreKillSweep, EveryTornWriteLeavesOneWholeOutcome) {
  torn_base = &kOperations[GetParam()];
  Operation op = *torn_base;
  op.lay_out = LayOutAcrossASector;
  SCOPED_TRACE(op.name);
  Stored before;
  const std::vector<Outcome> outcomes = Outcomes(op, &before);
  SweepInsideEveryWrite(op, outcomes);
}

// A sync that fails as Linux fails it: what the file had not synced is
// lost, and the next sync succeeds without writing it. The change is
// either reported failed and never replayed, or done and redone by the
// next start; a power cut after it changes nothing of that.
TEST_P(StoreKillSweep, EveryFailedSyncLeavesOneWholeOutcome) {
  const Operation& op = kOperations[GetParam()];
  SCOPED_TRACE(op.name);
  Stored before;
  const std::vector<Outcome> outcomes = Outcomes(op, &before);
  for (test_support::SyncFault fault :
       {test_support::SyncFault::kOnce, test_support::SyncFault::kEio,
        test_support::SyncFault::kEioFromThen}) {
    SweepFailedSyncs(op, outcomes, fault);
  }
}

TEST_P(StoreKillSweep, TheStartThatFinishesIsKilledToo) {
  const Operation& op = kOperations[GetParam()];
  SCOPED_TRACE(op.name);
  SweepTheFinishingStart(op, test_support::Stop::kKill, "start killed too");
}

// The same with power cuts: the start carries the change out again without
// syncs of its own until it settles, and a cut in between takes that back.
TEST_P(StoreKillSweep, TheStartThatFinishesIsCutToo) {
  const Operation& op = kOperations[GetParam()];
  SCOPED_TRACE(op.name);
  SweepTheFinishingStart(op, test_support::Stop::kPowerCut, "start cut too");
}

// A new work order in a file of 5000, killed by the parent after a delay,
// which can land inside the writing of the new file: the next start leaves
// no temporary file behind, and the work order is there once or not at all.
TEST_F(StoreOperationTest, NewWorkOrderInALongFileKilledAtAnyMoment) {
  static const Operation open = {
      "open a new work order in a long file", "opening", "10:30:00",
      [](FakePlatform& fake) {
        OpeningLayout(fake);
        std::string records;
        for (int n = 1; n <= 5000; ++n) records += ClosedBy(std::to_string(1000 + n), "BOB");
        test_support::PutFile(fake, kWorkOrderFile, records);
      },
      AtPrompt(kAnna, {{"250\r", 1}}), {}, 1};
  LayOut(open);
  NextStart(open);
  const Stored not_done = Read();
  LayOut(open);
  ASSERT_EQ(test_support::RunInChild([&] { RunHere(open.run); }), test_support::RunEnd::kFinished);
  NextStart(open);
  const Stored done = Read();
  ASSERT_NE(done, not_done);

  int outcomes[2] = {0, 0};
  int left_over = 0;  // runs that left a temporary file for the next start
  const int killed = test_support::KillAtAnyMoment(
      [&] { LayOut(open); }, [&] { RunHere(open.run); },
      [&](const std::string& when) {
        SCOPED_TRACE(when);
        left_over += !Leftovers().empty();
        NextStart(open);
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
        const Stored now = Read();
        EXPECT_TRUE(now == not_done || now == done) << FirstDifference(now, done);
        ++outcomes[now == done ? 1 : 0];
      });
  EXPECT_GT(killed, 0);
  std::printf("killed at any moment: %s: %d runs killed, %d left a temporary file, %d not done, "
              "%d done\n",
              open.name, killed, left_over, outcomes[0], outcomes[1]);
}

std::string OperationName(const ::testing::TestParamInfo<size_t>& info) {
  std::string name;
  bool upper = true;
  for (char c : std::string(kOperations[info.param].name)) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
      upper = false;
    } else {
      upper = true;
    }
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Operations, StoreKillSweep,
                         ::testing::Range<size_t>(0, std::size(kOperations)), OperationName);

}  // namespace
}  // namespace zv::store_test
