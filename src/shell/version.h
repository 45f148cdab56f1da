// The version label of the time-clock program, shown on the start screen.
#pragma once

namespace zv {

inline constexpr const char* kVersion = "1.0";

}  // namespace zv
