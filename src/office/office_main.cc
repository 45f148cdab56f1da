// zentrova-office: the read-only view of one data folder in a web browser.
//   zentrova-office [--folder DIR] [--listen ADDR[:PORT]] [--cert FILE --key FILE]
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "files/office_password.h"
#include "office/office_server.h"
#include "platform/heap.h"
#include "platform/local_clock.h"
#include "platform/process.h"

namespace {

constexpr const char kUsage[] =
    "Usage: zentrova-office [--folder DIR] [--listen ADDR[:PORT]] [--cert FILE --key FILE]\n";

// "192.168.1.5", "0.0.0.0:8470", "[::1]:8470", "::1", ":8470", "127.0.0.1:0".
bool ParseListen(const std::string& value, std::string* host, int* port) {
  // The outputs are written only for the parts that the value names, so the caller's defaults
  // stand for the rest: ":8470" gives port 8470 and leaves the host as it was.
  std::string h = value, digits;
  if (!value.empty() && value[0] == '[') {
    const size_t close = value.find(']');
    if (close == std::string::npos) return false;
    h = value.substr(1, close - 1);
    if (close + 1 < value.size()) {
      if (value[close + 1] != ':') return false;
      digits = value.substr(close + 2);
      if (digits.empty()) return false;
    }
  } else if (std::count(value.begin(), value.end(), ':') == 1) {
    // Exactly one colon parts host from port. An address with more colons and no brackets, such as
    // ::1, is taken whole as the host, so IPv6 needs brackets to carry a port.
    h = value.substr(0, value.find(':'));
    digits = value.substr(value.find(':') + 1);
    if (digits.empty()) return false;
  }
  if (!digits.empty()) {
    // Five digits at most keep std::stoi within an int: 99999 still converts and then fails the
    // range check below.
    if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    *port = std::stoi(digits);  // 0: a free port, told on standard output
    if (*port > 65535) return false;
  }
  if (!h.empty()) *host = h;
  return true;
}

zv::office::Moment Now() {
  const zv::ClockReading r = zv::LocalClockNow();
  return {r.year, r.month, r.day, r.hour, r.minute};
}

}  // namespace

int main(int argc, char** argv) {
  zv::IgnoreFileSizeSignal();
  zv::KeepHeapSmall();
  zv::office::ServerOptions options;
  std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // This comes before the name is looked at, since all options but help take a value: an unknown
    // option in last place is told that it needs one.
    if (i + 1 >= args.size()) {
      std::fprintf(stderr, "zentrova-office: %s needs a value\n%s", a.c_str(), kUsage);
      return 2;
    }
    const std::string& v = args[++i];
    if (a == "--folder") {
      options.folder = v;
    } else if (a == "--listen") {
      if (!ParseListen(v, &options.host, &options.port)) {
        std::fprintf(stderr, "zentrova-office: %s is no ADDR[:PORT]\n", v.c_str());
        return 2;
      }
    } else if (a == "--cert") {
      options.cert_file = v;
    } else if (a == "--key") {
      options.key_file = v;
    } else {
      std::fprintf(stderr, "zentrova-office: unknown option %s\n%s", a.c_str(), kUsage);
      return 2;
    }
  }
  // Read once, before anything listens. The server keeps this hash for its whole run, so a
  // password set later counts after a restart.
  std::string hash;
  const zv::Status read = zv::ReadOfficePasswordHash(options.folder, &hash);
  if (read.Is(zv::StatusCode::kNotFound)) {
    std::fprintf(stderr,
                 "zentrova-office: the office view is not set up in %s: no office password.\n"
                 "Set one there with: ZVb.exe set --office-password\n",
                 options.folder.c_str());
    return 1;
  }
  if (!read.ok()) {
    std::fprintf(stderr, "zentrova-office: %s\n", read.message().c_str());
    return 1;
  }

  // The signals are taken by a thread of their own, which stops the server.
  sigset_t signals;
  // Blocked before the server's threads start, because threads inherit the mask: a signal
  // delivered to an unblocked thread would end the process instead of reaching sigwait.
  sigemptyset(&signals);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&signals, sig);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // A browser that hangs up in the middle of an answer then makes the write fail instead of
  // killing the process.
  signal(SIGPIPE, SIG_IGN);

  zv::office::OfficeServer server(options, hash, Now);
  int port = 0;
  const zv::Status bound = server.Bind(&port);
  if (!bound.ok()) {
    std::fprintf(stderr, "zentrova-office: %s\n", bound.message().c_str());
    return 1;
  }
  std::printf("zentrova-office: %s on %s://%s:%d/\n", options.folder.c_str(),
              options.cert_file.empty() ? "http" : "https", options.host.c_str(), port);
  // In a pipe or file the line would stay buffered while Run blocks, and a caller waiting to read
  // the port would not get it.
  std::fflush(stdout);
  std::thread stopper([&] {
    int sig = 0;
    sigwait(&signals, &sig);
    server.Stop();
  });
  stopper.detach();
  server.Run();
  return 0;
}
