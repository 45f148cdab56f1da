// Golden screens: a screen as text and colours in a file beside the test,
// for a person to review by eye. ZENTROVA_UPDATE_GOLDEN=1 writes them anew.
#pragma once

#include <filesystem>
#include <string>

#include "platform/screen_grid.h"

namespace zv::test_support {

// The 25 rows as UTF-8, then each row's runs of colours.
std::string ScreenPicture(const ScreenGrid& screen);

// Compares `picture` with the file `name` in `testdata` (pass the test's own
// folder: std::filesystem::path(__FILE__).parent_path() / "testdata").
void ExpectGolden(const std::filesystem::path& testdata, const std::string& name,
                  const std::string& picture);

}  // namespace zv::test_support
