// Stand-in until this module is written; replace the whole file.
#include "shell/close_out.h"
namespace zv {
void DailyReset(State&) {}
void SettleMissedClockOuts(State&) {}
void CloseOvernightWorkOrders(State&) {}
}  // namespace zv
