// The maintenance corrections on a full file: 10 000 work orders and 10 000
// history entries on the disc (a temporary folder on the real file system,
// every write synced), driven through the real dialogue code on the fake
// platform, whose scripted keys and pauses cost no waiting. Each iteration
// is one whole correction as the owner sees it; the files are put back
// between iterations with the timer stopped.
#include <benchmark/benchmark.h>

#include <string>

#include "big_installation.h"
#include "clocking/time_clock.h"
#include "files/history_file.h"
#include "files/work_order_file.h"
#include "maintenance/corrections.h"
#include "platform/keys.h"

namespace zv {
namespace {

using bench_support::BigInstallation;
using bench_support::kBigOrders;

class Office : public BigInstallation {
 public:
  Office()
      : BigInstallation("08:00:00", {" 1-05-2027", {}}),
        state(platform),
        orders_(Orders(kBigOrders)),
        history_(History(kBigOrders)) {
    state.config.JournalSwitch = Switch::kOn;
    state.console.screen().SetColor(14, 5);
    Restore();
  }

  // The files as they were at the start, nothing in the fake's records.
  void Restore() {
    test_support::WriteWorkOrders(platform, state, orders_);
    Put(kHistoryFile, history_);
    platform.printed.clear();
    platform.tones.clear();
    platform.WaitForInput(0);
  }

  void Type(const std::string& keys) { platform.Type(keys, platform.Epoch()); }
  int Count() { return WorkOrderFile(platform.Files()).CountWorkOrders(); }

  TimeClock state;

 private:
  std::string orders_;
  std::string history_;
};

// W: work order 5000 wiped out of 10 000: the number asked, the file read
// and searched from the end, the cancelled record filed, the file as it was
// copied to "WORKORDE.tmp", the 9 999 others written to the new file and
// renamed into place, the journal line, the closing message (its 3 seconds
// cost nothing here).
void BM_WipeOut(benchmark::State& bench) {
  Office office;
  for (auto _ : bench) {
    office.Type("5000" + keys::kEnter.text());
    WipeOutWorkOrder(office.state.console, office.state.config, office.state.main_screen);
    bench.PauseTiming();
    if (office.Count() != kBigOrders - 1) {
      bench.SkipWithError("the work order was not wiped out");
      break;
    }
    office.Restore();
    bench.ResumeTiming();
  }
}
BENCHMARK(BM_WipeOut)->Unit(benchmark::kMillisecond)->UseRealTime();

// T: the total of work order 7777 set to 2.5 (the plain scan from the top
// reads the whole file; one record written back, its entry filed).
void BM_ChangeTotal(benchmark::State& bench) {
  Office office;
  for (auto _ : bench) {
    office.Type("7777" + keys::kEnter.text() + "2.5" + keys::kEnter.text());
    ChangeTotalTime(office.state.console, office.state.config, office.state.main_screen);
    bench.PauseTiming();
    WorkOrder order;
    if (!WorkOrderFile(office.platform.Files()).Read(7777, &order).ok() ||
        order.woTotal.substr(0, 5) != " 2.50") {
      bench.SkipWithError("the total was not changed");
      break;
    }
    office.Restore();
    bench.ResumeTiming();
  }
}
BENCHMARK(BM_ChangeTotal)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zv
