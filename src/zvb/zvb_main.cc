// ZVb.exe, the maintenance-functions program: help and the creation of a new
// installation's settings file. The functions that the maintenance menu
// starts with the control byte 15 and a menu key are not in this version:
// they are answered with a notice.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/process.h"
#include "zvb/zvb_init.h"

namespace {

const char kHelp[] =
    "ZVb.exe - maintenance functions of the Zentrova time clock.\n"
    "\n"
    "It works on the data files in the current directory.\n"
    "\n"
    "  ZVb.exe h\n"
    "      Shows this help.\n"
    "  ZVb.exe init --password PW [--site TEXT] [--name SLOT=NAME ...]\n"
    "      Creates the settings file \"zvstuff\" of a new installation: 300\n"
    "      blank records, the maintenance password PW (1 to 9 of the digits\n"
    "      0-9 and the letters A-Z), the site name TEXT shown on the clock\n"
    "      screen (at most 35 characters) and the employee names (slot 1 to\n"
    "      33, at most 9 characters each). An existing settings file is never\n"
    "      overwritten.\n"
    "  ZVb.exe <control byte 15><menu key>\n"
    "      Started by the maintenance menu for its separate-program entries.\n";

const char kUsage[] =
    "Usage: ZVb.exe h\n"
    "       ZVb.exe init --password PW [--site TEXT] [--name SLOT=NAME ...]\n";

}  // namespace

int main(int argc, char** argv) {
  zv::IgnoreFileSizeSignal();
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "h" || args[0] == "H")) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (args.size() == 1 && args[0].size() >= 2 && args[0][0] == '\x0f' &&
      args[0].find(' ') == std::string::npos) {
    std::fputs("This maintenance function is not available in this version of ZVb.exe.\n",
               stdout);
    return 0;
  }
  if (!args.empty() && args[0] == "init") {
    auto files = zv::NewPosixFileSystem(".");
    std::string message;
    int code = zv::RunInit(*files, std::vector<std::string>(args.begin() + 1, args.end()),
                           &message);
    std::fputs((message + "\n").c_str(), code == 0 ? stdout : stderr);
    if (code == 2) std::fputs(kUsage, stderr);
    return code;
  }
  std::fputs(kUsage, stderr);
  return 2;
}
