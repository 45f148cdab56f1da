/*
 * Blocks the calling thread through nanosleep.
 */
#include "platform/pause.h"

#include <cerrno>
#include <ctime>

namespace zv {

void SleepFor(double seconds) {
  // NaN ends here too.
  if (!(seconds > 0)) return;
  timespec left{};
  left.tv_sec = static_cast<time_t>(seconds);
  left.tv_nsec = static_cast<long>((seconds - static_cast<double>(left.tv_sec)) * 1e9);
  // On EINTR `left` holds the unslept rest.
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace zv
