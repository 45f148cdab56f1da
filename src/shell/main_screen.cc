// Stand-in until this module is written; replace the whole file.
#include "shell/main_screen.h"
namespace zv {
void ProgramMain(State&, const std::string&) { throw ProgramEnd{}; }
void MainLoop(State&) { throw ProgramEnd{}; }
void ShowWhoIsIn(State&) {}
void HalfHourTick(State&) {}
void RunDosShell(State&) {}
void SaveLastOrders(State&) {}
}  // namespace zv
