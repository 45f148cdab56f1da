#include "platform/terminal/terminal_platform.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "platform/cp437.h"
#include "platform/directory_lock.h"
#include "platform/process.h"
#include "platform/terminal/system.h"

namespace zv {

namespace {

// What the signal handlers share with the platform. There is one terminal,
// so there is one set. The handlers run on the main thread only (the sound
// thread blocks every signal), and the main thread alone reads the flags;
// lock-free atomics are safe in a handler all the same, and keep them so
// should a handler ever run elsewhere.
std::atomic<int> g_termination_signal{0};
std::atomic<int> g_resized{0};
std::atomic<int> g_stop_requested{0};
static_assert(std::atomic<int>::is_always_lock_free);
int g_wake_pipe[2] = {-1, -1};
// For a crash: the terminal's modes before we took it, and the bytes that
// undo what ncurses set up, ready to be written without ncurses' help.
termios g_shell_modes;
bool g_have_shell_modes = false;
char g_restore[256];
size_t g_restore_length = 0;

constexpr int kTerminationSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};

void Wake() {
  if (g_wake_pipe[1] >= 0) {
    ssize_t ignored = ::write(g_wake_pipe[1], "!", 1);
    (void)ignored;
  }
}

void OnTermination(int sig) {
  int saved = errno;
  g_termination_signal = sig;
  Wake();
  errno = saved;
}

void OnResize(int) {
  int saved = errno;
  g_resized = 1;
  Wake();
  errno = saved;
}

// SIGTSTP (only `kill` sends it: the terminal is raw) stops the program
// between two passes, with the terminal handed back (below). A handler of
// our own also keeps ncurses from installing its own, which it would take
// off and put back around every screen update: two system calls a second.
void OnStop(int) {
  int saved = errno;
  g_stop_requested = 1;
  Wake();
  errno = saved;
}

void OnCrash(int sig) {
  if (g_have_shell_modes) tcsetattr(STDIN_FILENO, TCSANOW, &g_shell_modes);
  ssize_t ignored = ::write(STDOUT_FILENO, g_restore, g_restore_length);
  (void)ignored;
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void SetHandler(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // A write to the terminal or a file goes on after the handler; the poll
  // for input is never restarted (and the wake pipe ends it anyway), so a
  // signal still ends a wait at once.
  action.sa_flags = SA_RESTART;
  sigaction(sig, &action, nullptr);
}

// How long the look of a wait's poll stands for a look at the terminal.
constexpr double kFreshLookSeconds = 0.002;

double MonotonicSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

}  // namespace

TerminalPlatform::TerminalPlatform() {
  std::setlocale(LC_ALL, "");
  // Numbers in the data files are written with a decimal point whatever
  // the user's language; the glyphs need UTF-8 whatever the locale says.
  std::setlocale(LC_NUMERIC, "C");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");

  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    throw std::runtime_error("Zentrova must run in a terminal");
  }
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  program_dir_ = ec ? "." : exe.parent_path().string();

