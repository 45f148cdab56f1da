// Stand-in until this module is written; replace the whole file.
#include "shell/exit.h"
namespace zv {
void ExitProgram(State&, bool) { throw ProgramEnd{}; }
}  // namespace zv
