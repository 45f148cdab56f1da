/*
 * Brings a test to the state after start-up and feeds it keys and checks at given clock times
 * through the fake platform.
 */
#include "testing/menu_test_fixture.h"

#include <utility>

#include "files/settings.h"
#include "files/settings_file.h"
#include "files/store.h"
#include "files/text.h"
#include "platform/keys.h"

namespace zv::testing_menu {

MenuTest::MenuTest() {
  // The password goes to the settings before recovery and loading, since LoadAsAStart takes the
  // values from the file.
  SetRecord(kPasswordRecord, StoredPassword(kPassword));
  EXPECT_TRUE(Store(files()).Recover(kToday).ok());
  LoadAsAStart(state);
  screen.SetColor(7, 1);
  screen.Clear();
}

void MenuTest::LoadAsAStart(TimeClock& s) {
  Settings settings;
  EXPECT_TRUE(LoadSettings(s.console.platform.Files(), &settings).ok());
  TakeClockSettings(settings, s.config, s.roster, s.main_screen);
}

void MenuTest::Password(const std::string& typed, const std::string& hhmmss) {
  fake.Type(typed + keys::kEnter.text(), At(hhmmss));
}

void MenuTest::Key(const Keystrokes& key, const std::string& hhmmss) {
  fake.Press(key, At(hhmmss));
}

void MenuTest::Check(const std::string& hhmmss, std::function<void()> check) {
  fake.CallAt(At(hhmmss), std::move(check));
}

// The 14 leading blanks are part of the match, so the line has to stand at its column.
bool MenuTest::MenuShown() { return screen.RowTrimmed(24) == std::string(14, ' ') + kLeaveLine; }

void MenuTest::ChangeSettingsOnDisc(int record, const std::string& text) {
  std::string data = Bytes(kSettingsFile);
  // Records count from 1 and take 10 bytes, so record 3 starts at byte 20.
  SetField(data, static_cast<size_t>(record - 1) * 10, 10, text);
  Put(kSettingsFile, data);
}

}  // namespace zv::testing_menu
