// The parts of the terminal platform that deal with Linux rather than with
// the terminal: finding and running programs, the printer, the floppy
// folders and the free memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/status.h"

namespace zv {

// The wall clock of the C library (libfaketime moves it), in local time.
ClockReading ReadSystemClock();

// The path of program `name`: in `program_dir` first, then on $PATH; ""
// when there is none.
std::string FindProgram(const std::string& program_dir, const std::string& name);

// Runs `path` with the argument vector `argv` (argv[0] included; never
// through a shell) and waits for it to end. Ctrl+C typed for it does not
// reach us meanwhile. False when it could not be started, the exec failing
// included (a script whose interpreter is missing, a file that is no
// program); true once it ran, whatever its exit status. With `lend_fd` (a
// descriptor of LendableLockDescriptor), the program gets the folder's lock
// to work under, named to it in kLentLockVariable.
bool RunProgram(const std::string& path, const std::vector<std::string>& argv, int lend_fd = -1);

// Appends `bytes` to the printer named by `target`: a path (a device, a
// FIFO or a plain file), or "|COMMAND", run by /bin/sh in a process group of
// its own with the bytes on its stdin. False, with the reason in plain
// words, when they could not be delivered. It never waits long: a path that
// has not taken every byte within 3 seconds, or a command that has not taken
// them and ended within 5 (it is then killed with all it started), is "Not
// ready"; so is a FIFO that nobody reads. `taken` (when not null) gets the
// count of leading bytes that were delivered, also when not all were.
bool SendToPrinter(const std::string& target, const std::string& bytes, std::string* error,
                   size_t* taken);

// Whether `target` could be printed to, without printing: a device that is
// there and may be written, a plain file that may be appended to or made in
// a folder that is there, a FIFO that someone reads, a printer command whose
// program is found. The reason in plain words when not.
Status CheckPrinterTarget(const std::string& target);

// The folder standing for floppy drive `letter`: $ZENTROVA_DRIVE_X, else
// drive-X under $XDG_DATA_HOME/zentrova (default ~/.local/share/zentrova),
// made when missing. Always absolute.
std::string DriveFolderFor(char letter);

// The memory the machine has available (MemAvailable), in bytes.
int64_t AvailableMemory();

// In a child about to exec: the signal handling a fresh program expects.
void ResetSignalsForChild();

}  // namespace zv
