// History browsing on a full installation: 10 000 history entries and
// 10 000 work orders on the disc (a temporary folder on the real file
// system), driven through the real browser on the fake platform, whose
// scripted keys and 60-second page wait cost no real time. Each iteration is
// one whole browse as the user sees it.
#include <benchmark/benchmark.h>

#include <string>

#include "big_installation.h"
#include "clocking/time_clock.h"
#include "files/history_file.h"
#include "files/text.h"
#include "maintenance/history_browser.h"
#include "platform/keys.h"

namespace zv {
namespace {

using bench_support::BigInstallation;
using bench_support::kBigOrders;
using bench_support::kBenchStaff;

class Archive : public BigInstallation {
 public:
  // Work orders 1 ... 10 000, three of them open, and a history of 10 000
  // work-order entries.
  Archive() : BigInstallation("08:00:00", {" 1-05-2027", {2500, 5000, 7500}}), state(platform) {
    for (const auto& [slot, name] : kBenchStaff)
      state.roster.Employees[slot].EmpName = Pad(name, 10);
    Put(kHistoryFile, History(kBigOrders));
    test_support::WriteWorkOrders(platform, state, Orders(kBigOrders));
  }

  // Checks, during the page's wait, what the page shows at `row`.
  void ExpectOnPage(int row, const std::string& text, bool* seen) {
    platform.CallAt(platform.Epoch() + 1, [this, row, text, seen] {
      *seen = *seen && state.console.screen().RowText(row).find(text) != std::string::npos;
    });
  }

  TimeClock state;
};

// Del, a number that no entry has, Enter: every entry is read, "Nothing
// found.", the page times out and the main screen's list is drawn again.
void BM_HistorySearchFindingNothing(benchmark::State& bench) {
  Archive archive;
  bool seen = true;
  for (auto _ : bench) {
    archive.platform.Type("99999" + keys::kEnter.text(), archive.platform.Epoch());
    archive.ExpectOnPage(10, "Nothing found.", &seen);
    ShowHistory(archive.state.console, archive.state.config, archive.state.roster,
                archive.state.main_screen, HistoryMode::kSome);
  }
  if (!seen) bench.SkipWithError("the search found something");
}
BENCHMARK(BM_HistorySearchFindingNothing)->Unit(benchmark::kMillisecond)->UseRealTime();

// Menu entry A: the title, the newest 15 entries and the page-down hint.
void BM_HistoryPageOfAllWorkDone(benchmark::State& bench) {
  Archive archive;
  bool seen = true;
  for (auto _ : bench) {
    archive.ExpectOnPage(21, "<Hit PAGE DOWN for more>", &seen);
    ReviewAllWorkDone(archive.state.console, archive.state.config, archive.state.roster,
                      archive.state.main_screen);
  }
  if (!seen) bench.SkipWithError("the page is not full");
}
BENCHMARK(BM_HistoryPageOfAllWorkDone)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zv
