#include "console/sound_cues.h"

#include <string>

namespace zv {

namespace {

struct Sweep {
  int from, to, step;
};

struct Cue {
  std::string_view name;
  std::vector<Tone> tones;  // fixed sequence, or empty for a sweep
  Sweep sweep;
};

const std::vector<Cue>& CueTable() {
  static const std::vector<Cue> table = {
      {"pip", {{1000, 1}}, {}},
      {"bad", {{800, 8}, {400, 8}}, {}},
      {"wrong w/o", {{800, 10}, {400, 10}, {200, 10}}, {}},
      {"half hour beeps", {{1000, 2}, {37, 2}, {1000, 2}}, {}},
      {"new comment?", {{1500, 3}, {1000, 2}, {1500, 3}}, {}},
      {"invalid password",
       {{500, 3}, {1000, 3}, {500, 3}, {1000, 3}, {500, 3},
        {1000, 3}, {500, 3}, {1000, 3}, {500, 3}, {1000, 3}},
       {}},
      {"new", {}, {100, 1000, 100}},
      {"forgot", {}, {200, 5000, 200}},
      {"reopen", {}, {300, 3000, 300}},
      {"reclose", {}, {3000, 300, -300}},
      {"display open only", {}, {500, 3000, 500}},
      {"display all", {}, {3000, 500, -500}},
      {"close new", {}, {1000, 100, -100}},
      {"cancelled", {}, {1000, 100, -200}},
  };
  return table;
}

}  // namespace

std::vector<Tone> CueTones(std::string_view event) {
  for (const Cue& cue : CueTable()) {
    if (cue.name != event) continue;
    if (!cue.tones.empty()) return cue.tones;
    std::vector<Tone> tones;
    const Sweep& s = cue.sweep;
    for (int hz = s.from; s.step > 0 ? hz <= s.to : hz >= s.to; hz += s.step) {
      tones.push_back({hz, 1});
    }
    return tones;
  }
  return {};
}

void PlayCue(State& state, std::string_view event) {
  if (state.SoundSwitch == "off") return;
  for (const Tone& tone : CueTones(event)) state.platform.Tone(tone.hz, tone.ticks);
}

}  // namespace zv
