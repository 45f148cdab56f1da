// The files of the data folder are used only as themselves. Every program
// looks at them before it starts: a symbolic link, a folder, a device or a
// FIFO where one belongs, or a file far longer than what the disc holds of
// it, stops the program with a line that names it, since following or
// copying such a thing would write outside the folder or fill the disc.
// Looser modes than a new file gets are tightened on the way.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace zv {

// The data files, the archives (a backup set holds them, and any start may
// finish a restore's renames of them), their temporary and backup names,
// and a restore's marker and copies, that every program looks at.
const std::vector<std::string>& DataFolderNames();

// What is wrong with the files of DataFolderNames() and `more` (the
// program's own: the spool, ORDSCAN's file ...), one plain line each; none
// when all is well.
std::vector<std::string> VetDataFolder(FileSystem& files, const std::vector<std::string>& more);

// The lines of VetDataFolder, each ended by a point and a line break, and
// the advice after them: what a program that stops prints. None when all is
// well.
std::optional<std::string> DataFolderRefusal(FileSystem& files, const std::vector<std::string>& more);

}  // namespace zv
