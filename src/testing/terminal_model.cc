/*
 * Plays the terminal at the far end of a pty: bytes go in through Feed, Step cuts them into units,
 * and the units change a grid of cells that a test reads by row and column. Glyphs go to Put,
 * bracket sequences to Csi and from there colours to Sgr. The normal and alternate buffers have
 * their own cells and cursor, but share the pen, scrolling region, insert mode and saved cursor.
 * Positions count from 0 inside and from 1 in the public readers. Two helpers stand apart from the
 * model: one drains a pty up to a mark, the other restores environment variables.
 */
#include "testing/terminal_model.h"

#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>

#include "platform/cp437.h"

namespace zv {

std::string ReadUntilSync(int master, int slave) {
  // A short write counts as a failure too, since half a mark would never be found.
  if (::write(slave, kSyncMark.data(), kSyncMark.size()) != static_cast<ssize_t>(kSyncMark.size())) {
    ADD_FAILURE() << "the mark could not be written";
    return "";
  }
  std::string out;
  auto deadline = std::chrono::steady_clock::now() + kSyncTimeout;
  char buf[4096];
  while (std::chrono::steady_clock::now() < deadline) {
    // Searches all that has been collected, not just the last read, so a mark split over two reads
    // is still found. The mark and anything behind it are cut off.
    size_t mark = out.find(kSyncMark);
    if (mark != std::string::npos) return out.erase(mark);
    pollfd p{master, POLLIN, 0};
    // Waits at most 100 ms at a time so that the deadline is looked at again; a time-out and an
    // interrupted poll both just go round.
    if (poll(&p, 1, 100) <= 0) continue;
    // EAGAIN and EINTR are tried again. End of file or another error leaves the loop and ends in
    // the failure below.
    ssize_t n = ::read(master, buf, sizeof buf);
    if (n > 0) out.append(buf, static_cast<size_t>(n));
    else if (n == 0 || (errno != EAGAIN && errno != EINTR)) break;
  }
  ADD_FAILURE() << "the terminal output did not come through";
  return "";
}

ScopedEnv::~ScopedEnv() {
  for (const auto& [name, value] : saved_) {
    // An empty optional means that the variable did not exist, which is not the same as existing
    // with an empty value.
    if (value.has_value()) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }
}

void ScopedEnv::Set(const std::string& name, const char* value) {
  // Only the first Set of a name records the old value; a second one would otherwise save the
  // test's own value as the original.
  if (saved_.count(name) == 0) {
    // Copied into a string at once, because the setenv below may invalidate what getenv points to.
    const char* old = std::getenv(name.c_str());
    saved_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
  }
  if (value != nullptr) setenv(name.c_str(), value, 1);
  else unsetenv(name.c_str());
}

// PC colours have blue in the lowest bit and red in the third, ANSI the other way round, so 1 and
// 4 change places, and 3 and 6. The brightness bit is kept: PC 12 (8 + 4) becomes 9 (8 + 1).
int AnsiOfPc(int pc) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[pc & 7] + (pc & 8);
}

void TerminalModel::Resize(int rows, int cols) {
  // Both buffers are resized, not just the one shown, so a later switch finds cells of the right
  // size.
  for (Buffer* b : {&normal_, &alternate_}) {
    b->cells.resize(static_cast<size_t>(rows));
    for (auto& row : b->cells) row.resize(static_cast<size_t>(cols));
    b->row = std::min(b->row, rows - 1);
    b->col = std::min(b->col, cols - 1);
  }
  rows_ = rows;
  cols_ = cols;
  // A scrolling region set for the old size is dropped; it is the whole screen again.
  top_ = 0;
  bottom_ = rows - 1;
}

void TerminalModel::Feed(std::string_view bytes) {
  pending_.append(bytes);
  size_t i = 0;
  while (i < pending_.size()) {
    // If "\x1b[3" arrives alone, Step returns 0 and the three bytes stay in pending_; once "1m"
    // follows, the whole is read as one colour change. The bytes used are erased only after the
    // loop, which spares moving the rest after each unit.
    size_t used = Step(std::string_view(pending_).substr(i));
    if (used == 0) break;  // the rest of a sequence has not arrived
    i += used;
  }
  pending_.erase(0, i);
}

const ShownCell& TerminalModel::At(int row, int col) const {
  // There is no range check: row and column must lie from 1 to the current size.
  return Current().cells[static_cast<size_t>(row - 1)][static_cast<size_t>(col - 1)];
}

