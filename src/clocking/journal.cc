// Stand-in until this module is written; replace the whole file.
#include "clocking/journal.h"
namespace zv {
void JournalWorkOrder(State&, int) {}
}  // namespace zv
