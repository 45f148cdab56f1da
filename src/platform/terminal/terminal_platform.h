// The platform on a Linux terminal: ncursesw for the screen, the keyboard
// read from stdin in raw mode, the wall clock of the C library (so that
// libfaketime moves it), ALSA or the terminal bell for the speaker, a file,
// device or command for the printer, and fork/exec for other programs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/platform.h"
#include "platform/terminal/sound.h"
#include "platform/terminal/terminal_screen.h"

namespace zv {

class TerminalPlatform : public Platform {
 public:
  // Takes over the terminal on stdin/stdout. Throws std::runtime_error when
  // there is no usable terminal.
  TerminalPlatform();
  ~TerminalPlatform() override;
  TerminalPlatform(const TerminalPlatform&) = delete;
  TerminalPlatform& operator=(const TerminalPlatform&) = delete;

  // Gives the terminal back. With `leave_text`, the terminal is cleared and
  // the screen's rows from the top down to the last one that is not blank,
  // or to the row above the cursor where that is lower, are then written to
  // stdout in their colours, so the last words stay readable at the prompt
  // as the program showed them, and nothing that stood on the terminal
  // before (a shell's output, "logo") stands above them.
  void Close(bool leave_text);

  // Every call but Tone ends a cue (see SoundPlayer::EndCue).
  ScreenGrid& Screen() override {
    EndCue();
    return grid_;
  }
  void Present() override;
  Key PollKey() override;
  bool KeyWaiting() override;
  void WaitForInput(double seconds) override;
  ClockReading Now() override;
  void Tone(int hz, int ticks) override;
  void Bell() override;
  using Platform::Print;
  bool Print(const std::string& bytes, std::string* error, size_t* taken) override;
  Status CheckPrinter(std::string* target) override;
  bool Run(const std::string& program, const std::vector<std::string>& args,
           FolderLock lock = FolderLock::kKeep) override;
  void RunShell() override;
  int64_t ProgramFileSize(const std::string& name) override;
  int64_t FreeMemory() override;
  std::string DriveFolder(char letter) override;
  FileSystem& Files() override {
    EndCue();
    return *files_;
  }

 private:
  void EndCue() {
    if (sound_) sound_->EndCue();
  }
  // Signals that arrived: a resize is carried out, a termination thrown
  // (once).
  void HandleSignals();
  // Reads what the terminal has sent, waiting up to `timeout_ms` (0: not at
  // all) for it or for a signal.
  void ReadInput(int timeout_ms);
  // Milliseconds until a held Esc becomes the Esc key; -1 when none is held.
  int EscapeMsLeft();
  void ExpireEscapeIfDue();
  // What has arrived without waiting, and the signals before and after it.
  // Right after a wait looked at the terminal and found nothing, it does not
  // look again: a key that came since is as good as one that comes a moment
  // later, which the next look (the next wait's poll) sees at once.
  void TakeInput();
  // What the terminal shows when it is handed over to another program.
  enum class Handover {
    kScreenAsIs,  // the screen as drawn, in its colours, until the program draws
    kPlainText,   // the screen's text under what the terminal showed before
  };
  // Hands the terminal over to `path` and takes it back; `lend_fd` as for
  // RunProgram.
  bool RunAndWait(const std::string& path, const std::vector<std::string>& argv, Handover handover,
                  int lend_fd);
  // The screen's rows, down to the last one that is not blank or the row
  // above the cursor, as lines: `left_behind` (at the end) on a cleared
  // terminal in their colours, else as plain text under what is there.
  void WriteScreenText(bool left_behind);

  ScreenGrid grid_;
  std::unique_ptr<TerminalScreen> screen_;
  std::unique_ptr<SoundPlayer> sound_;
  std::unique_ptr<FileSystem> files_;
  KeyDecoder decoder_;
  double held_since_ = 0;  // monotonic seconds when the held bytes arrived
  double looked_at_ = -1;  // monotonic seconds when a wait's poll ended; -1: used up
  bool input_closed_ = false;
  bool termination_thrown_ = false;
  bool closed_ = false;
  std::string program_dir_;
};

}  // namespace zv
