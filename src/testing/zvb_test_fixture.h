// The fixture of ZVb.exe's scripted sessions: the day fixture's installation
// (Monday 11 January 2027, 08:00) and a ZVb.exe session on its fake
// platform, with work orders of a given age and comment.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "files/log_mark.h"
#include "files/settings_file.h"
#include "files/work_order_file.h"
#include "testing/day_test_fixture.h"
#include "zvb/functions.h"
#include "zvb/session.h"

namespace zv::zvb_test {

class ZvbTest : public testing_day::DayTest {
 protected:
  // All done, as a new installation's log mark says: a run that leaves
  // without a change then writes nothing.
  ZvbTest() { SetRecord(kLogMarkRecord, LogMarkText(0, "")); }

  // Runs the function of menu key `key` as ZVb.exe does.
  FunctionEnd Run(char key) { return RunFunction(session, *FunctionForKey(key)); }
  // Keys typed `seconds` from now.
  void TypeIn(double seconds, const Keystrokes& text) { fake.Type(text, fake.Epoch() + seconds); }
  void PressIn(double seconds, const Keystrokes& key) { fake.Press(key, fake.Epoch() + seconds); }

  // A closed work order of Anna's stamped on `date` (a date text) with
  // `comment`, coloured as the clock colours it.
  static std::string Order(const std::string& number, const std::string& date,
                           const std::string& comment);

  std::string Row(int row) { return screen.RowTrimmed(row); }
  // Every row of the screen, for a failure message.
  std::string ScreenText();
  bool ScreenHas(const std::string& text) { return ScreenText().find(text) != std::string::npos; }

  ZvbSession session{fake};
};

}  // namespace zv::zvb_test
