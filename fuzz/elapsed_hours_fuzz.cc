// AddElapsedHoursAt, the clock-out and close arithmetic. The input is
// "now|start|prior": the time of day ("16:30"), the stamp the period began
// ("hh:mm" or " h:mm") and the hours before it. For well-formed texts the
// result is the exact sum rounded to hundredths (nothing across midnight),
// " 1000>" from 1000 on, and keeps a "+" mark; for any start and any prior of
// 0 to 1000 it has the form of an hours text.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "files/text.h"
#include "files/time_text.h"
#include "fuzz_support.h"
#include "hours_forms.h"

namespace zv::fuzz {
namespace {

// "hh:mm", " h:mm" or "h:mm", in minutes since midnight; blank or empty is
// midnight. False for anything else.
bool ClockMinutes(const std::string& text, int* minutes) {
  if (IsBlank(text)) {
    *minutes = 0;
    return true;
  }
  std::string t = text.size() == 4 ? " " + text : text;
  auto digit = [&t](size_t i) { return t[i] >= '0' && t[i] <= '9'; };
  if (t.size() != 5 || t[2] != ':' || !digit(1) || !digit(3) || !digit(4)) return false;
  if (!(t[0] == ' ' || digit(0))) return false;
  const int hour = (t[0] == ' ' ? 0 : t[0] - '0') * 10 + (t[1] - '0');
  const int minute = (t[3] - '0') * 10 + (t[4] - '0');
  if (hour > 23 || minute > 59) return false;
  *minutes = hour * 60 + minute;
  return true;
}

// The prior hours in hundredths (" 1000>" is 1000) and whether it carries the
// mark; false when it is not an hours text of 0 to 1000.
bool PriorHundredths(const std::string& prior, long* hundredths, bool* mark) {
  std::string text = TrimRight(prior);
  *mark = !text.empty() && text.back() == '+';
  if (*mark) text.pop_back();
  if (IsBlank(text)) {
    *hundredths = 0;
    return true;
  }
  if (TrimLeft(text) == "1000>") {
    *hundredths = 100000;
    return true;
  }
  return Hundredths(text, hundredths) && *hundredths >= 0 && *hundredths <= 100000;
}

template <typename Where>
void CheckForm(const std::string& result, long hundredths, const Where& where) {
  const bool capped = result.compare(0, 6, " 1000>") == 0;
  const std::string figure = capped ? result.substr(0, 6) : TrimRight(result);
  const std::string rest = result.substr(figure.size());
  FUZZ_CHECK(rest.empty() || rest == "+", where());
  if (!capped) {
    std::string digits = figure.back() == '+' ? figure.substr(0, figure.size() - 1) : figure;
    FUZZ_CHECK(IsHoursForm(digits, hundredths), where());
  }
}

}  // namespace
}  // namespace zv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zv;
  using namespace zv::fuzz;
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> f = Split(input, '|', 3);
  f.resize(3);
  int now;
  if (!ClockMinutes(f[0], &now) || IsBlank(f[0])) return 0;
  const std::string& start = f[1];
  const std::string& prior = f[2];
  const std::string result = AddElapsedHoursAt(now / 60, now % 60, start, prior);
  // Built only when a check fails.
  const auto where = [&] {
    return Show(f[0]) + " from " + Show(start) + " onto " + Show(prior) + " gave " + Show(result);
  };

  int began;
  long before;
  bool mark;
  if (ClockMinutes(start, &began) && PriorHundredths(prior, &before, &mark)) {
    const int minutes = now >= began ? now - began : 0;
    // Minutes in hundredths of an hour are thirds: never a tie.
    const long total = before + (minutes * 5L + 1) / 3;
    std::string expected;
    if (total >= 100000) {
      expected = " 1000>";
    } else {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, " %ld.%02ld", total / 100, total % 100);
      expected = buffer;
    }
    if (mark) expected += "+";
    if (total >= 100000) {
      FUZZ_CHECK(result == expected, where() + ", not " + Show(expected));
    } else {
      FUZZ_CHECK(ReadNumber(result) == ReadNumber(expected), where() + ", not " + Show(expected));
      FUZZ_CHECK((result.back() == '+') == mark, where());
      CheckForm(result, total, where);
    }
    return 0;
  }
  const float read = ReadNumber(prior);
  if (read >= 0.0f && read <= 1000.0f) {
    const long hundredths = static_cast<long>(ReadNumber(result) * 100.0f + 0.5f);
    CheckForm(result, hundredths, where);
  }
  return 0;
}
