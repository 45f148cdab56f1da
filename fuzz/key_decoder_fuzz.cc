// The key decoder on any bytes from the terminal: every key is one byte
// (never code 0) or code 0 and a scan code that a PC keyboard gives; an Esc
// key needs an Esc byte; how the bytes are split between reads changes
// nothing; typed text in UTF-8 comes out as its code page 437 bytes. Keys
// are taken after every read, so the size of the decoder's queue is never
// reached.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/cp437.h"
#include "platform/key_decoder.h"

namespace zv::fuzz {
namespace {

// The second byte of every extended key of the PC keyboard (enhanced BIOS):
// Ctrl+@, Alt with letters, digits and signs, the function keys plain and
// with Shift, Ctrl and Alt, the cursor and editing keys with Ctrl and Alt.
bool IsPcScanCode(unsigned scan) {
  struct Range {
    unsigned first, last;
  };
  static constexpr Range kRanges[] = {
      {3, 3},     {14, 28},   {30, 41},   {43, 53},   {55, 55},   {59, 68},   {71, 83},
      {84, 113},  {114, 132}, {133, 140}, {141, 150}, {151, 153}, {155, 155}, {157, 157},
      {159, 166},
  };
  for (const Range& r : kRanges) {
    if (scan >= r.first && scan <= r.last) return true;
  }
  return false;
}

void CheckKey(const std::string& key, bool esc_fed, const std::string& input) {
  // Built only when a check fails.
  const auto where = [&] { return Show(input) + " gave " + Show(key); };
  if (key.size() == 1) {
    FUZZ_CHECK(key[0] != '\0', where());
    if (key[0] == '\x1b') FUZZ_CHECK(esc_fed, where());
  } else {
    FUZZ_CHECK(key.size() == 2 && key[0] == '\0', where());
    FUZZ_CHECK(IsPcScanCode(static_cast<unsigned char>(key[1])), where());
  }
}

// Feeds `input` in reads of the given sizes (cycled), taking the keys after
// each read, then lets the wait for the rest of a sequence run out.
std::vector<std::string> Decode(const std::string& input, const std::vector<size_t>& reads) {
  KeyDecoder decoder;
  std::vector<std::string> keys;  // as text, to show and compare
  Key key;
  size_t at = 0;
  for (size_t n = 0; at < input.size(); ++n) {
    const size_t length = reads[n % reads.size()];
    decoder.Feed(std::string_view(input).substr(at, length));
    at += length;
    while (decoder.Next(&key)) keys.push_back(key.text());
  }
  decoder.Expire();
  while (decoder.Next(&key)) keys.push_back(key.text());
  FUZZ_CHECK(!decoder.Waiting(), Show(input));
  return keys;
}

std::string Joined(const std::vector<std::string>& keys) {
  std::string out;
  for (const std::string& key : keys) out += Show(key) + " ";
  return out;
}

}  // namespace
}  // namespace zv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zv;
  using namespace zv::fuzz;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const bool esc_fed = input.find('\x1b') != std::string::npos;

  const std::vector<std::string> bytewise = Decode(input, {1});
  FUZZ_CHECK(bytewise.size() <= input.size(), Show(input) + " gave " + Joined(bytewise));
  for (const std::string& key : bytewise) CheckKey(key, esc_fed, input);
  // Split into reads of 1 to 4 bytes, the sizes taken from the input.
  std::vector<size_t> reads;
  for (size_t i = 0; i < 8; ++i) reads.push_back(1 + (i < size ? data[i] % 4 : 0));
  const std::vector<std::string> chunked = Decode(input, reads);
  FUZZ_CHECK(chunked == bytewise,
             Show(input) + " in reads gave " + Joined(chunked) + "byte by byte " +
                 Joined(bytewise));

  // Reads of 1 to 8 bytes with the wait for the rest of a sequence running
  // out after some, then all of it in one read: the keys differ (an Esc that
  // waited alone is the Esc key), but each is still a key the PC gives.
  {
    KeyDecoder decoder;
    Key key;
    for (size_t at = 0; at < size; at += 1 + data[at] % 8) {
      decoder.Feed(std::string_view(input).substr(at, 1 + data[at] % 8));
      if (data[at] & 0x80) decoder.Expire();
      while (decoder.Next(&key)) CheckKey(key.text(), esc_fed, input);
    }
    decoder.Feed(input);
    decoder.Expire();
    while (decoder.Next(&key)) CheckKey(key.text(), esc_fed, input);
  }

  // Typed text: the printable code page 437 characters of the input as
  // UTF-8 give those bytes back, one key each.
  std::string typed;
  for (unsigned char c : input) {
    if ((c >= 32 && c < 127) || c >= 128) typed += static_cast<char>(c);
  }
  const std::vector<std::string> keys = Decode(Cp437ToUtf8(typed), reads);
  std::string back;
  for (const std::string& key : keys) back += key;
  FUZZ_CHECK(keys.size() == typed.size() && back == typed,
             Show(typed) + " typed gave " + Joined(keys));
  return 0;
}
