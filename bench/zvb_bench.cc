// ZVb.exe's removal of old shipped work orders (S) on a full file: 10 000
// work orders, half of them shipped half a year ago, in a temporary folder
// on the real file system (every write synced). Each iteration is the whole
// function as the owner runs it on the fake platform, whose scripted keys
// cost no waiting: the settings read, the files settled, the days taken, the
// file read and counted, the first one shown, the archive appended and
// synced, the new work-order file written, synced and renamed into place.
// The files are put back between iterations with the timer stopped.
#include <benchmark/benchmark.h>

#include <string>

#include "big_installation.h"
#include "files/history_file.h"
#include "files/work_order_file.h"
#include "platform/keys.h"
#include "testing/installation.h"
#include "zvb/archive.h"
#include "zvb/functions.h"
#include "zvb/session.h"

namespace zv {
namespace {

using bench_support::BigInstallation;
using bench_support::kBigOrders;

void BM_RemoveOldShippedWorkOrders(benchmark::State& bench) {
  BigInstallation shop("08:00:00", {" 1-05-2027", {}});
  std::string orders;
  std::string kept;
  for (int n = 1; n <= kBigOrders; ++n) {
    const bool shipped = n % 2 == 1;
    const std::string record = test_support::WorkOrderRecord(
        std::to_string(n), "Anna", shipped ? " 6-30-2026" : " 1-04-2027", " 8:00",
        shipped ? " 4" : " 13", " 1.25", shipped ? "SHIPPED" : "FINISHED");
    orders += record;
    if (!shipped) kept += record;
  }
  shop.Put(kHistoryFile, shop.History(kBigOrders));
  ZvbSession session(shop.platform);
  for (auto _ : bench) {
    bench.PauseTiming();
    shop.Put(kWorkOrderFile, orders);
    shop.Put(kArchiveFile, "");
    shop.platform.Type(keys::kEnter.text() + "Y", shop.platform.Epoch());
    bench.ResumeTiming();
    const FunctionEnd end = RunFunction(session, *FunctionForKey('S'));
    bench.PauseTiming();
    if (end != FunctionEnd::kChanged ||
        test_support::FileBytes(shop.platform, kWorkOrderFile) != kept) {
      bench.SkipWithError("the shipped work orders were not removed");
      break;
    }
    bench.ResumeTiming();
  }
}
BENCHMARK(BM_RemoveOldShippedWorkOrders)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zv