// Blanks are trimmed by glyph alone, so trailing spaces with a coloured background go as well, and
// a row of nothing but blanks gives "".
std::string TerminalModel::RowText(int row) const {
  std::u32string text;
  for (const ShownCell& c : Current().cells[static_cast<size_t>(row - 1)]) text += c.ch;
  while (!text.empty() && text.back() == U' ') text.pop_back();
  std::string out;
  for (char32_t c : text) AppendUtf8(c, &out);
  return out;
}

std::string TerminalModel::NormalRowText(int row) const {
  if (!on_alternate_) return RowText(row);
  // RowText reads the current buffer, so a copy is switched to the normal one and this model stays
  // as it is.
  TerminalModel copy = *this;
  copy.on_alternate_ = false;
  return copy.RowText(row);
}

// The lead byte tells the length and each following byte carries six bits: U+2500 becomes E2 94
// 80.
void TerminalModel::AppendUtf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    *out += static_cast<char>(c);
  } else if (c < 0x800) {
    *out += static_cast<char>(0xC0 | (c >> 6));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out += static_cast<char>(0xE0 | (c >> 12));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (c >> 18));
    *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Bold and blink are not taken from the pen; an erased cell has only its colours.
ShownCell TerminalModel::Blank() const {
  ShownCell c;
  c.bg = pen_.bg;
  c.fg = pen_.fg;
  return c;
}

