// The work-order operations on a full file: 10 000 work orders and 10 000
// history entries on the disc (a temporary folder on the real file system,
// every write synced), driven through the real dialogue code on the fake
// platform, whose scripted keys cost no waiting. Each iteration is one whole
// operation as the employee sees it; the files are put back between
// iterations with the timer stopped.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "big_installation.h"
#include "clocking/time_clock.h"
#include "clocking/work_order_list.h"
#include "clocking/work_order_prompt.h"
#include "files/history_file.h"
#include "files/store.h"
#include "files/text.h"
#include "files/time_text.h"
#include "files/work_order_file.h"
#include "platform/keys.h"
#include "testing/file_door.h"

namespace zv {
namespace {

using bench_support::BigInstallation;
using bench_support::BareAppend;
using bench_support::BareReplace;
using bench_support::kBigOrders;
using bench_support::kBenchStaff;

class Shop : public BigInstallation {
 public:
  // `orders` work orders "1" ... "orders", all closed but Carla's open
  // 2500, 5000 and 7500, and 10 000 history entries; everyone clocked in.
  explicit Shop(int orders)
      : BigInstallation("08:00:00", {" 1-05-2027", {2500, 5000, 7500}, "Carla"}),
        state(platform),
        orders_(Orders(orders)) {
    for (const auto& [slot, name] : kBenchStaff) {
      state.roster.Employees[slot].EmpName = Pad(name, 10);
      state.roster.Employees[slot].ClockedIn = true;
    }
    state.config.JournalSwitch = Switch::kOn;
    state.config.ClockPrintSwitch = Switch::kOn;
    Put(kHistoryFile, History(kBigOrders));
    Restore();
  }

  // The work-order file as it was at the start, the counters as start-up
  // leaves them, and nothing in the keyboard or the fake's records.
  // The files are put back as a finished punch leaves them: on the disc,
  // with no write of theirs still under way to slow the next punch's syncs.
  // The last change is settled first, as the main screen settles it:
  // else the next change would carry it out again on the files put back.
  void Restore() {
    if (!Store(platform.Files()).Settle(SystemDate(platform.Now())).ok()) {
      throw std::runtime_error("could not settle the last change");
    }
    if (!test_support::Door(platform.Files()).Replace(kWorkOrderFile, orders_, kWorkOrderNew).ok()) {
      throw std::runtime_error("could not put the work orders back");
    }
    state.main_screen.WorkOrderCount = static_cast<int>(orders_.size() / kWorkOrderRecordLength);
    state.main_screen.ListPosition = state.main_screen.WorkOrderCount;
    state.main_screen.ListMode = ListFilter::kOpenOnly;
    platform.printed.clear();
    platform.tones.clear();
    platform.WaitForInput(0);  // a wait, as the main loop would make one
  }

  void Type(const std::string& keys) { platform.Type(keys, platform.Epoch()); }
  int Count() { return WorkOrderFile(platform.Files()).CountWorkOrders(); }

  TimeClock state;

