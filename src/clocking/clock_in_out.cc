// Stand-in until this module is written; replace the whole file.
#include "clocking/clock_in_out.h"
namespace zv {
void ClockInOut(State&, int) {}
}  // namespace zv
