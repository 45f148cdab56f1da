// The maintenance menu on the installation of the day fixture, with the
// password OWNR, its files settled and its settings loaded as start-up
// loads them, on the main screen's colours: for the menu's own tests and
// for the main screen's tests that reach it.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "files/settings_file.h"
#include "files/store.h"
#include "files/text.h"
#include "platform/keys.h"
#include "shell/start_up.h"
#include "testing/day_test_fixture.h"

namespace zv::testing_menu {

inline constexpr const char* kPassword = "OWNR";  // stored as four characters and six blanks

class MenuTest : public testing_day::DayTest {
 protected:
  MenuTest() {
    SetRecord(kPasswordRecord, StoredPassword(kPassword));
    EXPECT_TRUE(Store(files()).Recover(kToday).ok());
    LoadAsAStart(state);
    screen.SetColor(7, 1);
    screen.Clear();
  }

  // The settings file's values taken into `s` as the clock's start takes
  // them (the menu knows only the State it is given).
  static void LoadAsAStart(State& s) { LoadSettings(s); }

  double At(const std::string& hhmmss) const { return fake.At(hhmmss); }
  // The password and Enter at `hhmmss`.
  void Password(const std::string& typed, const std::string& hhmmss) {
    fake.Type(typed + keys::kEnter, At(hhmmss));
  }
  void Key(const std::string& key, const std::string& hhmmss) { fake.Press(key, At(hhmmss)); }
  void Check(const std::string& hhmmss, std::function<void()> check) {
    fake.CallAt(At(hhmmss), std::move(check));
  }
  bool MenuShown() { return screen.RowTrimmed(24) == std::string(14, ' ') + kLeaveLine; }
  // The settings file with record `record` set, put on the disc as another
  // program would leave it.
  void ChangeSettingsOnDisc(int record, const std::string& text) {
    std::string data = Bytes(kSettingsFile);
    SetField(data, static_cast<size_t>(record - 1) * 10, 10, text);
    Put(kSettingsFile, data);
  }

  static constexpr const char* kLeaveLine = "Hit any other key to leave Maintenance.";
};

}  // namespace zv::testing_menu
