#pragma once

#include "console/program_state.h"

namespace zv {

// At start-up: keeps the newest nine tenths of the history limit when the
// history holds more entries than the limit; reports a damaged history file.
void ShortenHistory(State& state);

}  // namespace zv
