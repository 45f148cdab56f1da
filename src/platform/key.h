// A key as the program receives it: a typed character (one byte of the PC's
// character set), or an extended key, named by its PC scan code; Key() is no
// key. Keys are compared with the names of platform/keys.h; only where a key
// is shown, or read from a script, is it text.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace zv {

class Key {
 public:
  // No key.
  constexpr Key() = default;
  // A typed character ('Y', '7', '\r'). Not from a number: a key is no int.
  constexpr Key(char c) : kind_(Kind::kCharacter), code_(static_cast<unsigned char>(c)) {}
  Key(int) = delete;

  static constexpr Key Extended(int scan) {
    Key key;
    key.kind_ = Kind::kExtended;
    key.code_ = static_cast<uint8_t>(scan);
    return key;
  }

  // The key of the platform's old text form: "" for none, one character, or
  // code 0 and the scan code; anything else is no key.
  static constexpr Key FromText(std::string_view text) {
    if (text.size() == 1) return Key(text[0]);
    if (text.size() == 2 && text[0] == '\0') return Extended(static_cast<unsigned char>(text[1]));
    return Key();
  }

  constexpr bool none() const { return kind_ == Kind::kNone; }
  constexpr bool extended() const { return kind_ == Kind::kExtended; }
  // The typed character; '\0' for an extended key or none.
  constexpr char character() const {
    return kind_ == Kind::kCharacter ? static_cast<char>(code_) : '\0';
  }
  // The scan code of an extended key; 0 for any other.
  constexpr int scan() const { return kind_ == Kind::kExtended ? code_ : 0; }

  // The same key with a letter a ... z as its capital; any other unchanged.
  constexpr Key upper() const {
    const char c = character();
    return c >= 'a' && c <= 'z' ? Key(static_cast<char>(c - 'a' + 'A')) : *this;
  }

  // The place of the key in one order of all keys: the typed characters by
  // their code, then the extended keys by scan code; -1 for no key. A range
  // of keys (F1 to F7) is the keys between two places.
  constexpr int order() const {
    switch (kind_) {
      case Kind::kCharacter: return code_;
      case Kind::kExtended: return 256 + code_;
      case Kind::kNone: break;
    }
    return -1;
  }

  // The platform's text form: "" for none, the character, or code 0 and the
  // scan code.
  std::string text() const {
    switch (kind_) {
      case Kind::kCharacter: return std::string(1, static_cast<char>(code_));
      case Kind::kExtended: return std::string(1, '\0') + static_cast<char>(code_);
      case Kind::kNone: break;
    }
    return "";
  }

  friend constexpr bool operator==(const Key&, const Key&) = default;

 private:
  enum class Kind : uint8_t { kNone, kCharacter, kExtended };
  Kind kind_ = Kind::kNone;
  uint8_t code_ = 0;
};

// As a test failure shows a key.
inline void PrintTo(const Key& key, std::ostream* out) {
  if (key.none()) {
    *out << "no key";
  } else if (key.extended()) {
    *out << "scan " << key.scan();
  } else {
    const auto c = static_cast<unsigned char>(key.character());
    if (c >= 32 && c < 127) {
      *out << '\'' << key.character() << '\'';
    } else {
      *out << "code " << static_cast<int>(c);
    }
  }
}

}  // namespace zv
