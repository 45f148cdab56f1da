// A model of the terminal at the other end of a pty, for the tests of the
// backend: it carries out what ncurses sends for xterm-256color (cursor
// motion, erasing with the current background, colours, insert mode, the
// alternate screen) so that a test can look at the glyphs and colours the
// user would see, not at the bytes. A sequence it does not know is kept in
// Unknown(), so a test notices when the model is out of its depth. With it,
// a way to know that all the program sent has come through the pty, and
// environment variables set for one test only.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

// What a cell of the terminal shows. Colours are the terminal's (ANSI)
// numbers 0-15; -1 is the terminal's own default colour.
struct ShownCell {
  char32_t ch = U' ';
  int fg = -1;
  int bg = -1;
  bool blink = false;
  bool bold = false;
};

// Written on the program's side of a pty after what the program sent: once
// it comes out at the other end, so has everything before it. Nothing a
// terminal is sent looks like it.
inline constexpr std::string_view kSyncMark = "\x02zentrova-sync\x03";
// Only a broken pty keeps a test waiting this long; a slow machine just
// takes longer to get there.
inline constexpr std::chrono::seconds kSyncTimeout{10};

// Everything sent to the pty `slave` so far, read from its `master`: the
// mark is written behind it and read up to. A failure when the mark does
// not come.
std::string ReadUntilSync(int master, int slave);

// Sets or (with nullptr) removes environment variables for the life of the
// object, and puts back what they were.
class ScopedEnv {
 public:
  ScopedEnv() = default;
  ScopedEnv(const std::string& name, const char* value) { Set(name, value); }
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  void Set(const std::string& name, const char* value);

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// The terminal colour a PC colour 0-15 is drawn in.
int AnsiOfPc(int pc);

class TerminalModel {
 public:
  TerminalModel(int rows, int cols) { Resize(rows, cols); }

  // The window was resized: what fits stays, the rest is cut off, new
  // cells are blank.
  void Resize(int rows, int cols);

  void Feed(std::string_view bytes);

  // Rows and columns count from 1.
  const ShownCell& At(int row, int col) const;
  // The glyphs of a row as UTF-8, trailing blanks removed.
  std::string RowText(int row) const;
  // The normal screen's rows while the alternate one is shown.
  std::string NormalRowText(int row) const;
  bool OnAlternateScreen() const { return on_alternate_; }
  int CursorRow() const { return Current().row + 1; }
  const std::vector<std::string>& Unknown() const { return unknown_; }

 private:
  struct Buffer {
    std::vector<std::vector<ShownCell>> cells;
    int row = 0, col = 0;
    bool wrap_pending = false;
  };

  Buffer& Current() { return on_alternate_ ? alternate_ : normal_; }
  const Buffer& Current() const { return on_alternate_ ? alternate_ : normal_; }

  static void AppendUtf8(char32_t c, std::string* out);

  // A blank as erasing leaves it: in the current background (xterm's bce).
  ShownCell Blank() const;
  ShownCell& Cell(int row, int col);
  void Erase(int row, int from, int to);  // columns from..to-1
  void ScrollUp();
  void LineFeed();
  void MoveTo(int row, int col);
  void Put(char32_t ch);

  void Sgr(const std::vector<int>& p);

  void Csi(std::string_view private_marks, const std::vector<int>& p, char final, std::string_view whole);

  // Carries out the unit at the start of `in`; returns its length, 0 when
  // it is not complete yet.
  size_t Step(std::string_view in);

  Buffer normal_, alternate_;
  bool on_alternate_ = false;
  int rows_ = 0, cols_ = 0;
  int top_ = 0, bottom_ = 0;  // the scrolling region
  int saved_row_ = 0, saved_col_ = 0;
  bool insert_mode_ = false;
  ShownCell pen_;
  char32_t last_ = U' ';
  std::string pending_;
  std::vector<std::string> unknown_;
};

}  // namespace zv
