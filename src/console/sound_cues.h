// Every event of interest has its own short sound, so that a good entry, a
// refused one, a new work order or a forgotten comment can be told apart by
// ear. Callers name the event; the table maps it to tones.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "console/program_state.h"

namespace zv {

struct Tone {
  int hz;
  int ticks;  // 18.2 a second
  bool operator==(const Tone&) const = default;
};

// The tones of a named event, in order; empty for a name not in the table
// (names are compared exactly).
std::vector<Tone> CueTones(std::string_view event);

// Plays the cue in the background, unless SoundSwitch is "off".
void PlayCue(State& state, std::string_view event);

}  // namespace zv
