// A secret (a password) typed by a person, never taken from the command
// line where every user of the machine could read it: from the terminal
// without echo when standard input is one, else the first line of standard
// input (a script: `printf '%s\n' "$pw" | ZVb.exe set --office-password`).
#pragma once

#include <string>

#include "platform/status.h"

namespace zv {

// Reads one secret. On a terminal `prompt` goes to standard error first, and
// the echo is put back however the read ends. The line's end is not kept.
Status ReadSecret(const std::string& prompt, std::string* secret);

// A new secret: on a terminal asked twice (`prompt`, then `again`), and both
// must be the same; from a pipe read once. An empty one is refused.
Status ReadNewSecret(const std::string& prompt, const std::string& again, std::string* secret);

}  // namespace zv
