// Stand-in until this module is written; replace the whole file.
#include "maintenance/shorten_history.h"
namespace zv {
void ShortenHistory(State&) {}
}  // namespace zv
