// Start-up of a full installation with option Q: 10 000 work orders (three of
// them left open overnight), a history of 10 500 entries above its limit of
// 10 000 (so it is cut to 9 000), a new day with booked time to file and two
// employees still clocked in from the day before. Runs the real StartUp on
// the fake platform over a temporary folder on the real file system (every
// write synced); the fake's pauses cost no time, so what is measured is the
// work, without the six seconds of deliberate pauses. The files are put back
// between iterations with the timer stopped.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "big_installation.h"
#include "clocking/time_clock.h"
#include "files/history_file.h"
#include "files/settings_file.h"
#include "files/work_order_file.h"
#include "shell/start_up.h"
#include "testing/file_door.h"

namespace zv {
namespace {

using bench_support::BigInstallation;
using bench_support::kBigOrders;

constexpr int kStartHistory = 10500;

// Three of the work orders are still open from the day before.
class Installation : public BigInstallation {
 public:
  Installation() : BigInstallation("07:30:00", {" 1-04-2027", {1200, 5600, 9900}}) {
    std::vector<std::pair<int, std::string>> records = {{kLastStartDateRecord, "01-04-2027"},
                                                         {kHistoryLimitRecord, "10000"}};
    for (int e = 1; e <= 3; ++e) records.emplace_back(EmpRecord(e, kEmpDayTime), " 6.50");
    for (int e = 1; e <= 2; ++e) {
      records.emplace_back(EmpRecord(e, kEmpInTime), "08:00:00");
      records.emplace_back(EmpRecord(e, kEmpInDate), "01-04-2027");
    }
    // A layout that cannot be written would time something else.
    const Status written = FileDoor(platform.Files()).WriteRecords(records);
    if (!written.ok()) throw std::runtime_error("the settings could not be laid out: " + written.message());
    settings_ = test_support::FileBytes(platform, kSettingsFile);
    orders_ = Orders(kBigOrders);
    history_ = History(kStartHistory);
  }

  // The files as the day before left them, and the clock at 07:30.
  void Restore() {
    Put(kSettingsFile, settings_);
    Put(kWorkOrderFile, orders_);
    Put(kHistoryFile, history_);
    platform.SetEpoch(platform.At("07:30:00"));
    platform.printed.clear();
    platform.tones.clear();
  }

 private:
  std::string settings_, orders_, history_;
};

void BM_StartUpQuick(benchmark::State& bench) {
  Installation shop;
  for (auto _ : bench) {
    bench.PauseTiming();
    shop.Restore();
    TimeClock state(shop.platform);
    bench.ResumeTiming();
    StartUp(state.console, state.config, state.roster, state.main_screen, "q");
    bench.PauseTiming();
    if (CountHistory(shop.platform.Files()) != 9000 + 3) {
      bench.SkipWithError("the history was not shortened");
    }
    if (state.main_screen.WorkOrderCount != kBigOrders)
      bench.SkipWithError("wrong work-order count");
    bench.ResumeTiming();
  }
}
BENCHMARK(BM_StartUpQuick)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zv
