// HoursText of a figure computed as the day's booked time is: hours texts
// read and added or taken away (the input: up to four of them, comma
// separated, "-" in front to take one away). Whatever the float arithmetic
// leaves, the text is one blank and the exact sum in hundredths: two
// decimals below 10, one or two from 10 on.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "files/text.h"
#include "files/time_text.h"
#include "fuzz_support.h"
#include "hours_forms.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zv;
  using namespace zv::fuzz;
  const std::vector<std::string> items =
      Split(std::string(reinterpret_cast<const char*>(data), size), ',', 4);
  float figure = 0.0f;
  long exact = 0;
  std::string sum;
  for (const std::string& item : items) {
    long value;
    if (!Hundredths(item, &value)) return 0;
    figure += ReadNumber(item);
    exact += value;
    sum += " " + item;
  }
  if (exact < 0 || exact >= 1000000) return 0;

  const std::string text = HoursText(figure);
  char expected[32];
  std::snprintf(expected, sizeof expected, "%ld.%02ld", exact / 100, exact % 100);
  // Built only when a check fails.
  const auto where = [&] {
    return "the sum of" + sum + " (" + expected + ") written " + Show(text);
  };
  FUZZ_CHECK(IsHoursForm(text, exact), where());
  FUZZ_CHECK(ReadNumber(text) == ReadNumber(expected), where());
  FUZZ_CHECK(HoursDigits(figure) == text.substr(1), where());
  return 0;
}
