#include "platform/terminal/system.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/directory_lock.h"
#include "platform/local_clock.h"
#include "platform/posix_util.h"

namespace zv {

namespace {

// A printer that is not there is not ready, whatever the path says.
std::string ReasonOf(int err) {
  return err == ENOENT || err == ENOTDIR ? "Not ready" : DosErrorText(err);
}

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

using SteadyClock = std::chrono::steady_clock;

// The printer must never hold the clock still: a device or file gets this
// long for a whole job, a printer command this long to take the bytes and
// end.
constexpr auto kPrinterDeadline = std::chrono::seconds(3);
constexpr auto kPrinterCommandDeadline = std::chrono::seconds(5);

int MsUntil(SteadyClock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
  return left.count() <= 0 ? 0 : static_cast<int>(std::min<int64_t>(left.count() + 1, 60'000));
}

// While it lives, a write to a pipe whose reader is gone fails with EPIPE
// instead of killing us; the SIGPIPE it raises in this thread is taken
// back unless one was pending already.
class SigpipeHeld {
 public:
  SigpipeHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
  }
  ~SigpipeHeld() {
    if (!was_pending_) {
      timespec none{};
      while (sigtimedwait(&pipe_, nullptr, &none) == SIGPIPE) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  SigpipeHeld(const SigpipeHeld&) = delete;
  SigpipeHeld& operator=(const SigpipeHeld&) = delete;

 private:
  sigset_t pipe_, old_;
  bool was_pending_ = false;
};

// All of `bytes` to the non-blocking `fd` by `deadline`. False with errno
// set when not (ETIMEDOUT: the deadline passed first); `*done` is what was
// written either way.
bool WriteByDeadline(int fd, std::string_view bytes, SteadyClock::time_point deadline,
                     size_t* done_out) {
  size_t dummy = 0;
  size_t& done = done_out != nullptr ? *done_out : dummy;
  done = 0;
  bool said_ready = false;  // poll said there was room
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      said_ready = false;
      continue;
    }
    if (n == 0) {
      errno = ENOSPC;  // a device that takes nothing is full
      return false;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    int ms = MsUntil(deadline);
    if (ms == 0) {
      errno = ETIMEDOUT;
      return false;
    }
    // A driver without a poll of its own always says there is room: do not
    // spin on it.
    if (said_ready) ms = std::min(ms, 20);
    pollfd p{fd, POLLOUT, 0};
    int ready = poll(said_ready ? nullptr : &p, said_ready ? 0 : 1, ms);
    if (ready < 0 && errno != EINTR) return false;
    said_ready = ready > 0;
  }
  return true;
}

// Waits for `pid` to end, up to `deadline`. False when it has not.
bool WaitByDeadline(pid_t pid, SteadyClock::time_point deadline, int* status) {
  int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  bool ended = false;
  for (;;) {
    pid_t r = waitpid(pid, status, WNOHANG);
    if (r == pid || (r < 0 && errno != EINTR)) {
      ended = r == pid;
      break;
    }
    int ms = MsUntil(deadline);
    if (ms == 0) break;
    if (pidfd >= 0) {
      pollfd p{pidfd, POLLIN, 0};
      poll(&p, 1, ms);
    } else {  // a kernel without pidfd: look again now and then
      poll(nullptr, 0, std::min(ms, 20));
    }
  }
  if (pidfd >= 0) ::close(pidfd);
  return ended;
}

bool PipeToCommand(const std::string& command, const std::string& bytes) {
  const auto deadline = SteadyClock::now() + kPrinterCommandDeadline;
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return false;
  pid_t pid = fork();
  if (pid < 0) {
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    return false;
  }
  if (pid == 0) {
    // A group of its own, so that what it starts goes when it is killed.
    setpgid(0, 0);
    ResetSignalsForChild();
    ::dup2(pipe_fds[0], STDIN_FILENO);
    int null_fd = ::open("/dev/null", O_WRONLY);
    if (null_fd >= 0) {  // what it says would land on our screen
      ::dup2(null_fd, STDOUT_FILENO);
      ::dup2(null_fd, STDERR_FILENO);
    }
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  setpgid(pid, pid);  // the same, in case we get there first
  ::close(pipe_fds[0]);
  fcntl(pipe_fds[1], F_SETFL, O_NONBLOCK);
  bool written;
  {
    // A command that ends before it has read everything is a failure, not
    // the end of us.
    SigpipeHeld held;
    written = WriteByDeadline(pipe_fds[1], bytes, deadline, nullptr);
  }
  ::close(pipe_fds[1]);
  int status = 0;
  bool ended = written && WaitByDeadline(pid, deadline, &status);
  if (!ended) {
    // Still at it after its time, or it did not take the bytes: the
    // command and all it started go. Unreaped, its pid (the group's) cannot
    // have been given to another process.
    ::kill(-pid, SIGKILL);
    WaitFor(pid);
    return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

void ResetSignalsForChild() {
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGWINCH, SIGPIPE, SIGXFSZ}) {
    std::signal(sig, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

std::string FindProgram(const std::string& program_dir, const std::string& name) {
  if (name.empty()) return "";
  if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : "";
  std::string here = program_dir + "/" + name;
  if (IsExecutableFile(here)) return here;
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  return "";
}

bool RunProgram(const std::string& path, const std::vector<std::string>& argv, int lend_fd) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  // The environment, with the lent lock named only to the program it is
  // lent to (a name inherited from elsewhere is dropped).
  const std::string lent_prefix = std::string(kLentLockVariable) + "=";
  const std::string lent = lent_prefix + std::to_string(lend_fd);
  std::vector<char*> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::string_view(*e).rfind(lent_prefix, 0) != 0) env.push_back(*e);
  }
  if (lend_fd >= 0) env.push_back(const_cast<char*>(lent.c_str()));
  env.push_back(nullptr);

  // Ctrl+C typed for the other program goes to the whole foreground group;
  // it is not meant for us (system() does the same).
  struct sigaction ignore {}, old_int {}, old_quit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);

  // The child tells through this pipe why its exec failed; an exec that
  // works closes it (close-on-exec) with nothing said.
  int report[2];
  bool started = false;
  if (pipe2(report, O_CLOEXEC) == 0) {
    pid_t pid = fork();
    if (pid == 0) {
      ::close(report[0]);
      ResetSignalsForChild();
      // The lock's descriptor is close-on-exec everywhere else.
      if (lend_fd < 0 || ::fcntl(lend_fd, F_SETFD, 0) == 0) {
        execve(path.c_str(), args.data(), env.data());
      }
      int err = errno;
      ssize_t ignored = ::write(report[1], &err, sizeof err);
      (void)ignored;
      _exit(127);
    }
    ::close(report[1]);
    if (pid > 0) {
      int err = 0;
      ssize_t n;
      do {
        n = ::read(report[0], &err, sizeof err);
      } while (n < 0 && errno == EINTR);
      started = n == 0;
      WaitFor(pid);
    }
    ::close(report[0]);
  }
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  return started;
}

bool SendToPrinter(const std::string& target, const std::string& bytes, std::string* error,
                   size_t* taken) {
  if (taken != nullptr) *taken = 0;
  auto fail = [&](const std::string& reason) {
    if (error != nullptr) *error = reason;
    return false;
  };
  if (target.empty()) return fail("Not ready");
  if (target[0] == '|') {
    // The operator's own printer command, run as configured. What a
    // command that failed did with the bytes is not known: none count.
    if (!PipeToCommand(target.substr(1), bytes)) return fail("Not ready");
    if (taken != nullptr) *taken = bytes.size();
    return true;
  }
  // A device is opened as it is; only a plain file is made when missing.
  // Nothing waits on it: a FIFO that nobody reads (ENXIO) or a printer that
  // is busy or off is not ready.
  const auto deadline = SteadyClock::now() + kPrinterDeadline;
  int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (target.rfind("/dev/", 0) != 0) flags |= O_CREAT;
  int fd = ::open(target.c_str(), flags, 0644);
  if (fd < 0) return fail(ReasonOf(errno));
  bool ok;
  size_t done = 0;
  {
    SigpipeHeld held;  // a FIFO's reader that goes away
    ok = WriteByDeadline(fd, bytes, deadline, &done);
  }
  int err = errno;
  struct stat st {};
  const bool plain_file = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok && plain_file && ::fdatasync(fd) != 0) {
    ok = false;
    err = errno;
    done = 0;  // not known to be on the disc
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (taken != nullptr) *taken = done;
  return ok ? true : fail(ReasonOf(err));
}

namespace {

// The program a printer command starts, when the command begins with a
// plain name; "" when the shell itself takes the first word (an
// assignment, a builtin, a quote or anything else).
std::string CommandProgram(const std::string& command) {
  size_t start = command.find_first_not_of(" \t");
  if (start == std::string::npos) return "";
  size_t end = command.find_first_of(" \t", start);
  std::string word = command.substr(start, end == std::string::npos ? end : end - start);
  for (char c : word) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-' ||
                       c == '+' || c == '/';
    if (!plain) return "";
  }
  static constexpr const char* kShellWords[] = {"exec", "command", "eval", "cd", "set",
                                                "export", "if", "for", "while", "case",
                                                "until", "."};
  for (const char* w : kShellWords) {
    if (word == w) return "";
  }
  return word;
}

}  // namespace

Status CheckPrinterTarget(const std::string& target) {
  if (target.empty()) return Status::Error("no printer is named");
  if (target[0] == '|') {
    const std::string program = CommandProgram(target.substr(1));
    if (!program.empty() && FindProgram("/nonexistent", program).empty()) {
      return Status::Error("Bad command or file name");
    }
    return Status::OK();
  }
  const bool device = target.rfind("/dev/", 0) == 0;
  int fd = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd >= 0) {
    ::close(fd);
    return Status::OK();
  }
  const int err = errno;
  if (err == ENOENT && !device) {
    // Not there yet is fine, where the folder is there to make it in.
    std::filesystem::path parent = std::filesystem::path(target).parent_path();
    if (parent.empty()) parent = ".";
    struct stat st {};
    if (::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      return Status::Error("its folder does not exist");
    }
    if (::access(parent.c_str(), W_OK) != 0) return Status::Error("Access denied");
    return Status::OK();
  }
  if (err == ENOENT || err == ENODEV || err == ENXIO) {
    // ENXIO: a FIFO that nobody reads, or a device without its printer.
    struct stat st {};
    const bool fifo = ::stat(target.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    return Status::Error(fifo ? "nobody reads it" : "no such device");
  }
  if (err == ENOTDIR) return Status::Error("its folder does not exist");
  return Status::Error(DosErrorText(err));
}

std::string DriveFolderFor(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  std::string variable = std::string("ZENTROVA_DRIVE_") + letter;
  const char* configured = std::getenv(variable.c_str());
  std::string folder;
  bool ours = false;
  if (configured != nullptr && *configured != '\0') {
    folder = configured;  // a mounted stick: there or not, it is not ours to make
  } else {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg != nullptr && xdg[0] == '/') {
      base = xdg;
    } else {
      const char* home = std::getenv("HOME");
      if (home == nullptr || *home == '\0') {
        const passwd* pw = getpwuid(getuid());
        home = pw != nullptr ? pw->pw_dir : "/tmp";
      }
      base = std::string(home) + "/.local/share";
    }
    folder = base + "/zentrova/drive-" + letter;
    ours = true;
  }
  if (folder[0] != '/') {
    std::error_code ec;
    std::string cwd = std::filesystem::current_path(ec).string();
    folder = (ec ? std::string(".") : cwd) + "/" + folder;
  }
  if (ours) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
  }
  return folder;
}

ClockReading ReadSystemClock() { return LocalClockNow(); }

int64_t AvailableMemory() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key, unit;
  int64_t value = 0;
  while (meminfo >> key >> value) {
    std::getline(meminfo, unit);
    if (key == "MemAvailable:") return value * 1024;
  }
  long pages = sysconf(_SC_AVPHYS_PAGES);
  long page_size = sysconf(_SC_PAGESIZE);
  return pages > 0 && page_size > 0 ? static_cast<int64_t>(pages) * page_size : 0;
}

}  // namespace zv
