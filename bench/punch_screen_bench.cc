// A punch as the employee sees it: the real `zentrova` (beside this binary)
// on a pseudo-terminal that the benchmark opens, its data folder on the real
// file system with 9 980 work orders and 10 000 history entries. Each
// iteration, on the main screen just after a tick of the clock: F3, the
// field emptied, the number typed a key at a time, and Enter. Timed, on the
// benchmark's side of the terminal: from the last digit written to its echo
// (a screen change without disc work: the round trip through the terminal
// and the program's own handling of a key), and from Enter written to the
// last byte of the confirmation (the header line and the list; the output
// is quiet after it until the next tick). Then, on the same folder, the bare
// reference: a 76-byte append synced, or a 760 KB file written, synced and
// renamed. Counters, medians in milliseconds: enter_ms, echo_ms, bare_ms and
// ratio = (enter - echo) / bare.
//
// The end: numbers above every other, so the file grows from 9 980 by one
// record an iteration (at most 20, ending on 10 000). Position 1: numbers
// that begin with a digit but are text ("0A1", "0A2", ...) go before every
// other.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "big_installation.h"
#include "files/history_file.h"
#include "files/work_order_file.h"
#include "platform/file_system.h"
#include "testing/file_door.h"

namespace zv {
namespace {

using bench_support::BigInstallation;
using bench_support::BareAppend;
using bench_support::BareReplace;
using bench_support::kBigOrders;
using Clock = std::chrono::steady_clock;

constexpr int kStartOrders = kBigOrders - 20;

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// zentrova on a pseudo-terminal of 80 x 25, started in `folder`.
class Terminal {
 public:
  explicit Terminal(const std::string& folder) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "zentrova";
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    if (pid_ == 0) {
      if (chdir(folder.c_str()) != 0) _exit(126);
      setenv("TERM", "xterm-256color", 1);
      setenv("ZENTROVA_SOUND", "off", 1);
      setenv("LANG", "C.UTF-8", 1);
      execl(program.c_str(), "zentrova", "/q", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Terminal() {
    kill(pid_, SIGTERM);
    Drain(200);
    int status = 0;
    waitpid(pid_, &status, 0);
    close(master_);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void Send(const std::string& bytes) {
    if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      throw std::runtime_error("the terminal took no keys");
    }
  }
  // Reads until `quiet_ms` pass without output; the time of the last read
  // that brought some (or none when nothing came).
  std::pair<bool, Clock::time_point> Drain(int quiet_ms) {
    bool any = false;
    Clock::time_point last{};
    char buf[65536];
    for (;;) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, quiet_ms) <= 0) return {any, last};
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) return {any, last};
      last = Clock::now();
      any = true;
      seen_.append(buf, static_cast<size_t>(n));
      if (seen_.size() > (1 << 20)) seen_.erase(0, seen_.size() - (1 << 16));
    }
  }
  // Waits up to `ms` for the first output; its time.
  bool FirstOutput(int ms, Clock::time_point* at) {
    char buf[65536];
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return false;
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) return false;
    *at = Clock::now();
    seen_.append(buf, static_cast<size_t>(n));
    return true;
  }
  // Output seen so far holds `text`.
  bool Seen(const std::string& text) const { return seen_.find(text) != std::string::npos; }
  void Forget() { seen_.clear(); }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  std::string seen_;
};

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}


void PunchOnTheTerminal(benchmark::State& bench, const std::function<std::string(int)>& number,
                        const std::function<Status(FileSystem&)>& bare) {
  BigInstallation shop("08:00:00", {" 1-05-2027", {}});
  shop.Put(kHistoryFile, shop.History(kBigOrders));
  shop.Put(kWorkOrderFile, shop.Orders(kStartOrders));
  const std::string folder = shop.platform.DataDir();
  std::unique_ptr<FileSystem> files = NewPosixFileSystem(folder);
  Terminal terminal(folder);
  // The start-up and who is in; a key skips the rest of its time.
  for (int i = 0; i < 100 && !terminal.Seen("CLOCKED IN"); ++i) terminal.Drain(100);
  terminal.Send(" ");
  terminal.Drain(300);

  std::vector<double> enters, echoes, bares;
  int done = 0;
  for (auto _ : bench) {
    if (done == kBigOrders - kStartOrders) {
      bench.SkipWithError("the file is full: at most 20 iterations");
      break;
    }
    ++done;
    // Just after a tick: nearly a second before the next one.
    Clock::time_point tick{};
    terminal.Drain(30);
    if (!terminal.FirstOutput(1500, &tick)) {
      bench.SkipWithError("the clock did not tick");
      break;
    }
    terminal.Drain(20);
    terminal.Send("\x1bOR");  // F3
    terminal.Drain(20);
    terminal.Send(std::string(10, '\x7f'));
    terminal.Drain(20);
    const std::string typed = number(done);
    terminal.Send(typed.substr(0, typed.size() - 1));
    terminal.Drain(20);
    const Clock::time_point key = Clock::now();
    terminal.Send(typed.substr(typed.size() - 1));
    Clock::time_point echoed{};
    if (!terminal.FirstOutput(1000, &echoed)) {
      bench.SkipWithError("no echo of the key");
      break;
    }
    terminal.Drain(20);
    terminal.Forget();
    const Clock::time_point enter = Clock::now();
    terminal.Send("\r");
    Clock::time_point confirmed{};
    if (!terminal.FirstOutput(2000, &confirmed)) {
      bench.SkipWithError("no confirmation came");
      break;
    }
    const auto [more, last] = terminal.Drain(30);
    if (more) confirmed = last;
    const double enter_to_screen = Seconds(enter, confirmed);
    bench.SetIterationTime(enter_to_screen);

    const Clock::time_point bare_start = Clock::now();
    if (!bare(*files).ok()) {
      bench.SkipWithError("the bare reference failed");
      break;
    }
    bares.push_back(Seconds(bare_start, Clock::now()));
    enters.push_back(enter_to_screen);
    echoes.push_back(Seconds(key, echoed));
  }
  if (files->Size(kWorkOrderFile) != static_cast<int64_t>((kStartOrders + done) * kWorkOrderRecordLength)) {
    bench.SkipWithError("not every punch was stored");
  }
  const double enter = Median(enters), echo = Median(echoes), reference = Median(bares);
  bench.counters["enter_ms"] = enter * 1e3;
  bench.counters["echo_ms"] = echo * 1e3;
  bench.counters["bare_ms"] = reference * 1e3;
  bench.counters["ratio"] = reference > 0 ? (enter - echo) / reference : 0;
}

void BM_PunchOnTheTerminalAtTheEnd(benchmark::State& bench) {
  PunchOnTheTerminal(bench, [](int n) { return std::to_string(100000 + n); }, BareAppend);
}
BENCHMARK(BM_PunchOnTheTerminalAtTheEnd)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

void BM_PunchOnTheTerminalAtPositionOne(benchmark::State& bench) {
  PunchOnTheTerminal(bench, [](int n) { return "0A" + std::to_string(n); }, BareReplace);
}
BENCHMARK(BM_PunchOnTheTerminalAtPositionOne)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

}  // namespace
}  // namespace zv
