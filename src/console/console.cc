/*
 * Reads the clock, runs outside programs and formats numbers for the screens, leaving the work to
 * the console's platform and NumberText.
 */
#include "console/console.h"

#include "files/text.h"

namespace zv {

double SecondsSinceMidnight(Console& console) { return console.platform.Now().since_midnight; }

double EpochNow(Console& console) { return console.platform.Now().epoch; }

bool RunCommand(Console& console, const std::string& program, const std::vector<std::string>& args,
                FolderLock lock) {
  if (console.platform.Run(program, args, lock)) return true;
  // A half-written line is ended first, so the message starts in column 1.
  if (console.screen().Col() > 1) console.screen().NewLine();
  console.screen().Write("Bad command or file name");
  console.screen().NewLine();
  return false;
}

std::string ConsoleNumber(double value) { return NumberText(value) + " "; }

}  // namespace zv
