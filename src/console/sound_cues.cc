/*
 * Turns an event into tones and plays them through the platform. A table row holds either a
 * written-out sequence or a sweep, which CueTones expands into one-tick tones. PlayCue checks the
 * sound switch first, then hands the tones over one by one.
 */
#include "console/sound_cues.h"

#include <iterator>

namespace zv {

namespace {

struct Sweep {
  int from, to, step;
};

struct CueSound {
  Cue cue;
  std::vector<Tone> tones;  // fixed sequence, or empty for a sweep
  Sweep sweep;
};

const CueSound* FindCue(Cue cue) {
  static const CueSound table[] = {
      {Cue::kPip, {{1000, 1}}, {}},
      {Cue::kBad, {{800, 8}, {400, 8}}, {}},
      {Cue::kWrongWo, {{800, 10}, {400, 10}, {200, 10}}, {}},
      {Cue::kHalfHourBeeps, {{1000, 2}, {37, 2}, {1000, 2}}, {}},
      {Cue::kNewComment, {{1500, 3}, {1000, 2}, {1500, 3}}, {}},
      {Cue::kInvalidPassword,
       {{500, 3}, {1000, 3}, {500, 3}, {1000, 3}, {500, 3},
        {1000, 3}, {500, 3}, {1000, 3}, {500, 3}, {1000, 3}},
       {}},
      {Cue::kNew, {}, {100, 1000, 100}},
      {Cue::kForgot, {}, {200, 5000, 200}},
      {Cue::kReopen, {}, {300, 3000, 300}},
      {Cue::kReclose, {}, {3000, 300, -300}},
      {Cue::kDisplayOpenOnly, {}, {500, 3000, 500}},
      {Cue::kDisplayAll, {}, {3000, 500, -500}},
      {Cue::kCloseNew, {}, {1000, 100, -100}},
      {Cue::kCancelled, {}, {1000, 100, -200}},
  };
  // Compares counts only: a cue entered twice would leave another without a row, which then falls
  // to the nullptr below and stays silent.
  static_assert(std::size(table) == kCueCount, "one row for every cue");
  for (const CueSound& row : table) {
    if (row.cue == cue) return &row;
  }
  return nullptr;
}

}  // namespace

std::vector<Tone> CueTones(Cue cue) {
  const CueSound* row = FindCue(cue);
  if (row == nullptr) return {};
  if (!row->tones.empty()) return row->tones;
  std::vector<Tone> tones;
  const Sweep& s = row->sweep;
  // Both ends belong to the sweep: {1000, 100, -200} gives 1000, 800, 600, 400 and 200. A row
  // without tones needs a step other than 0, or this never ends.
  for (int hz = s.from; s.step > 0 ? hz <= s.to : hz >= s.to; hz += s.step) {
    tones.push_back({hz, 1});
  }
  return tones;
}

void PlayCue(Console& console, Cue cue) {
  if (console.SoundSwitch == Switch::kOff) return;
  for (const Tone& tone : CueTones(cue)) console.platform.Tone(tone.hz, tone.ticks);
}

}  // namespace zv
