// The owner's door to the corrections and the administration of the time
// clock, behind the maintenance password.
#pragma once

#include "console/program_state.h"

namespace zv {

// F10 on the main screen: one try at the password, then the menu until the
// owner leaves it (a key the menu does not hold, 60 seconds without a key,
// or an entry that ends the visit). Does not return from Exit to DOS.
void MaintenanceMenu(State& state);

// Menu entry C: the new password is in force at once and stored in the
// settings file; an abandoned or empty entry changes nothing.
void ChangeMaintenancePassword(State& state);

}  // namespace zv
