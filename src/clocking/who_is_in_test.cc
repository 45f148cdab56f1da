#include "clocking/who_is_in.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"
#include "testing/clocking_installation.h"

namespace zv {
namespace {

using clocking_test::Installation;

TEST(ShowWhoIsIn, CountsWhoIsInAndDropsTheKeysTypedMeanwhile) {
  Installation site("08:00:00");
  TimeClock& state = site.state;
  state.roster.Employees[2].ClockedIn = true;
  state.roster.Employees[3].ClockedIn = true;
  state.roster.Employees[4].ClockedIn = true;  // a slot without a name counts for nobody
  state.main_screen.ListMode = ListFilter::kOpenOnly;
  const ScreenGrid& screen = state.console.screen();
  site.platform.CallAt(site.At("08:00:01"), [&] {
    EXPECT_EQ(state.roster.InCount, 2);
    EXPECT_EQ(screen.RowText(3).substr(28, 22), " EMPLOYEES CLOCKED IN ");
    // Anna out (grey), Bruno and Carla in (blinking white), one after another.
    EXPECT_EQ(screen.RowTrimmed(10), "   Anna         Bruno        Carla");
    EXPECT_EQ(screen.At(10, 4).fg, 7);
    EXPECT_EQ(screen.At(10, 17).fg, 31);
    EXPECT_EQ(screen.At(10, 30).fg, 31);
  });
  // The first key ends the wait; it and the one after it are dropped.
  site.platform.Press(keys::kTab, site.At("08:00:03"));
  site.platform.Press(keys::kTab, site.At("08:00:03"));
  ShowWhoIsIn(state.console, state.config, state.roster, state.main_screen);
  EXPECT_NEAR(site.platform.Epoch(), site.At("08:00:03"), 0.01);
  EXPECT_EQ(state.console.PendingKey, keys::kNone);
  EXPECT_EQ(site.platform.KeysLeft(), 0u);
  EXPECT_EQ(state.main_screen.ListMode, ListFilter::kOpenOnly);
  EXPECT_EQ(screen.RowTrimmed(10), "");
  EXPECT_EQ(CountClockedIn(state.roster), 2);
}

// The key that ends the wait: a function or cursor key is the next command
// (the next one in the queue); any other key is dropped; keys typed after
// the one that ended it are dropped either way.
TEST(ShowWhoIsIn, AFunctionKeyThatEndsTheWaitIsTheNextCommand) {
  struct Case {
    const char* name;
    std::vector<Key> typed;  // at 08:00:03, in this order
    Key pending;
  } cases[] = {
      {"F2", {keys::F(2)}, keys::F(2)},
      {"F8", {keys::F(8)}, keys::F(8)},
      {"Home", {keys::kHome}, keys::kHome},
      {"Del", {keys::kDel}, keys::kDel},
      {"F10 and keys after it", {keys::F(10), 'x', keys::kHome}, keys::F(10)},
      {"a letter before F2", {'x', keys::F(2)}, keys::kNone},
      {"Enter", {keys::kEnter}, keys::kNone},
      {"Esc", {keys::kEsc}, keys::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Installation site("08:00:00");
    site.state.console.PendingKey = keys::F(5);  // left from before the screen: not a command now
    for (const Key key : c.typed) site.platform.Press(key, site.At("08:00:03"));
    ShowWhoIsIn(site.state.console, site.state.config, site.state.roster, site.state.main_screen);
    EXPECT_NEAR(site.platform.Epoch(), site.At("08:00:03"), 0.01);
    EXPECT_EQ(site.state.console.PendingKey, c.pending);
    EXPECT_EQ(site.platform.KeysLeft(), 0u);
  }
}

TEST(ShowWhoIsIn, TimesOutAfterFifteenSeconds) {
  Installation site("08:00:00");
  site.state.roster.InCount = 5;  // left from before: counted afresh
  ShowWhoIsIn(site.state.console, site.state.config, site.state.roster, site.state.main_screen);
  EXPECT_NEAR(site.platform.Epoch(), site.At("08:00:15"), 0.01);
  EXPECT_EQ(site.state.roster.InCount, 0);
}

}  // namespace
}  // namespace zv
