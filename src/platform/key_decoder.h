// Turns the bytes a terminal sends for key presses into the program's keys:
// one character, or code 0 and the PC scan code of an extended key. The
// sequences of xterm, the Linux console, tmux and rxvt are recognised; a key
// that has no PC equivalent is dropped. Pure: the caller reads the terminal
// and keeps the time. Whatever arrives costs time in proportion to its
// length and bounded memory: a sequence that never ends is dropped once it
// is longer than any key's (kMaxHeldBytes), and keys beyond kMaxKeys that
// the program has not taken yet are dropped (a huge paste).
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "platform/key.h"

namespace zv {

// How long to wait for the rest of a sequence before a lone Esc is the Esc
// key (terminals send a whole sequence at once).
inline constexpr int kEscapeTimeoutMs = 25;

// The longest unfinished sequence held; a longer one is dropped with the
// rest of it, up to and with its final byte.
inline constexpr size_t kMaxHeldBytes = 32;
// The most keys kept for the program to take.
inline constexpr size_t kMaxKeys = 256;

class KeyDecoder {
 public:
  // Bytes as read from the terminal, in order.
  void Feed(std::string_view bytes);

  // The next key decoded; false when none is ready.
  bool Next(Key* key);
  bool HasKey() const { return !keys_.empty(); }

  // True while the bytes held may be the start of a longer sequence (a lone
  // Esc, "ESC [ 1", half a UTF-8 character): the caller waits up to
  // kEscapeTimeoutMs for more bytes and then calls Expire().
  // So is the rest of a sequence that was too long, which is dropped until
  // its final byte or the time-out.
  bool Waiting() const { return !held_.empty() || dropping_; }
  // The bytes held, never more than kMaxHeldBytes.
  size_t held_bytes() const { return held_.size(); }
  // The time-out has passed: the bytes held are taken as they stand (Esc
  // alone is the Esc key, Esc and a letter is Alt and that letter).
  void Expire();

 private:
  void Decode(bool expired);
  void Add(Key key);

  std::string held_;
  bool dropping_ = false;  // the rest of a sequence that was too long
  std::deque<Key> keys_;
};

}  // namespace zv
