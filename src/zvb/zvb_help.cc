/*
 * Supplies the text that ZVb.exe shows about itself and decides which arguments ask for it. The
 * long text is put together anew at each call from fixed passages, the settings options' help kept
 * in zvb_init.cc, and one row for each entry of the maintenance function table. The short usage
 * text is a constant and shares nothing with the long one, so a changed command has to be entered
 * in both. Nothing here reads or writes a file or keeps state between calls.
 */
#include "zvb/zvb_help.h"

#include "files/text.h"
#include "zvb/functions.h"
#include "zvb/zvb_init.h"

namespace zv {

// The header's extern declaration gives this constant external linkage; without it a const array
// would be private to this source file. The names after "restore" are typed by hand, while
// HelpText takes its names from MaintenanceFunctions(), so a change to that table does not reach
// this text.
const char kUsage[] =
    "Usage: ZVb.exe h\n"
    "       ZVb.exe init [--name SLOT=NAME ...] [SETTINGS]\n"
    "       ZVb.exe set [--password] [SETTINGS]\n"
    "       ZVb.exe set --office-password\n"
    "       ZVb.exe restore [A-D] | shipped | forgotten | print | macros | drive | hours\n"
    "       ZVb.exe export --from YYYY-MM-DD --to YYYY-MM-DD [--summary] [--out FILE]\n";

// The whole argument is compared, and case counts except for the "h" and "/h" forms, which are
// listed in both: "/H" asks for help, while "-H", "HELP" and "help me" do not.
bool IsHelpArgument(const std::string& arg) {
  return arg == "h" || arg == "H" || arg == "/h" || arg == "/H" || arg == "/?" || arg == "-h" ||
         arg == "--help" || arg == "help";
}

// The pieces are appended strictly in the order of the screen, and each ends with a line break, so
// that the next one starts on a line of its own.
std::string HelpText() {
  // The time clock's part comes last: after a bad option of the clock it is
  // what stays on the screen.
  std::string text =
      "ZVb.exe - the maintenance functions of the Zentrova time clock\n"
      "\n"
      "Both programs work on the data files of the current folder: run them in\n"
      "the installation's data folder.\n"
      "\n"
      "SETTING UP AN INSTALLATION\n"
      "  ZVb.exe init [--name SLOT=NAME ...] [SETTINGS]\n"
      "      Makes the settings file \"zvstuff\" of a new installation in the\n"
      "      current folder: the maintenance password (asked for), the\n"
      "      employees (slot 1 to 33, at most 9 characters each; slots 1-7 are\n"
      "      F1-F7, 8-33 are F8 and the letters A-Z) and the SETTINGS below. It\n"
      "      never overwrites a settings file.\n"
      "  ZVb.exe set [--password] [SETTINGS]\n"
      "      Changes the SETTINGS of an installation, with --password also the\n"
      "      maintenance password (asked for): the way back for the owner who\n"
      "      has forgotten it. Refused while a time clock runs on the folder.\n"
      "      The names are changed in the maintenance menu (N).\n"
      "  A password is 1 to 9 of the digits 0-9 and the letters A-Z (small\n"
      "  letters count as capitals), not beginning with 0: what the clock's\n"
      "  password entry takes. It is never given on the command line, where\n"
      "  every user could read it: on a terminal it is typed twice without\n"
      "  echo; a script feeds it as the first line of standard input\n"
      "  (printf '%s\\n' PW | ZVb.exe init ...).\n"
      "  SETTINGS (each checked; a bad value is refused and nothing is written):\n";
  // This block stands beside ParseSetting in zvb_init.cc, so that an option and its help can be
  // changed together. It ends with a line break, which the "Then start the clock" line after it
  // relies on.
  text += kInstallationOptionsHelp;
  text +=
      "  Then start the clock there, for example: zentrova /j\n"
      "\n"
      "HOURS FOR PAYROLL\n"
      "  ZVb.exe export --from YYYY-MM-DD --to YYYY-MM-DD [--summary] [--out FILE]\n"
      "      The clocked periods, daily chargeable times and work-order events\n"
      "      of those days from the history, as CSV (UTF-8), on standard output\n"
      "      or into FILE. With --summary: one row per employee and day with the\n"
      "      hours clocked and the hours booked on work orders, and each\n"
      "      employee's total of those days. The history is shortened at its\n"
      "      limit: export every week. Runs also while a clock runs.\n"
      "\n"
      "THE OFFICE VIEW\n"
      "  ZVb.exe set --office-password\n"
      "      Sets the password of zentrova-office, the read-only view of this\n"
      "      folder in a web browser. Typed twice without echo, or read from\n"
      "      standard input; never from the command line. Kept hashed in\n"
      "      \"office.pw\" (mode 0600). Runs also while a clock runs.\n"
      "\n"
      "THE MAINTENANCE FUNCTIONS\n"
      "  The time clock's maintenance menu starts them (U, S, F, P, M, D). From\n"
      "  the shell, while no time clock runs on the folder (for recovery and for\n"
      "  scripts), each is started by its name:\n";
  // The rows follow the order of the table, so a function added there shows up here without a
  // change to this text.
  for (const MaintenanceFunction& f : MaintenanceFunctions()) {
    // Only the function under key U takes a drive letter. Its row is the widest of those named in
    // the usage text: "ZVb.exe restore [A-D]" has 21 characters and just fits the 22 of the
    // column.
    std::string command = std::string("ZVb.exe ") + f.name + (f.key == 'U' ? " [A-D]" : "");
    // A function without a menu key gets a blank in the key column, so that its summary still
    // lines up with the others.
    const char key = f.key == kNoMenuKey ? ' ' : f.key;
    // Four blanks, 22 for the command, a blank, the key and two blanks put the summary after 30
    // characters.
    text += "    " + Pad(command, 22) + " " + key + "  " + f.summary + "\n";
  }
  // The exit statuses told in this passage are the numbers that RunInit, RunSet and RunExport
  // return, 3 coming from RunSet among them. A change of a status there has to be made here too.
  text +=
      "  Each is a screen of its own. Keys count in either case; Esc, or 60\n"
      "  seconds without a key, leaves without a change; every change asks for\n"
      "  \"Y\" first. What S and F remove is appended to the archive\n"
      "  \"WORKORDE.arc\" (76-byte records, newest last) before the work-order\n"
      "  file is replaced; S and F ask for an age in days (30). U shows the four\n"
      "  backup copies beside the current files, refuses when a copy is missing\n"
      "  or damaged, and puts the current files into a new folder\n"
      "  \"before-restore-YYYYMMDD-HHMMSS\" before it restores; \"restore C\" takes\n"
      "  the copies of drive C whatever the settings say. \"hours\" (by name only)\n"
      "  shows every employee's clocked hours and day time and stores the values\n"
      "  typed for one of them, each correction with a history entry and a\n"
      "  journal line of what it was. Started by hand while\n"
      "  a time clock runs on the folder, ZVb.exe changes nothing (P prints).\n"
      "  ZVb.exe h shows this help. Exit status: 0 done, or left without a\n"
      "  change; 1 refused (a damaged or missing file) or failed; 2 a bad\n"
      "  command line; 3 a time clock runs on the folder.\n"
      "\n"
      "THE TIME CLOCK\n"
      "  zentrova [OPTIONS]\n"
      "      Starts the time clock. The options are letters, in either case and\n"
      "      any order, with or without \"/\" and blanks between them (\"zentrova\n"
      "      /j /s\" is \"zentrova js\"):\n"
      "        B   back the data files up to the backup drive after start-up\n"
      "        C   print the clock-in and clock-out lines\n"
      "        J   the journal: print every work-order line (and C)\n"
      "        Q   quick start: no logo, journal header, backup or pauses\n"
      "        S   sound off\n"
      "        R   accepted, does nothing\n"
      "      Any other character shows this help and starts nothing. One time\n"
      "      clock runs on a folder at a time; start it every morning, and it\n"
      "      closes out the day before.\n"
      "  Leaving it: the maintenance menu (F10 and the maintenance password),\n"
      "  then E (exit to DOS); at 23:59 it leaves by itself.\n";
  return text;
}

}  // namespace zv
