// Stand-in until this module is written; replace the whole file.
#include "shell/start_up.h"
namespace zv {
void StartUp(State&, const std::string&) {}
void ShowErrorCode(State&, int code) { throw ProgramEnd{code, true}; }
void LoadSettings(State&) {}
}  // namespace zv
