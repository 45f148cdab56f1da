// A short wait of code that has no keyboard to wait on: a reading of the
// history that finds a shortening or a restore under way looks again after
// one (the export, the office view). The real one sleeps; the fake
// platform's moves its virtual clock (FakePlatform::PauseFor).
#pragma once

#include <functional>

namespace zv {

using Pauser = std::function<void(double seconds)>;

// The thread sleeps `seconds`, the whole of them also when a signal comes
// in between.
void SleepFor(double seconds);

}  // namespace zv
