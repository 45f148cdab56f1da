// Stand-in until this module is written; replace the whole file.
#include "clocking/work_order_list.h"
namespace zv {
void ShowWorkOrderList(State&) {}
void LookUpWorkOrder(State&) {}
}  // namespace zv
