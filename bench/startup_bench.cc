// Start-up of a full installation with option Q: 10 000 work orders (three of
// them left open overnight), a history of 10 500 entries above its limit of
// 10 000 (so it is cut to 9 000), a new day with booked time to file and two
// employees still clocked in from the day before. Runs the real StartUp on
// the fake platform over a temporary folder on the real file system (every
// write synced); the fake's pauses cost no time, so what is measured is the
// work, without the six seconds of deliberate pauses. The files are put back
// between iterations with the timer stopped.
#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <string>

#include "console/program_state.h"
#include "files/history_file.h"
#include "files/settings_file.h"
#include "files/text.h"
#include "files/work_order_file.h"
#include "platform/fake_platform.h"
#include "shell/start_up.h"

namespace zv {
namespace {

constexpr int kStartOrders = 10000;
constexpr int kStartHistory = 10500;
constexpr int kOvernight[] = {1200, 5600, 9900};

std::string StartOrder(int n) {
  const bool open = n == kOvernight[0] || n == kOvernight[1] || n == kOvernight[2];
  WorkOrder order;
  order.woNumber = Pad(std::to_string(n), 10);
  order.woEmployee = Pad("Anna", 10);
  order.woDate = " 1-04-2027";
  order.woTime = " 8:00";
  order.woColour = Pad(open ? " 7" : " 13", 6);
  order.woTotal = Pad(" 1.25", 10);
  order.woComment = Pad(open ? kOpenMarker : "FINISHED", 23);
  return order.Record();
}

class Installation {
 public:
  Installation() : platform(2027, 1, 5, "07:30:00") {
    std::map<int, std::string> names = {{1, "Anna"}, {2, "Bruno"}, {3, "Carla"}};
    CreateSettingsFile(platform.Files(), "BENCH", names, "Bench Works");
    SettingsFile settings(platform.Files());
    settings.Write(kLastStartDateRecord, "01-04-2027");
    settings.Write(kHistoryLimitRecord, "10000");
    for (int e = 1; e <= 3; ++e) settings.Write(EmpRecord(e, kEmpDayTime), " 6.50");
    for (int e = 1; e <= 2; ++e) {
      settings.Write(EmpRecord(e, kEmpInTime), "08:00:00");
      settings.Write(EmpRecord(e, kEmpInDate), "01-04-2027");
    }
    platform.Files().ReadAll(kSettingsFile, &settings_);
    for (int n = 1; n <= kStartOrders; ++n) orders_ += StartOrder(n);
    for (int n = 1; n <= kStartHistory; ++n) history_ += StartOrder(n % kStartOrders + 1);
  }

  // The files as the day before left them, and the clock at 07:30.
  void Restore() {
    Write(kSettingsFile, settings_);
    Write(kWorkOrderFile, orders_);
    Write(kHistoryFile, history_);
    platform.SetEpoch(platform.At("07:30:00"));
    platform.printed.clear();
    platform.tones.clear();
  }

  FakePlatform platform;

 private:
  void Write(const char* name, const std::string& data) {
    std::ofstream(platform.DataPath(name), std::ios::binary | std::ios::trunc) << data;
  }
  std::string settings_, orders_, history_;
};

void BM_StartUpQuick(benchmark::State& bench) {
  Installation shop;
  for (auto _ : bench) {
    bench.PauseTiming();
    shop.Restore();
    State state(shop.platform);
    bench.ResumeTiming();
    StartUp(state, "q");
    bench.PauseTiming();
    if (CountHistory(shop.platform.Files()) != 9000 + 3) {
      bench.SkipWithError("the history was not shortened");
    }
    if (state.WorkOrderCount != kStartOrders) bench.SkipWithError("wrong work-order count");
    bench.ResumeTiming();
  }
}
BENCHMARK(BM_StartUpQuick)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zv
