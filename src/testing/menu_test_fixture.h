// The maintenance menu on the installation of the day fixture, with the
// password OWNR, its files settled and its settings loaded as start-up
// loads them, on the main screen's colours: for the menu's own tests and
// for the main screen's tests that reach it.
#pragma once

#include <functional>
#include <string>

#include "clocking/time_clock.h"
#include "testing/day_test_fixture.h"

namespace zv::testing_menu {

inline constexpr const char* kPassword = "OWNR";  // stored as four characters and six blanks

class MenuTest : public testing_day::DayTest {
 protected:
  MenuTest();

  // The settings file's values taken into `s` as the clock's start takes
  // them (the menu knows only the TimeClock it is given).
  static void LoadAsAStart(TimeClock& s);

  double At(const std::string& hhmmss) const { return fake.At(hhmmss); }
  // The password and Enter at `hhmmss`.
  void Password(const std::string& typed, const std::string& hhmmss);
  void Key(const Keystrokes& key, const std::string& hhmmss);
  void Check(const std::string& hhmmss, std::function<void()> check);
  bool MenuShown();
  // The settings file with record `record` set, put on the disc as another
  // program would leave it.
  void ChangeSettingsOnDisc(int record, const std::string& text);

  static constexpr const char* kLeaveLine = "Hit any other key to leave Maintenance.";
};

}  // namespace zv::testing_menu