ShownCell& TerminalModel::Cell(int row, int col) {
  return Current().cells[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

// Columns are clipped to the screen, so callers may pass a count that runs past the edge. The row
// is not checked, and the cursor stays put.
void TerminalModel::Erase(int row, int from, int to) {
  for (int c = std::max(from, 0); c < std::min(to, cols_); ++c) Cell(row, c) = Blank();
}

void TerminalModel::ScrollUp() {
  auto& cells = Current().cells;
  // The order of the two steps sets the index. With a region of rows 2 to 5, erasing row 2 moves 3
  // to 5 up to 2 to 4, and the blank goes in at 5; the rows below the region are back where they
  // were.
  cells.erase(cells.begin() + top_);
  cells.insert(cells.begin() + bottom_, std::vector<ShownCell>(static_cast<size_t>(cols_), Blank()));
}

// The column is kept. Only the last row of the region scrolls; a cursor below the region moves
// down and stops at the last row of the screen.
void TerminalModel::LineFeed() {
  Buffer& b = Current();
  b.wrap_pending = false;
  if (b.row == bottom_) ScrollUp();
  else if (b.row < rows_ - 1) ++b.row;
}

// Held within the screen, not within the scrolling region. Any move cancels a wrap that was due.
void TerminalModel::MoveTo(int row, int col) {
  Buffer& b = Current();
  b.row = std::clamp(row, 0, rows_ - 1);
  b.col = std::clamp(col, 0, cols_ - 1);
  b.wrap_pending = false;
}

void TerminalModel::Put(char32_t ch) {
  Buffer& b = Current();
  // A glyph in the last column leaves the cursor there, and only the next glyph starts a new line.
  // Without the delay, filling the bottom right corner would scroll the screen.
  if (b.wrap_pending) {
    b.col = 0;
    LineFeed();
  }
  // Taken after the wrap, which may have changed the row or scrolled the cells.
  auto& row = b.cells[static_cast<size_t>(b.row)];
  // The rest of the row moves right and its last cell drops off, so the row keeps its width.
  if (insert_mode_) {
    row.insert(row.begin() + b.col, ShownCell{});
    row.pop_back();
  }
  ShownCell cell = pen_;
  cell.ch = ch;
  row[static_cast<size_t>(b.col)] = cell;
  last_ = ch;
  if (b.col == cols_ - 1) b.wrap_pending = true;
  else ++b.col;
}

void TerminalModel::Sgr(const std::vector<int>& p) {
  // No parameters mean the same as a single 0.
  if (p.empty()) {
    pen_ = ShownCell{};
    return;
  }
  for (size_t i = 0; i < p.size(); ++i) {
    int v = p[i];
    if (v == 0) pen_ = ShownCell{};
    else if (v == 1) pen_.bold = true;
    else if (v == 5) pen_.blink = true;
    else if (v == 22) pen_.bold = false;
    else if (v == 25) pen_.blink = false;
    else if (v >= 30 && v <= 37) pen_.fg = v - 30;
    else if (v == 39) pen_.fg = -1;
    else if (v >= 40 && v <= 47) pen_.bg = v - 40;
    else if (v == 49) pen_.bg = -1;
    else if (v >= 90 && v <= 97) pen_.fg = v - 90 + 8;
    else if (v >= 100 && v <= 107) pen_.bg = v - 100 + 8;
    else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      (v == 38 ? pen_.fg : pen_.bg) = p[i + 2];
      // Steps over the 5 and the colour number. In 38;5;12;1 the next one read is the 1 for bold;
      // without the skip the 5 would switch blinking on.
      i += 2;
    } else {
      unknown_.push_back("SGR " + std::to_string(v));
    }
  }
}

void TerminalModel::Csi(std::string_view private_marks, const std::vector<int>& p, char final, std::string_view whole) {
  Buffer& b = Current();
  // A parameter left out and one of 0 both give the default, so "\x1b[H" and "\x1b[0;0H" go to the
  // same corner. Erasing reads p[0] itself, since 0 is a mode of its own there.
  auto arg = [&](size_t i, int fallback) { return i < p.size() && p[i] != 0 ? p[i] : fallback; };
  if (!private_marks.empty()) {
    if (private_marks == "?" && (final == 'h' || final == 'l')) {
      for (int mode : p) {
        if (mode == 1049) {
          bool to_alternate = final == 'h';
          // Entering a second time does nothing, so what the alternate screen shows is not wiped.
          if (to_alternate && !on_alternate_) {
            on_alternate_ = true;
            alternate_.cells.assign(static_cast<size_t>(rows_),
                                    std::vector<ShownCell>(static_cast<size_t>(cols_)));
            // The cursor is carried over on entry only; on leaving, the normal buffer still has
            // its cells and cursor from before.
            alternate_.row = normal_.row;
            alternate_.col = normal_.col;
          } else if (!to_alternate) {
            on_alternate_ = false;
          }
        }
        // Other private modes (cursor visibility, keypad, wrap) change
        // nothing that is seen.
      }
      return;
    }
    unknown_.push_back(std::string(whole));
    return;
  }
  switch (final) {
    case 'm': Sgr(p); break;
    case 'H':
    case 'f': MoveTo(arg(0, 1) - 1, arg(1, 1) - 1); break;
    case 'd': MoveTo(arg(0, 1) - 1, b.col); break;
    case 'G':
    case '`': MoveTo(b.row, arg(0, 1) - 1); break;
    case 'A': MoveTo(b.row - arg(0, 1), b.col); break;
    case 'B': MoveTo(b.row + arg(0, 1), b.col); break;
    case 'C': MoveTo(b.row, b.col + arg(0, 1)); break;
    case 'D': MoveTo(b.row, b.col - arg(0, 1)); break;
    case 'K': {
      int mode = p.empty() ? 0 : p[0];
      if (mode == 0) Erase(b.row, b.col, cols_);
      else if (mode == 1) Erase(b.row, 0, b.col + 1);
      else Erase(b.row, 0, cols_);
      break;
    }
    case 'J': {
      int mode = p.empty() ? 0 : p[0];
      if (mode == 0) {
        Erase(b.row, b.col, cols_);
        for (int r = b.row + 1; r < rows_; ++r) Erase(r, 0, cols_);
      } else if (mode == 1) {
        for (int r = 0; r < b.row; ++r) Erase(r, 0, cols_);
        Erase(b.row, 0, b.col + 1);
      } else if (mode == 2) {
        for (int r = 0; r < rows_; ++r) Erase(r, 0, cols_);
      }  // 3, the scrollback, is not modelled
      break;
    }
    case 'X': Erase(b.row, b.col, b.col + arg(0, 1)); break;
    case 'b':
      // Goes through Put, so repeated glyphs take the present pen and wrap like typed ones.
      for (int n = arg(0, 1); n > 0; --n) Put(last_);
      break;
    case '@': {
      auto& row = b.cells[static_cast<size_t>(b.row)];
      // Limited to the columns from the cursor to the edge. Cells pushed past the edge are lost;
      // the cursor does not move.
      for (int n = std::min(arg(0, 1), cols_ - b.col); n > 0; --n) {
        row.insert(row.begin() + b.col, Blank());
        row.pop_back();
      }
      break;
    }
    case 'P': {
      auto& row = b.cells[static_cast<size_t>(b.row)];
      for (int n = std::min(arg(0, 1), cols_ - b.col); n > 0; --n) {
        row.erase(row.begin() + b.col);
        row.push_back(Blank());
      }
      break;
    }
    case 'r':
      // Turns the inclusive rows counted from 1 into indexes: "5;20" gives top_ 4 and bottom_ 19.
      // Without parameters the region is the whole screen. The cursor goes to the top left corner
      // in either case.
      top_ = arg(0, 1) - 1;
      bottom_ = std::min(arg(1, rows_), rows_) - 1;
      MoveTo(0, 0);
      break;
    case 'h':
    case 'l':
      for (int mode : p) {
        if (mode == 4) insert_mode_ = final == 'h';
        else unknown_.push_back(std::string(whole));
      }
      break;
    case 't': break;  // window title stack
    default: unknown_.push_back(std::string(whole));
  }
}

// `in` must not be empty, which the loop in Feed sees to.
size_t TerminalModel::Step(std::string_view in) {
  unsigned char c = static_cast<unsigned char>(in[0]);
  Buffer& b = Current();
  if (c == 0x1b) {
    if (in.size() < 2) return 0;
    char kind = in[1];
    if (kind == '[') {
      // Parameters and marks lie below 0x40, so the first byte from 0x40 to 0x7e ends the
      // sequence.
      size_t i = 2;
      while (i < in.size() && (in[i] < 0x40 || in[i] > 0x7e)) ++i;
      if (i == in.size()) return 0;
      // For "\x1b[?1049h" the body is "?1049", the mark "?", the parameters {1049} and the final
      // byte 'h', and 8 bytes are used.
      std::string_view body = in.substr(2, i - 2);
      size_t marks = 0;
      while (marks < body.size() && std::string_view("?<=>").find(body[marks]) != std::string_view::npos) ++marks;
      std::vector<int> params;
      std::string_view rest = body.substr(marks);
      // An empty body gives no parameters at all, while ";5" gives 0 and 5, so a place left out
      // still counts.
      if (!rest.empty()) {
        int value = 0;
        for (char d : rest) {
          if (d == ';') {
            params.push_back(value);
            value = 0;
          } else if (d >= '0' && d <= '9') {
            value = value * 10 + (d - '0');
          }
        }
        params.push_back(value);
      }
      Csi(body.substr(0, marks), params, in[i], in.substr(0, i + 1));
      return i + 1;
    }
    if (kind == ']') {  // an operating system command (colours, title): not seen
      for (size_t i = 2; i < in.size(); ++i) {
        if (in[i] == '\x07') return i + 1;
        // The two-byte end, ESC and a backslash: the byte after the ESC is taken along, or waited
        // for if it is not there yet.
        if (in[i] == '\x1b') return i + 1 < in.size() ? i + 2 : 0;
      }
      return 0;
    }
    if (kind == '(' || kind == ')') return in.size() < 3 ? 0 : 3;  // character sets
    if (kind == '7') {
      // Only the position is saved, not the pen, and the one slot serves both buffers.
      saved_row_ = b.row;
      saved_col_ = b.col;
    } else if (kind == '8') {
      MoveTo(saved_row_, saved_col_);
    } else if (kind == 'M') {
      // The mirror of ScrollUp: at the top of the region its last row goes and a blank one comes
      // in above; elsewhere the cursor just moves up.
      if (b.row == top_) {
        auto& cells = b.cells;
        cells.erase(cells.begin() + bottom_);
        cells.insert(cells.begin() + top_, std::vector<ShownCell>(static_cast<size_t>(cols_), Blank()));
      } else {
        MoveTo(b.row - 1, b.col);
      }
    } else if (kind == 'E') {
      b.col = 0;
      LineFeed();
    } else if (kind != '=' && kind != '>') {
      unknown_.push_back(std::string(in.substr(0, 2)));
    }
    return 2;
  }
  if (c < 0x20 || c == 0x7f) {
    if (c == '\r') {
      b.col = 0;
      b.wrap_pending = false;
    } else if (c == '\n') {
      LineFeed();
    } else if (c == '\b') {
      // Moves without erasing and stops at the first column.
      MoveTo(b.row, b.col - 1);
    } else if (c != 0x07) {
      unknown_.push_back("control " + std::to_string(c));
    }
    return 1;
  }
  char32_t code = 0;
  size_t used = DecodeUtf8(in, &code);
  // Taken as a character whose last bytes are still to come, so Feed keeps it.
  if (used == 0) return 0;
  if (code == kNotUnicode) unknown_.push_back("malformed UTF-8");
  else Put(code);
  return used;
}

}  // namespace zv