 private:
  std::string orders_;
};

// A text number that begins with a digit ("0") is always inserted at
// position 1, the most expensive place: every record moves. 9 999 work
// orders on the disc, so that the new one is the 10 000th the dialogue lets in.
void BM_OpenNewWorkOrderAtPositionOne(benchmark::State& bench) {
  Shop shop(kBigOrders - 1);
  for (auto _ : bench) {
    shop.Type(keys::kBackspace.text() + "0" + keys::kEnter.text());
    WorkOrderPrompt(shop.state.console, shop.state.config, shop.state.roster,
                    shop.state.main_screen, 3);
    bench.PauseTiming();
    // The settle after the screen renames the new file into place.
    if (!Store(shop.platform.Files()).Settle(SystemDate(shop.platform.Now())).ok() ||
        shop.Count() != kBigOrders) {
      bench.SkipWithError("the work order was not inserted");
      break;
    }
    shop.Restore();
    bench.ResumeTiming();
  }
}
BENCHMARK(BM_OpenNewWorkOrderAtPositionOne)->Unit(benchmark::kMillisecond)->UseRealTime();

// A punch from Enter: the keys are typed already, so the dialogue takes
// Enter at once. The files are right with the last write of the dialogue
// (the store's last; the mark is moved later, by the settle); the screen
// with the end of the dialogue, which draws the list again. Then the settle
// that the main screen does after it. All in seconds; `files` is -1
// when nothing was written.
struct PunchTimes {
  double files = -1, screen = -1, settle = -1;
};

PunchTimes TimePunch(Shop& shop, const std::string& keys) {
  PunchTimes times;
  const auto start = std::chrono::steady_clock::now();
  auto since_start = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  shop.platform.faulty_files().after = [&](int, const std::string&) { times.files = since_start(); };
  shop.Type(keys);
  WorkOrderPrompt(shop.state.console, shop.state.config, shop.state.roster, shop.state.main_screen,
                  3);
  times.screen = since_start();
  shop.platform.faulty_files().after = nullptr;
  const auto settle_start = std::chrono::steady_clock::now();
  if (Store(shop.platform.Files()).Settle(SystemDate(shop.platform.Now())).ok()) {
    times.settle =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - settle_start).count();
  }
  return times;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// Each iteration is one punch, then what the disc must do at the least for
// it, `bare`, on the same folder, so that both meet the disc in the same
// state: the iteration's time is the punch to the files being right; the
// counters are the medians in milliseconds of the punch, of the bare
// reference, of the punch to the screen drawn, of the settle after it, and
// punch / bare.
void PunchBesideBare(benchmark::State& bench, const std::string& number,
                     const std::function<Status(FileSystem&)>& bare) {
  Shop shop(kBigOrders - 1);
  std::vector<double> punches, bares, screens, settles;
  for (auto _ : bench) {
    const PunchTimes times = TimePunch(shop, keys::kBackspace.text() + number + keys::kEnter.text());
    if (times.files < 0 || times.settle < 0 || shop.Count() != kBigOrders) {
      bench.SkipWithError("the work order was not stored");
      break;
    }
    bench.SetIterationTime(times.files);
    shop.Restore();
    const auto start = std::chrono::steady_clock::now();
    if (!bare(shop.platform.Files()).ok()) {
      bench.SkipWithError("the bare reference failed");
      break;
    }
    bares.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    punches.push_back(times.files);
    screens.push_back(times.screen);
    settles.push_back(times.settle);
  }
  const double punch = Median(punches), reference = Median(bares);
  bench.counters["punch_ms"] = punch * 1e3;
  bench.counters["bare_ms"] = reference * 1e3;
  bench.counters["screen_ms"] = Median(screens) * 1e3;
  bench.counters["settle_ms"] = Median(settles) * 1e3;
  bench.counters["ratio"] = reference > 0 ? punch / reference : 0;
}


// Numbers rise, so the usual new work order has a number above every other:
// it goes last, one record appended. 9 999 on the disc, as above.
void BM_PunchNewWorkOrderAtTheEnd(benchmark::State& bench) {
  PunchBesideBare(bench, "99999", BareAppend);
}
BENCHMARK(BM_PunchNewWorkOrderAtTheEnd)->Unit(benchmark::kMillisecond)->UseManualTime();

// "0" goes to position 1: the whole file is written anew.
void BM_PunchNewWorkOrderAtPositionOne(benchmark::State& bench) {
  PunchBesideBare(bench, "0", BareReplace);
}
BENCHMARK(BM_PunchNewWorkOrderAtPositionOne)->Unit(benchmark::kMillisecond)->UseManualTime();

// The holder closes work order 5000 with the comment "FINISHED" (in 9 999:
// with 10 000 the dialogue refuses everyone and asks for a shorter file).
void BM_CloseWorkOrder(benchmark::State& bench) {
  Shop shop(kBigOrders - 1);
  for (auto _ : bench) {
    shop.Type("5000" + keys::kEnter.text() + "FINISHED" + keys::kEnter.text());
    WorkOrderPrompt(shop.state.console, shop.state.config, shop.state.roster,
                    shop.state.main_screen, 3);
    bench.PauseTiming();
    WorkOrder order;
    if (!WorkOrderFile(shop.platform.Files()).Read(5000, &order).ok() ||
        order.woComment != Pad("FINISHED", 23)) {
      bench.SkipWithError("the work order was not closed");
      break;
    }
    shop.Restore();
    bench.ResumeTiming();
  }
}
BENCHMARK(BM_CloseWorkOrder)->Unit(benchmark::kMillisecond)->UseRealTime();

// The open-only list when 3 of the 10 000 are open: every record is examined.
void BM_ShowOpenWorkOrderList(benchmark::State& bench) {
  Shop shop(kBigOrders);
  for (auto _ : bench) {
    shop.state.main_screen.CommandCode = -3;
    ShowWorkOrderList(shop.state.console, shop.state.config, shop.state.main_screen);
  }
  if (shop.state.console.screen().RowText(8).substr(1, 4) != "2500")
    bench.SkipWithError("wrong list");
}
BENCHMARK(BM_ShowOpenWorkOrderList)->Unit(benchmark::kMillisecond)->UseRealTime();

// F9: the number typed, found, its header line shown.
void BM_LookUpWorkOrder(benchmark::State& bench) {
  Shop shop(kBigOrders);
  for (auto _ : bench) {
    shop.Type("7777" + keys::kEnter.text());
    shop.state.main_screen.CommandCode = -3;
    LookUpWorkOrder(shop.state.console, shop.state.config, shop.state.main_screen);
    bench.PauseTiming();
    if (shop.state.console.screen().RowText(3).substr(1, 4) != "7777") {
      bench.SkipWithError("not found");
      break;
    }
    shop.Restore();
    bench.ResumeTiming();
  }
}
BENCHMARK(BM_LookUpWorkOrder)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zv
