// A small file that only its owner may read (mode 0600 from the moment it
// exists), written complete beside itself, synced and renamed into place.
// For secrets such as the office password's hash.
#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

namespace zv {

// Writes `data` to "<name>.new" in `folder` (a name there that is a link
// is refused, never followed), syncs it, renames it over `name` and syncs
// the folder. A failure leaves `name` as it was.
Status WritePrivateFile(const std::string& folder, const std::string& name, std::string_view data);

}  // namespace zv
