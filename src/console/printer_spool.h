// The journal lines the printer has not taken yet wait in "LPT1.spl" in the
// data directory and go out, in order, as soon as it takes bytes again, so
// that the paper journal has no holes. The layout and what a kill leaves
// are in docs/file-formats.md.
//
// The file is appended to whole (one job at a time), and shortened only
// after the printer took the bytes. The bytes of a send that a kill (or a
// power cut) interrupted are never sent again, since the printer may have
// printed them: the next send moves them to "LPT1.cut" and says so.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace zv {

inline constexpr const char* kSpoolFile = "LPT1.spl";
inline constexpr const char* kCutFile = "LPT1.cut";

// What a send of the spool left.
struct SpoolSend {
  // Nothing waits any more (the spool file is gone).
  bool done = false;
  // Why the printer did not take everything (when not done).
  std::string reason;
  // Lines (CR LF ended) that still wait.
  int lines_waiting = 0;
  // Bytes of an interrupted send of an earlier run, moved to "LPT1.cut".
  int64_t bytes_cut = 0;
};

class PrinterSpool {
 public:
  explicit PrinterSpool(FileSystem& files) : files_(files) {}

  // True when a spool file is there (something may wait).
  bool Exists() { return files_.Exists(kSpoolFile); }

  // Appends one job whole, making the file when missing.
  Status Add(std::string_view bytes);

  // Hands every waiting byte to the printer, first settling what an
  // interrupted send left. A failed write of the spool is an error; the
  // printer's own failure is not (it is in `result`).
  Status Send(Platform& platform, SpoolSend* result);

 private:
  FileSystem& files_;
};

}  // namespace zv
