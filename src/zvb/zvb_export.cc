#include "zvb/zvb_export.h"

#include "files/hours_export.h"
#include "files/other_files.h"

namespace zv {

namespace {

// The CSV into `name` through `temp`: appended piece by piece without a
// sync (nothing but this export ever reads the temporary file), synced and
// renamed over `name` once complete; on a failure `name` is as it was and
// the temporary file gone.
Status StreamIntoFile(FileSystem& files, const Pauser& pause, int first, int last, bool summary,
                      const std::string& name) {
  // A symbolic link, a device (/dev/null, run as root) or a folder at
  // `name` is refused before anything is written beside it; the rename
  // looks again and replaces a regular file only.
  int64_t length = 0;
  Status s = files.Length(name, &length);
  if (!s.ok() && !s.Is(StatusCode::kNotFound)) return s;
  const std::string temp = name + ".new";
  s = OtherFiles(files).Remove(temp);  // one that an export cut off left
  if (!s.done()) return s;
  // The header is always one piece, so the file is made even for no rows.
  // A failure of the file asked for names it ("week.csv: Path not found").
  auto named = [&name](const Status& status) {
    return status.done() ? status : Status::Error(status.code(), name + ": " + status.message());
  };
  const CsvSink into_temp = [&](std::string_view piece) {
    return named(OtherFiles(files).AppendUnsynced(temp, piece));
  };
  s = summary ? StreamHoursSummary(files, pause, first, last, into_temp)
              : StreamHours(files, pause, first, last, into_temp);
  if (s.ok()) s = named(OtherFiles(files).FinishReplacement(temp, name, Durability::kSynced));
  if (!s.done()) (void)OtherFiles(files).Remove(temp);  // a leftover export at worst; the failure is told
  return s;
}

}  // namespace

int RunExport(FileSystem& files, const Pauser& pause, const std::vector<std::string>& args,
              std::string* csv, std::string* message) {
  csv->clear();
  std::string made;
  const int code = RunExport(
      files, pause, args,
      [&made](std::string_view piece) {
        made += piece;
        return Status::OK();
      },
      message);
  if (code == 0) *csv = std::move(made);
  return code;
}

int RunExport(FileSystem& files, const Pauser& pause, const std::vector<std::string>& args,
              const CsvSink& to_out, std::string* message) {
  int first = 0, last = 0;
  bool have_first = false, have_last = false;
  std::string out;
  bool summary = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (option == "--summary") {
      summary = true;
      continue;
    }
    if (i + 1 >= args.size()) {
      *message = "ZVb.exe export: " + option + " needs a value";
      return 2;
    }
    const std::string& value = args[++i];
    if (option == "--from" || option == "--to") {
      int* day = option == "--from" ? &first : &last;
      if (!ParseExportDate(value, day)) {
        *message = "ZVb.exe export: " + value + " is not a day (YYYY-MM-DD)";
        return 2;
      }
      (option == "--from" ? have_first : have_last) = true;
    } else if (option == "--out") {
      out = value;
    } else {
      *message = "ZVb.exe export: unknown option " + option;
      return 2;
    }
  }
  if (!have_first || !have_last || first > last) {
    *message = "ZVb.exe export: give --from and --to, the first day not after the last";
    return 2;
  }
  Status s;
  if (!out.empty()) {
    s = StreamIntoFile(files, pause, first, last, summary, out);
  } else if (summary) {
    s = StreamHoursSummary(files, pause, first, last, to_out);
  } else {
    s = StreamHours(files, pause, first, last, to_out);
  }
  if (!s.ok()) {
    *message = "ZVb.exe export: " + s.message() + ".";
    return 1;
  }
  return 0;
}

}  // namespace zv
