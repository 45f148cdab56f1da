/*
 * Turns the export command's option pairs into a range of days, has ExportHours build the CSV in
 * memory, and then hands it to the caller or to a named file. The command line is checked to its
 * end before ExportHours is called, so a bad option costs no read of the history.
 */
#include "zvb/zvb_export.h"

#include "files/hours_export.h"

namespace zv {

int RunExport(FileSystem& files, const std::vector<std::string>& args, std::string* csv,
              std::string* message) {
  csv->clear();
  int first = 0, last = 0;
  bool have_first = false, have_last = false;
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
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
  // The two days may be equal: 2027-01-04 for both asks for that single day.
  if (!have_first || !have_last || first > last) {
    *message = "ZVb.exe export: give --from and --to, the first day not after the last";
    return 2;
  }
  std::string data;
  Status s = ExportHours(files, first, last, &data);
  // An empty --out value counts as none given, and the CSV goes to *csv.
  if (s.ok() && !out.empty()) s = files.Replace(out, data, out + ".new");
  if (!s.ok()) {
    *message = "ZVb.exe export: " + s.message() + ".";
    return 1;
  }
  if (out.empty()) *csv = std::move(data);
  return 0;
}

}  // namespace zv