  termios shell_modes{};
  bool have_shell_modes = tcgetattr(STDIN_FILENO, &shell_modes) == 0;
  if (pipe2(g_wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe failed");
  g_termination_signal = 0;
  g_resized = 0;
  g_stop_requested = 0;
  // Installed before ncurses starts, so that it leaves them to us.
  for (int sig : kTerminationSignals) SetHandler(sig, OnTermination);
  SetHandler(SIGWINCH, OnResize);
  SetHandler(SIGTSTP, OnStop);
  std::signal(SIGPIPE, SIG_IGN);  // a printer command that ends early
  IgnoreFileSizeSignal();

  screen_ = std::make_unique<TerminalScreen>(STDIN_FILENO, STDOUT_FILENO);

  g_shell_modes = shell_modes;
  g_have_shell_modes = have_shell_modes;
  const std::string& restore = screen_->RestoreSequence();
  g_restore_length = std::min(restore.size(), sizeof g_restore);
  std::memcpy(g_restore, restore.data(), g_restore_length);
  for (int sig : kCrashSignals) SetHandler(sig, OnCrash);

  files_ = NewPosixFileSystem(".");
  sound_ = std::make_unique<SoundPlayer>(std::getenv("ZENTROVA_SOUND"),
                                         std::getenv("ZENTROVA_SOUND_LOG"),
                                         [this] { screen_->Bell(); });
}

TerminalPlatform::~TerminalPlatform() { Close(false); }

void TerminalPlatform::Close(bool leave_text) {
  if (closed_) return;
  closed_ = true;
  sound_.reset();
  screen_->Release();
  for (int sig : kCrashSignals) std::signal(sig, SIG_DFL);
  for (int sig : kTerminationSignals) std::signal(sig, SIG_DFL);
  std::signal(SIGWINCH, SIG_DFL);
  std::signal(SIGTSTP, SIG_DFL);
  for (int& fd : g_wake_pipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  if (leave_text) WriteScreenText(true);
}

void TerminalPlatform::WriteScreenText(bool left_behind) {
  // The empty lines the program ended before the cursor belong to what it
  // wrote; the blank rest of the screen does not.
  int last = grid_.Row() - 1;
  for (int r = 1; r <= ScreenGrid::kRows; ++r) {
    if (!grid_.RowTrimmed(r).empty()) last = std::max(last, r);
  }
  std::string text;
  if (left_behind) text = screen_->OwnColours() + screen_->ClearSequence();
  for (int r = 1; r <= last; ++r) {
    const std::string row = grid_.RowTrimmed(r);
    if (!left_behind) {
      text += Cp437ToUtf8(row) + "\n";
      continue;
    }
    // Each run of cells in its colours, up to the row's last character;
    // the line itself ends in the terminal's own colours.
    const Cell* run = nullptr;
    for (int c = 1; c <= static_cast<int>(row.size()); ++c) {
      const Cell& cell = grid_.At(r, c);
      if (run == nullptr || cell.fg != run->fg || cell.bg != run->bg) {
        text += screen_->ColoursOf(cell);
        run = &cell;
      }
      text += Cp437ToUtf8(std::string(1, static_cast<char>(cell.ch)));
    }
    if (run != nullptr && !(run->fg == 7 && run->bg == 0)) text += screen_->OwnColours();
    text += "\n";
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void TerminalPlatform::Present() {
  EndCue();
  if (!closed_) screen_->Present(grid_);
}

void TerminalPlatform::HandleSignals() {
  if (closed_) return;
  if (g_stop_requested.exchange(0) != 0) {
    screen_->Suspend();
    std::raise(SIGSTOP);
    // Continued: the terminal may have been used meanwhile.
    screen_->Resume();
    screen_->Present(grid_);
  }
  if (g_resized.exchange(0) != 0) {
    screen_->Resize();
    screen_->Present(grid_);
  }
  if (termination_thrown_) return;
  int sig = g_termination_signal.load();
  if (sig == 0 && input_closed_) sig = SIGHUP;  // the terminal went away
  if (sig != 0) {
    termination_thrown_ = true;
    throw TerminationRequest{sig};
  }
}

void TerminalPlatform::ReadInput(int timeout_ms) {
  if (closed_) return;
  pollfd fds[2];
  int count = 0;
  fds[count++] = {g_wake_pipe[0], POLLIN, 0};
  if (!input_closed_) fds[count++] = {STDIN_FILENO, POLLIN, 0};
  if (poll(fds, static_cast<nfds_t>(count), timeout_ms) <= 0) return;
  if (fds[0].revents & POLLIN) {
    char drain[64];
    while (::read(g_wake_pipe[0], drain, sizeof drain) > 0) {
    }
  }
  if (count < 2 || fds[1].revents == 0) return;
  if (fds[1].revents & POLLIN) {
    char buf[4096];
    ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n > 0) {
      decoder_.Feed(std::string_view(buf, static_cast<size_t>(n)));
      if (decoder_.Waiting()) held_since_ = MonotonicSeconds();
      return;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  }
  input_closed_ = true;  // end of file, hang-up or an error
}

int TerminalPlatform::EscapeMsLeft() {
  if (!decoder_.Waiting()) return -1;
  double now = MonotonicSeconds();
  double waited = now - held_since_;
  if (waited < 0) {  // a faked clock moved back: start the time-out again
    held_since_ = now;
    waited = 0;
  }
  double left = kEscapeTimeoutMs - waited * 1000;
  return left <= 0 ? 0 : static_cast<int>(std::ceil(left));
}

void TerminalPlatform::ExpireEscapeIfDue() {
  if (EscapeMsLeft() == 0) decoder_.Expire();
}

void TerminalPlatform::TakeInput() {
  HandleSignals();
  const double looked_at = std::exchange(looked_at_, -1);
  if (looked_at < 0 || MonotonicSeconds() - looked_at > kFreshLookSeconds) {
    ReadInput(0);
    HandleSignals();
  }
  ExpireEscapeIfDue();
}

Key TerminalPlatform::PollKey() {
  EndCue();
  TakeInput();
  Key key;
  decoder_.Next(&key);
  return key;
}

bool TerminalPlatform::KeyWaiting() {
  EndCue();
  TakeInput();
  return decoder_.HasKey();
}

void TerminalPlatform::WaitForInput(double seconds) {
  EndCue();
  Present();
  // No look without waiting first: the poll below returns at once when
  // input or a signal is already there.
  HandleSignals();
  ExpireEscapeIfDue();
  if (decoder_.HasKey()) return;
  // Wake at the next whole second at the latest (a moment after it, so the
  // clock has turned), so that the clock on the screen, and a clock that
  // was set, are read again.
  double now = Now().epoch;
  double to_next_second = 1.0 - (now - std::floor(now)) + 0.002;
  double wait = std::clamp(std::min(seconds, to_next_second), 0.0, 1.1);
  int ms = static_cast<int>(std::ceil(wait * 1000));
  int escape = EscapeMsLeft();
  if (escape >= 0) ms = std::min(ms, escape);
  ReadInput(ms);
  looked_at_ = MonotonicSeconds();
  HandleSignals();
  ExpireEscapeIfDue();
  // The start of a sequence came: its rest, or the time-out that makes it a
  // lone Esc, is only a few milliseconds away.
  for (int i = 0; i < 3 && !decoder_.HasKey() && decoder_.Waiting(); ++i) {
    ReadInput(std::max(EscapeMsLeft(), 0));
    HandleSignals();
    ExpireEscapeIfDue();
  }
}

ClockReading TerminalPlatform::Now() {
  EndCue();
  return ReadSystemClock();
}

void TerminalPlatform::Tone(int hz, int ticks) {
  if (sound_) sound_->Tone(hz, ticks);
}

void TerminalPlatform::Bell() {
  if (sound_) sound_->Bell();
}

namespace {

std::string PrinterTarget() {
  const char* configured = std::getenv("ZENTROVA_PRINTER");
  return configured != nullptr && *configured != '\0' ? configured : "LPT1.txt";
}

}  // namespace

bool TerminalPlatform::Print(const std::string& bytes, std::string* error, size_t* taken) {
  EndCue();
  return SendToPrinter(PrinterTarget(), bytes, error, taken);
}

Status TerminalPlatform::CheckPrinter(std::string* target) {
  EndCue();
  const std::string printer = PrinterTarget();
  if (target != nullptr) *target = printer;
  return CheckPrinterTarget(printer);
}

bool TerminalPlatform::RunAndWait(const std::string& path, const std::vector<std::string>& argv,
                                  Handover handover, int lend_fd) {
  screen_->Suspend();
  WriteScreenText(handover == Handover::kScreenAsIs);
  bool started = RunProgram(path, argv, lend_fd);
  screen_->Resume();
  screen_->Present(grid_);
  return started;
}

bool TerminalPlatform::Run(const std::string& program, const std::vector<std::string>& args,
                           FolderLock lock) {
  EndCue();
  std::string path = FindProgram(program_dir_, program);
  if (path.empty()) return false;
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  // The data folder is the working directory, where main() took the lock.
  const int lend_fd = lock == FolderLock::kLend ? LendableLockDescriptor(".") : -1;
  // As a DOS program started: the screen stays as drawn ("Please wait ...")
  // until the program draws its own, and nothing the terminal showed before
  // Zentrova is mixed into it.
  return RunAndWait(path, argv, Handover::kScreenAsIs, lend_fd);
}

void TerminalPlatform::RunShell() {
  EndCue();
  const char* shell = std::getenv("SHELL");
  std::string path = shell != nullptr && *shell != '\0' ? FindProgram(program_dir_, shell) : "";
  if (path.empty()) path = "/bin/sh";
  // The terminal's own screen is the one the shell gets; the line that
  // tells how to come back is written there.
  RunAndWait(path, {path}, Handover::kPlainText, -1);
}

int64_t TerminalPlatform::ProgramFileSize(const std::string& name) {
  EndCue();
  struct stat st {};
  std::string path = program_dir_ + "/" + name;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

int64_t TerminalPlatform::FreeMemory() {
  EndCue();
  return AvailableMemory();
}

std::string TerminalPlatform::DriveFolder(char letter) {
  EndCue();
  return DriveFolderFor(letter);
}

}  // namespace zv
