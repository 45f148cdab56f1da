// Stand-in until this module is written; replace the whole file.
#include "maintenance/backup.h"
namespace zv {
void BackupToFloppy(State&, int) {}
}  // namespace zv
