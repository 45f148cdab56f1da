// The six functions of the maintenance menu that ZVb.exe carries out, by
// menu key and by the name they are started with from the shell, and what
// every run of one does around it: the settings loaded, a refusal while
// another program holds the folder, and the files
// settled before anything is shown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "zvb/session.h"

namespace zv {

enum class FunctionEnd {
  kNoChange,  // left (Esc, time-out, not "Y") or nothing to do
  kChanged,
  kRefused,   // a damaged or missing file, a clock that runs, ...
  kFailed,    // a write that failed (what was done is put back)
};

// The key of a function that only its name starts (the menu has none).
inline constexpr char kNoMenuKey = '\0';

struct MaintenanceFunction {
  char key;             // the menu key, in capitals; kNoMenuKey
  const char* name;     // started by name from the shell: "ZVb.exe restore"
  const char* summary;  // for the help
  bool changes_files;   // false: it may run while a time clock runs
  FunctionEnd (*run)(ZvbSession& session);
};

const std::vector<MaintenanceFunction>& MaintenanceFunctions();
// Either case; nullptr for any other key.
const MaintenanceFunction* FunctionForKey(char key);
const MaintenanceFunction* FunctionNamed(std::string_view name);

// The function's name on row 3 of its screen, from its menu text.
std::string FunctionTitle(const ZvbSession& session, char key);

// Loads the settings, refuses while another time clock holds the folder,
// settles the files and runs the function.
FunctionEnd RunFunction(ZvbSession& session, const MaintenanceFunction& function);

}  // namespace zv
