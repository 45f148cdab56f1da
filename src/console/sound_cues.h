// Every event of interest has its own short sound, so that a good entry, a
// refused one, a new work order or a forgotten comment can be told apart by
// ear. Callers name the event; one table maps it to tones.
#pragma once

#include <vector>

#include "console/console.h"

namespace zv {

enum class Cue {
  kPip,              // an entry taken, a field left by a function key
  kBad,              // a refusal, a failure, the midnight warning
  kWrongWo,          // someone else's work order
  kHalfHourBeeps,
  kNewComment,       // a closed work order taken up for a comment
  kInvalidPassword,
  kNew,              // a new work order, a work order found
  kForgot,           // the comment entry timed out
  kReopen,
  kReclose,
  kDisplayOpenOnly,
  kDisplayAll,
  kCloseNew,
  kCancelled,
};
constexpr int kCueCount = static_cast<int>(Cue::kCancelled) + 1;

struct Tone {
  int hz;
  int ticks;  // 18.2 a second
  bool operator==(const Tone&) const = default;
};

// The tones of a cue, in order.
std::vector<Tone> CueTones(Cue cue);

// Plays the cue in the background, unless SoundSwitch is off.
void PlayCue(Console& console, Cue cue);

}  // namespace zv
