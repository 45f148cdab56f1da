// Result of a call that touches the outside world: ok, or a code that says
// what happened and a reason in the plain words a DOS user knew ("Disk
// full", "File not found", "Not ready"). Callers decide by the code, never by
// comparing the words.
#pragma once

#include <string>
#include <utility>

namespace zv {

enum class StatusCode {
  kOk,
  kError,       // any other failure
  kNotFound,    // no such file
  kExists,      // the name is taken
  kNoSpace,     // the disc is full
  kIOError,     // the device failed (EIO)
  kLocked,      // another program holds the data folder
  kDamaged,     // a file whose contents cannot be ours (a length, a mark)
  kNotDurable,  // the step was done, but its sync failed: a power cut may take it back
  kStopped,     // changes are stopped until the program starts again
  kNotAFile,    // a symbolic link, a folder or a device where a file of ours belongs
};

class [[nodiscard]] Status {
 public:
  Status() = default;
  static Status OK() { return Status(); }
  static Status Error(std::string message) {
    return Status(StatusCode::kError, std::move(message));
  }
  static Status Error(StatusCode code, std::string message) {
    return Status(code == StatusCode::kOk ? StatusCode::kError : code, std::move(message));
  }

  bool ok() const { return code_ == StatusCode::kOk; }
  StatusCode code() const { return code_; }
  bool Is(StatusCode code) const { return code_ == code; }
  // The step was done: ok, or done with a sync that failed after it
  // (kNotDurable), which a caller must not undo or report as not done.
  bool done() const { return ok() || code_ == StatusCode::kNotDurable; }
  const std::string& message() const { return message_; }

 private:
  Status(StatusCode code, std::string message)
      : code_(code), message_(message.empty() ? "Error" : std::move(message)) {}
  StatusCode code_ = StatusCode::kOk;
  std::string message_;
};

}  // namespace zv
