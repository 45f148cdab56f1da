#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/keys.h"

namespace zv {
namespace {

// Everything the bytes give, the bytes held at the end taken as they stand.
std::vector<Key> Decode(const std::string& bytes) {
  KeyDecoder decoder;
  decoder.Feed(bytes);
  decoder.Expire();
  std::vector<Key> keys;
  Key key;
  while (decoder.Next(&key)) keys.push_back(key);
  return keys;
}

using Keys = std::vector<Key>;
constexpr Key kNone = keys::kNone;

TEST(KeyDecoder, SequencesOfTheCommonTerminals) {
  struct Case {
    const char* terminal;
    std::string bytes;
    Key key;
  } cases[] = {
      // Function keys.
      {"xterm/tmux", "\x1bOP", keys::F(1)},
      {"xterm/tmux", "\x1bOS", keys::F(4)},
      {"rxvt", "\x1b[11~", keys::F(1)},
      {"rxvt", "\x1b[14~", keys::F(4)},
      {"linux", "\x1b[[A", keys::F(1)},
      {"linux", "\x1b[[E", keys::F(5)},
      {"xterm", "\x1b[15~", keys::F(5)},
      {"xterm", "\x1b[17~", keys::F(6)},
      {"xterm", "\x1b[19~", keys::F(8)},
      {"xterm", "\x1b[20~", keys::F(9)},
      {"xterm", "\x1b[21~", keys::F(10)},
      {"xterm", "\x1b[23~", Key::Extended(133)},  // F11
      {"xterm", "\x1b[1;2P", Key::Extended(84)},  // Shift+F1
      {"xterm", "\x1b[15;5~", Key::Extended(98)}, // Ctrl+F5
      {"xterm", "\x1b[21;3~", Key::Extended(113)}, // Alt+F10
      {"old xterm", "\x1bO5P", Key::Extended(94)},  // Ctrl+F1
      {"linux/rxvt", "\x1b[25~", Key::Extended(86)},  // Shift+F3
      // Home and End in their several forms.
      {"xterm", "\x1b[H", keys::kHome},
      {"xterm app", "\x1bOH", keys::kHome},
      {"linux/tmux", "\x1b[1~", keys::kHome},
      {"rxvt", "\x1b[7~", keys::kHome},
      {"xterm", "\x1b[F", keys::kEnd},
      {"xterm app", "\x1bOF", keys::kEnd},
      {"linux/tmux", "\x1b[4~", keys::kEnd},
      {"rxvt", "\x1b[8~", keys::kEnd},
      // Arrows, normal and application mode.
      {"xterm", "\x1b[A", keys::kUp},
      {"xterm", "\x1b[B", keys::kDown},
      {"xterm", "\x1b[C", keys::kRight},
      {"xterm", "\x1b[D", keys::kLeft},
      {"xterm app", "\x1bOA", keys::kUp},
      {"xterm app", "\x1bOD", keys::kLeft},
      {"xterm", "\x1b[1;5D", Key::Extended(115)},  // Ctrl+Left
      {"rxvt", "\x1bOc", Key::Extended(116)},      // Ctrl+Right
      {"rxvt", "\x1b[a", keys::kUp},             // Shift+Up
      // The editing block.
      {"vt220", "\x1b[2~", keys::kIns},
      {"vt220", "\x1b[3~", keys::kDel},
      {"vt220", "\x1b[5~", keys::kPgUp},
      {"vt220", "\x1b[6~", keys::kPgDn},
      // Ctrl+PgUp / Ctrl+PgDn, and Ctrl+Home / Ctrl+End standing for them.
      {"xterm/tmux", "\x1b[5;5~", keys::kCtrlPgUp},
      {"xterm/tmux", "\x1b[6;5~", keys::kCtrlPgDn},
      {"xterm ctrl+shift", "\x1b[5;6~", keys::kCtrlPgUp},
      {"rxvt", "\x1b[5^", keys::kCtrlPgUp},
      {"rxvt", "\x1b[6^", keys::kCtrlPgDn},
      {"xterm", "\x1b[1;5H", keys::kCtrlPgUp},
      {"xterm", "\x1b[1;5F", keys::kCtrlPgDn},
      {"linux/tmux", "\x1b[1;5~", keys::kCtrlPgUp},
      {"linux/tmux", "\x1b[4;5~", keys::kCtrlPgDn},
      {"rxvt", "\x1b[7^", keys::kCtrlPgUp},
      {"rxvt", "\x1b[8^", keys::kCtrlPgDn},
      {"xterm", "\x1b[5;3~", Key::Extended(153)},  // Alt+PgUp
      {"rxvt", "\x1b\x1b[A", Key::Extended(152)},  // Alt+Up, Alt sending Esc
      {"xterm", "\x1b[Z", Key::Extended(15)},      // Shift+Tab
      // Alt and a key.
      {"any", "\x1bx", keys::kAltX},
      {"any", "\x1bX", keys::kAltX},
      {"any", "\x1bq", Key::Extended(16)},
      {"any", "\x1b" "1", Key::Extended(120)},
      {"any", "\x1b\x7f", Key::Extended(14)},
      // Ordinary keys.
      {"tmux", "\x7f", keys::kBackspace},
      {"xterm", "\b", keys::kBackspace},
      {"any", "\r", keys::kEnter},
      {"any", "\n", keys::kEnter},
      {"any", "\t", keys::kTab},
      {"raw mode", "\x03", '\x03'},  // Ctrl+C is a key
      {"any", "a", 'a'},
      // Typed characters outside ASCII.
      {"utf-8", "\xC3\xBC", '\x81'},  // ü
      {"utf-8", "\xC3\xA9", '\x82'},  // é
      {"utf-8", "\xE2\x95\x94", '\xC9'},  // ╔
      // Keys without a PC equivalent, and garbage.
      {"xterm", "\x1b[I", kNone},          // focus in
      {"xterm", "\x1b[200~", kNone},       // start of a paste
      {"xterm", "\x1b[1;5E", kNone},       // Ctrl+keypad 5
      {"any", "\x1b\x01", kNone},          // Alt+Ctrl+A
      {"utf-8", "\xE6\x97\xA5", kNone},    // 日
      {"utf-8", "\xE2\x86\x90", kNone},    // ←, the picture of byte 27, is no Esc
      {"utf-8", "\xE2\x80\xA2", kNone},    // •, the picture of byte 7
      {"utf-8", "\x9B", kNone},            // a stray continuation byte
      {"utf-8", "\xC3", kNone},            // half a character, then nothing
      {"any", "\x1b[1", kNone},            // half a sequence, then nothing
  };
  for (const Case& c : cases) {
    Keys want = c.key.none() ? Keys{} : Keys{c.key};
    EXPECT_EQ(Decode(c.bytes), want) << c.terminal << " sequence of " << c.bytes.size() << " bytes: "
                                     << c.bytes.substr(1);
  }
}

TEST(KeyDecoder, SeveralKeysInOneRead) {
  EXPECT_EQ(Decode("J\xC3\xBCrgen\r"), (Keys{'J', '\x81', 'r', 'g', 'e', 'n', '\r'}));
  EXPECT_EQ(Decode("\x1bOP\x1b[6;5~" "12\x1b[3~"),
            (Keys{keys::F(1), keys::kCtrlPgDn, '1', '2', keys::kDel}));
  // A sequence broken by the next key: the broken part is dropped.
  EXPECT_EQ(Decode("\x1b[1\x1bx"), (Keys{keys::kAltX}));
  // Esc pressed twice, and Esc before a typed character.
  EXPECT_EQ(Decode("\x1b\x1b"), (Keys{keys::kEsc, keys::kEsc}));
  EXPECT_EQ(Decode("\x1b\xC3\xBC"), (Keys{keys::kEsc, '\x81'}));
}

TEST(KeyDecoder, WaitsForTheRestOfASequence) {
  KeyDecoder decoder;
  Key key;

  // A lone Esc is only the Esc key once the time-out has passed.
  decoder.Feed("\x1b");
  EXPECT_TRUE(decoder.Waiting());
  EXPECT_FALSE(decoder.Next(&key));
  decoder.Expire();
  EXPECT_FALSE(decoder.Waiting());
  ASSERT_TRUE(decoder.Next(&key));
  EXPECT_EQ(key, keys::kEsc);

  // A sequence that arrives in pieces is one key.
  decoder.Feed("\x1b[");
  decoder.Feed("5;");
  EXPECT_FALSE(decoder.HasKey());
  EXPECT_TRUE(decoder.Waiting());
  decoder.Feed("5~");
  EXPECT_FALSE(decoder.Waiting());
  ASSERT_TRUE(decoder.Next(&key));
  EXPECT_EQ(key, keys::kCtrlPgUp);

  // So does a UTF-8 character.
  decoder.Feed("\xC3");
  EXPECT_FALSE(decoder.HasKey());
  decoder.Feed("\xBC");
  ASSERT_TRUE(decoder.Next(&key));
  EXPECT_EQ(key, '\x81');

  // ESC [ and ESC O alone are Alt+[ and Alt+O after the time-out.
  decoder.Feed("\x1bO");
  EXPECT_FALSE(decoder.HasKey());
  decoder.Expire();
  ASSERT_TRUE(decoder.Next(&key));
  EXPECT_EQ(key, Key::Extended(24));

  // Complete keys before a held Esc are ready at once.
  decoder.Feed("ab\x1b");
  EXPECT_TRUE(decoder.Next(&key));
  EXPECT_TRUE(decoder.Next(&key));
  EXPECT_EQ(key, 'b');
  EXPECT_FALSE(decoder.Next(&key));
  EXPECT_TRUE(decoder.Waiting());
}

// The keys that are ready, taken.
Keys Take(KeyDecoder& decoder) {
  Keys keys;
  Key key;
  while (decoder.Next(&key)) keys.push_back(key);
  return keys;
}

// A sequence that never ends is not held on to: past the longest a key can
// be it is dropped, with the rest of it up to its final byte, and what
// follows is read as usual.
TEST(KeyDecoder, ASequenceThatNeverEndsIsDropped) {
  const std::string endless = "\x1b[" + std::string(1000, '1') + ";";
  for (size_t piece : {size_t{1}, size_t{7}, endless.size()}) {
    KeyDecoder decoder;
    size_t most_held = 0;
    for (size_t fed = 0; fed < endless.size(); fed += piece) {
      decoder.Feed(endless.substr(fed, piece));
      most_held = std::max(most_held, decoder.held_bytes());
    }
    EXPECT_LE(most_held, kMaxHeldBytes) << "pieces of " << piece;
    EXPECT_TRUE(decoder.Waiting()) << "pieces of " << piece;  // for the rest of it
    EXPECT_FALSE(decoder.HasKey()) << "pieces of " << piece;
    decoder.Feed("~");  // its final byte goes with it
    EXPECT_FALSE(decoder.Waiting()) << "pieces of " << piece;
    decoder.Feed("a\x1bOP");
    EXPECT_EQ(Take(decoder), (Keys{'a', keys::F(1)})) << "pieces of " << piece;
  }
  // A sequence cut off by a pause: after the time-out the next bytes are
  // keys of their own, even those that could continue it.
  KeyDecoder decoder;
  decoder.Feed("\x1b[" + std::string(40, '2'));
  EXPECT_TRUE(decoder.Waiting());  // so the caller times it out
  decoder.Expire();
  EXPECT_FALSE(decoder.Waiting());
  decoder.Feed("12~");
  EXPECT_EQ(Take(decoder), (Keys{'1', '2', '~'}));
  // A complete sequence longer than any key is dropped whole.
  EXPECT_EQ(Decode("\x1b[" + std::string(26, '1') + "~x"), (Keys{'x'}));
}

// Keys the program has not taken yet are kept up to a bound; the rest of a
// huge paste is dropped, not buffered.
TEST(KeyDecoder, KeysWaitingAreBounded) {
  KeyDecoder decoder;
  std::string paste;
  for (int i = 0; i < 100000; ++i) paste += static_cast<char>('a' + i % 26);
  for (size_t i = 0; i < paste.size(); i += 4096) decoder.Feed(paste.substr(i, 4096));
  Keys keys = Take(decoder);
  ASSERT_EQ(keys.size(), kMaxKeys);
  EXPECT_EQ(keys.front(), 'a');
  EXPECT_EQ(keys.back(), Key(static_cast<char>('a' + (kMaxKeys - 1) % 26)));
  // Taken, there is room again.
  decoder.Feed("\x1b[6;5~");
  EXPECT_EQ(Take(decoder), (Keys{keys::kCtrlPgDn}));
}

// A long stream of every kind of key, cut into reads of every size, gives
// the same keys as each key alone.
TEST(KeyDecoder, ALongInputInPiecesOfAnySize) {
  const std::pair<std::string, Key> kinds[] = {
      {"a", 'a'},
      {"\r", keys::kEnter},
      {"\x7f", keys::kBackspace},
      {"\x1bOP", keys::F(1)},
      {"\x1b[21~", keys::F(10)},
      {"\x1b[5;5~", keys::kCtrlPgUp},
      {"\x1b[1;5F", keys::kCtrlPgDn},
      {"\x1b[[E", keys::F(5)},
      {"\x1b\x1b[A", Key::Extended(152)},
      {"\x1bx", keys::kAltX},
      {"\xC3\xBC", '\x81'},
      {"\xE2\x95\x94", '\xC9'},
      {"\x1b[200~", kNone},  // no PC key: nothing
      {"7", '7'},
  };
  std::string bytes;
  Keys want;
  unsigned seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1103515245 + 12345;
    const auto& [in, key] = kinds[(seed >> 16) % std::size(kinds)];
    bytes += in;
    if (!key.none()) want.push_back(key);
  }
  for (size_t piece = 1; piece <= 13; piece += 3) {
    KeyDecoder decoder;
    Keys got;
    for (size_t i = 0; i < bytes.size(); i += piece) {
      decoder.Feed(bytes.substr(i, piece));
      Keys taken = Take(decoder);
      got.insert(got.end(), taken.begin(), taken.end());
    }
    EXPECT_FALSE(decoder.Waiting()) << "pieces of " << piece;
    EXPECT_EQ(got.size(), want.size()) << "pieces of " << piece;
    EXPECT_TRUE(got == want) << "pieces of " << piece;
  }
}

}  // namespace
}  // namespace zv
