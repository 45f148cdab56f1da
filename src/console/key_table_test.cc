#include "console/key_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"

namespace zv {
namespace {

// A screen of its own, as the menu and the history browser will have.
struct Menu {
  std::vector<std::string> done;
};

void Choose(Menu& menu, Key key) {
  menu.done.push_back("choose " + std::to_string(keys::FunctionKeyNumber(key)));
}
void Leave(Menu& menu, Key) { menu.done.push_back("leave"); }
void Special(Menu& menu, Key) { menu.done.push_back("special"); }
void Letter(Menu& menu, Key key) { menu.done.push_back(std::string("letter ") + key.character()); }

const KeyTable<Menu>& MenuKeys() {
  static const KeyTable<Menu> table = {
      {"F3", keys::F(3), Special},  // before the range that also holds F3
      {"F1-F9", keys::F(1), keys::F(9), Choose},
      {"Esc", keys::kEsc, Leave},
      {"A-Z", 'A', 'Z', Letter},
  };
  return table;
}

TEST(KeyTable, TheFirstRowThatTakesTheKeyRunsAlone) {
  struct Case {
    Key key;
    const char* done;  // nullptr: no row takes it
  } cases[] = {
      {keys::F(1), "choose 1"},
      {keys::F(9), "choose 9"},
      {keys::F(3), "special"},
      {keys::kEsc, "leave"},
      {'Q', "letter Q"},
      {keys::F(10), nullptr},
      {'q', nullptr},
      // The characters of the scan codes of F1 (";") and F9 ("C") are
      // ordinary keys, and an extended key is not the letter of its scan code.
      {';', nullptr},
      {keys::kPgDn, nullptr},  // code 0 and "Q"
      {keys::kNone, nullptr},
  };
  for (const Case& c : cases) {
    Menu menu;
    const bool taken = MenuKeys().CarryOut(menu, c.key);
    EXPECT_EQ(taken, c.done != nullptr) << c.key.order();
    if (c.done != nullptr) {
      EXPECT_EQ(menu.done, std::vector<std::string>{c.done}) << c.key.order();
    } else {
      EXPECT_TRUE(menu.done.empty()) << c.key.order();
    }
  }
}

TEST(KeyTable, RowsKeepTheirNamesForAReader) {
  const KeyTable<Menu>::Row* row = MenuKeys().Find(keys::F(5));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->name, "F1-F9");
  EXPECT_EQ(MenuKeys().rows().size(), 4u);
  EXPECT_EQ(MenuKeys().Find('x'), nullptr);
}

}  // namespace
}  // namespace zv
