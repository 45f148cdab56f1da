#include "console/printer_spool.h"

#include <algorithm>

#include "files/other_files.h"
#include "files/text.h"

namespace zv {

namespace {

constexpr size_t kField = 10;
constexpr size_t kHeader = 2 * kField;  // taken, sending

std::string NumberField(int64_t n) { return Pad(std::to_string(n), kField); }

// Digits with blanks around them, nothing else; -1 when the field is not one.
int64_t ReadField(std::string_view field) {
  if (field.size() != kField) return -1;
  size_t i = field.find_first_not_of(' ');
  if (i == std::string_view::npos) return -1;
  int64_t n = 0;
  size_t digits = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i, ++digits) {
    n = n * 10 + (field[i] - '0');
  }
  if (digits == 0 || field.find_first_not_of(' ', i) != std::string_view::npos) return -1;
  return n;
}

// The spool as it stands on the disc.
struct Contents {
  bool present = false;
  std::string bytes;     // the jobs' bytes, one after the other
  int64_t taken = 0;     // of `bytes`, taken by the printer
  int64_t sending = 0;   // handed to the printer up to here, outcome not yet known
};

// Reads the spool and cuts off what a kill left half appended: a header or
// a job not complete is no job (it was never printed either).
Status Load(FileSystem& files, Contents* c) {
  *c = Contents{};
  if (!files.Exists(kSpoolFile)) return Status::OK();
  std::string data;
  Status status = files.ReadAll(kSpoolFile, &data);
  if (!status.ok()) return status;
  const int64_t taken = data.size() >= kHeader ? ReadField(std::string_view(data).substr(0, kField)) : -1;
  const int64_t sending =
      data.size() >= kHeader ? ReadField(std::string_view(data).substr(kField, kField)) : -1;
  if (taken < 0 || sending < 0) {
    // Only the first append can leave no whole header: nothing was in it.
    return OtherFiles(files).Remove(kSpoolFile);
  }
  c->present = true;
  size_t pos = kHeader;
  while (pos + kField <= data.size()) {
    const int64_t length = ReadField(std::string_view(data).substr(pos, kField));
    if (length < 0 || static_cast<uint64_t>(length) > data.size() - pos - kField) break;
    c->bytes.append(data, pos + kField, static_cast<size_t>(length));
    pos += kField + static_cast<size_t>(length);
  }
  if (pos < data.size()) {
    status = OtherFiles(files).Truncate(kSpoolFile, static_cast<int64_t>(pos));
    if (!status.ok()) return status;
  }
  const int64_t size = static_cast<int64_t>(c->bytes.size());
  c->taken = std::min(taken, size);
  c->sending = std::clamp(sending, c->taken, size);
  return Status::OK();
}

Status WriteHeader(FileSystem& files, int64_t taken, int64_t sending) {
  return OtherFiles(files).WriteAt(kSpoolFile, 0, NumberField(taken) + NumberField(sending));
}

int CountLines(std::string_view bytes) {
  return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
}

}  // namespace

Status PrinterSpool::Add(std::string_view bytes) {
  Contents c;
  Status status = Load(files_, &c);
  if (!status.ok()) return status;
  std::string job = NumberField(static_cast<int64_t>(bytes.size()));
  job += bytes;
  // A new file gets its header in the same append: all of it or nothing.
  if (!c.present) job = NumberField(0) + NumberField(0) + job;
  return OtherFiles(files_).Append(kSpoolFile, job);
}

Status PrinterSpool::Send(Platform& platform, SpoolSend* result) {
  *result = SpoolSend{};
  Contents c;
  Status status = Load(files_, &c);
  if (!status.ok()) return status;
  if (!c.present) {
    result->done = true;
    return Status::OK();
  }
  if (c.sending > c.taken) {
    // An earlier send was cut off: the printer may have printed any part
    // of it. Printing it again could print lines twice, so it is put
    // aside for the owner to look at.
    const std::string_view cut = std::string_view(c.bytes).substr(
        static_cast<size_t>(c.taken), static_cast<size_t>(c.sending - c.taken));
    status = OtherFiles(files_).Append(kCutFile, cut);
    if (status.ok()) status = WriteHeader(files_, c.sending, c.sending);
    if (!status.ok()) return status;
    result->bytes_cut = c.sending - c.taken;
    c.taken = c.sending;
  }
  const int64_t size = static_cast<int64_t>(c.bytes.size());
  if (c.taken < size) {
    // Marked before the printer sees a byte; a kill from here on leaves
    // the mark, and the next send puts these bytes aside.
    status = OtherFiles(files_).WriteAt(kSpoolFile, kField, NumberField(size));
    if (!status.ok()) return status;
    const std::string rest = c.bytes.substr(static_cast<size_t>(c.taken));
    size_t took = 0;
    if (!platform.Print(rest, &result->reason, &took)) {
      c.taken += static_cast<int64_t>(std::min(took, rest.size()));
      status = WriteHeader(files_, c.taken, c.taken);
      result->lines_waiting = CountLines(std::string_view(c.bytes).substr(static_cast<size_t>(c.taken)));
      // When this write fails the mark stays: the next send puts the
      // bytes aside instead of printing any twice.
      return status;
    }
  }
  status = OtherFiles(files_).Remove(kSpoolFile);
  if (!status.ok()) {
    // Everything was taken: a spool that stays must say so.
    Status header = WriteHeader(files_, size, size);
    if (!header.ok()) return status;
  }
  result->done = true;
  return Status::OK();
}

}  // namespace zv
