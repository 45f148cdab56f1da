// Result of a call that touches the outside world: ok, or a reason in the
// plain words a DOS user knew ("Disk full", "File not found", "Not ready").
#pragma once

#include <string>
#include <utility>

namespace zv {

class Status {
 public:
  Status() = default;
  static Status OK() { return Status(); }
  static Status Error(std::string message) { return Status(std::move(message)); }

  bool ok() const { return message_.empty(); }
  const std::string& message() const { return message_; }

 private:
  explicit Status(std::string message)
      : message_(message.empty() ? "Error" : std::move(message)) {}
  std::string message_;
};

}  // namespace zv
