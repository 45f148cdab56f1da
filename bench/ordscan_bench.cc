// ORDSCAN on a full file: 10 000 work orders (and, for F10 alone, 100 000)
// and 10 000 history entries on the disc (a temporary folder on the real
// file system, every write synced), the real program code on the fake
// platform, whose scripted keys cost no waiting. One session per iteration:
// the password, F10 on the first work order (all of them copied to
// "temp-w-o"), and "y" at the final question (the work-order file replaced
// through a synced copy). The two halves are timed apart: up to the final
// question, and the replacement.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "big_installation.h"
#include "console/console.h"
#include "files/history_file.h"
#include "files/work_order_file.h"
#include "ordscan/ordscan.h"
#include "platform/keys.h"

namespace zv {
namespace {

using bench_support::BigInstallation;
using bench_support::kBigOrders;
using Clock = std::chrono::steady_clock;

class Scan : public BigInstallation {
 public:
  explicit Scan(int count) : BigInstallation("17:00:00", {" 1-05-2027", {}}), orders_(Orders(count)) {
    Put(kHistoryFile, History(kBigOrders));
    Restore();
  }

  // The work-order file as it was, no "temp-w-o".
  void Restore() {
    Put(kWorkOrderFile, orders_);
    std::filesystem::remove(platform.DataPath(kOrdscanFile));
  }

  // One session; the seconds up to the final question and from there on.
  bool Session(double* to_question, double* replacing) {
    const double t = platform.Epoch();
    platform.Type(std::string("BENCH") + keys::kEnter.text(), t + 1);
    platform.Press(keys::F(10), t + 2);
    Clock::time_point asked;
    platform.CallAt(t + 3, [&asked] { asked = Clock::now(); });
    platform.Press("y", t + 4);
    Console console(platform);
    const Clock::time_point start = Clock::now();
    const int end = OrdscanMain(console, "");
    const Clock::time_point done = Clock::now();
    *to_question = std::chrono::duration<double>(asked - start).count();
    *replacing = std::chrono::duration<double>(done - asked).count();
    return end == kOrdscanDone && platform.Screen().RowTrimmed(13) == "All finished!  Bye!" &&
           platform.Files().Size(kWorkOrderFile) == static_cast<int64_t>(orders_.size());
  }

 private:
  std::string orders_;
};

template <bool kReplacement>
void RunSessions(benchmark::State& bench) {
  Scan scan(static_cast<int>(bench.range(0)));
  for (auto _ : bench) {
    double to_question = 0, replacing = 0;
    if (!scan.Session(&to_question, &replacing)) {
      bench.SkipWithError("the session did not end with the file replaced");
      break;
    }
    bench.SetIterationTime(kReplacement ? replacing : to_question);
    scan.Restore();
  }
}

// Password, F10 on the first of 10 000 (and of 100 000), every record
// copied, the last one and the statistics shown, "temp-w-o" written, up to
// the final question.
void BM_OrdscanF10ToFinalQuestion(benchmark::State& bench) { RunSessions<false>(bench); }
BENCHMARK(BM_OrdscanF10ToFinalQuestion)
    ->Arg(kBigOrders)
    ->Arg(10 * kBigOrders)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// "y": temp-w-o checked, the work-order file checked and replaced.
void BM_OrdscanReplaceWorkOrderFile(benchmark::State& bench) { RunSessions<true>(bench); }
BENCHMARK(BM_OrdscanReplaceWorkOrderFile)->Arg(kBigOrders)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
}  // namespace zv
