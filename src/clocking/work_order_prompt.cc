// Stand-in until this module is written; replace the whole file.
#include "clocking/work_order_prompt.h"
namespace zv {
void WorkOrderPrompt(State&, int) {}
void ShowWorkOrderHeader(State&, int) {}
}  // namespace zv
