// Stand-in until this module is written; replace the whole file.
#include "clocking/comment_entry.h"
namespace zv {
void EditComment(State&, int, const std::string&) {}
}  // namespace zv
