// zentrova-office's HTTP server: a fixed set of routes over one data folder,
// behind the office password. Nothing it answers comes from a path the
// request names: the pages are drawn from the data files, the style sheet
// and the script are built in.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "office/office_data.h"
#include "platform/folder_watch.h"
#include "platform/status.h"

namespace httplib {
class Server;
}

namespace zv::office {

struct ServerOptions {
  std::string folder = ".";
  std::string host = "127.0.0.1";
  int port = 8470;  // 0: any free port (tests)
  std::string cert_file, key_file;  // both given: HTTPS
  // A wrong password's answer waits this long; each failure in a row from
  // the same client doubles the time before it may try again.
  std::chrono::milliseconds wrong_password_delay{1000};
  std::chrono::minutes session_lifetime{12 * 60};
};

class OfficeServer {
 public:
  // `password_hash` as office.pw holds it; `clock` gives the shop's time.
  OfficeServer(ServerOptions options, std::string password_hash, std::function<Moment()> clock);
  ~OfficeServer();

  // Binds the address; `*port` gets the port (the free one chosen for 0).
  Status Bind(int* port);
  // Serves until Stop (from another thread or a signal's thread).
  void Run();
  void Stop();

  // Answers to the folder's changes seen so far (for the event stream).
  uint64_t changes() const { return changes_.load(); }

 private:
  struct Client {
    int failures = 0;
    std::chrono::steady_clock::time_point next_try{};
  };
  void Routes();
  void Watch();
  bool SignedIn(const std::string& cookie_header);
  std::string NewSession();

  ServerOptions options_;
  std::string password_hash_;
  std::function<Moment()> clock_;
  OfficeData data_;
  std::unique_ptr<httplib::Server> server_;
  FolderWatch watch_;
  std::thread watcher_;
  std::atomic<bool> stopping_{false};
  std::atomic<uint64_t> changes_{0};
  std::mutex mutex_;  // sessions_, clients_, and the change wait
  std::condition_variable changed_;
  std::map<std::string, std::chrono::steady_clock::time_point> sessions_;
  std::map<std::string, Client> clients_;
  std::mutex hash_mutex_;  // one password check at a time (each takes 16 MiB)
};

}  // namespace zv::office
