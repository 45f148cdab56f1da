// What the fuzz targets share: FUZZ_CHECK for a property that must hold, and
// FuzzInput, which turns the fuzzer's bytes into choices. Under libFuzzer a
// failed check aborts, so the input is kept as a crash; in the corpus replay
// (fuzz/replay_test.cc) it throws, and the test names the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace zv::fuzz {

[[noreturn]] void Fail(const char* file, int line, const std::string& message);

// Printable form of bytes for a failure message: C escapes for the rest.
inline std::string Show(std::string_view bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 127 && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
      out += buffer;
    }
  }
  return out + "\"";
}

// The fuzzer's bytes read as a sequence of choices. Past the end every
// choice is its lowest value and every text empty, so any input is valid.
class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool Empty() const { return pos_ >= size_; }
  uint8_t Byte() { return Empty() ? 0 : data_[pos_++]; }
  bool Bool() { return (Byte() & 1) != 0; }
  // A value in [low, high] (high - low below 65536).
  int Int(int low, int high) {
    unsigned span = static_cast<unsigned>(high - low) + 1;
    unsigned raw = Byte();
    if (span > 256) raw = raw << 8 | Byte();
    return low + static_cast<int>(raw % span);
  }
  // A length byte (modulo max + 1), then that many bytes.
  std::string Text(size_t max) {
    size_t length = Byte() % (max + 1);
    std::string out;
    while (out.size() < length && !Empty()) out += static_cast<char>(Byte());
    return out;
  }
  std::string Rest() {
    std::string out(reinterpret_cast<const char*>(data_) + (Empty() ? size_ : pos_),
                    Empty() ? 0 : size_ - pos_);
    pos_ = size_;
    return out;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// `text` cut at every `separator`; at most `max` pieces, the last one keeps
// the rest.
inline std::vector<std::string> Split(std::string_view text, char separator, size_t max) {
  std::vector<std::string> pieces;
  while (pieces.size() + 1 < max) {
    size_t at = text.find(separator);
    if (at == std::string_view::npos) break;
    pieces.emplace_back(text.substr(0, at));
    text.remove_prefix(at + 1);
  }
  pieces.emplace_back(text);
  return pieces;
}

}  // namespace zv::fuzz

#define FUZZ_CHECK(condition, message)                                                   \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      ::zv::fuzz::Fail(__FILE__, __LINE__, std::string(#condition) + "\n  " + (message)); \
    }                                                                                    \
  } while (0)
