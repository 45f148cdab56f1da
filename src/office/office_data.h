// What the office view shows of one data folder, as JSON: read only, each
// file opened once per answer and read up to the length it had then, whole
// records only, so that an entry the clock is appending, or a work-order
// file it is replacing, is never seen half written. Texts are converted from
// code page 437 to UTF-8 (a control byte comes out as the PC's picture of
// it), so the JSON holds no markup and no control characters of the files.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/status.h"

namespace zv::office {

// The day and time the answer is for (the shop's local time).
struct Moment {
  int year = 2027, month = 1, day = 1;
  int hour = 0, minute = 0;
  int Day() const { return year * 10000 + month * 100 + day; }  // yyyymmdd
};

struct HistoryFilter {
  std::string employee;    // the name as shown ("" any); case is ignored
  std::string work_order;  // the number ("" any)
  int first = 0, last = 0;  // yyyymmdd, both included; 0: no bound
};

inline constexpr int kHistoryPageSize = 100;
inline constexpr int kWorkOrderPageSize = 200;

// The first day of the week (Monday) that holds `yyyymmdd`, and the day
// `days` after one.
int MondayOf(int yyyymmdd);
int AddDays(int yyyymmdd, int days);
// "2027-01-05" from 20270105.
std::string IsoDay(int yyyymmdd);

class OfficeData {
 public:
  explicit OfficeData(std::string folder) : folder_(std::move(folder)) {}

  // Who is in and since when; the open work orders with holder, opening and
  // hours so far; today's events, newest first.
  Status Now(const Moment& now, nlohmann::json* out);
  // The week from `monday`: per employee and day the clocked periods, the
  // clocked hours and the daily chargeable time, with totals.
  Status Hours(int monday, const Moment& now, nlohmann::json* out);
  // The work orders whose number holds `search` (all when ""), page `page`
  // (0 first) of kWorkOrderPageSize, in the order of the file.
  Status WorkOrders(const std::string& search, int page, nlohmann::json* out);
  // One work order's record and every history entry of its number.
  Status WorkOrderStory(const std::string& number, nlohmann::json* out);
  // The entries that pass `filter`, newest first, page `page` (0 the newest)
  // of kHistoryPageSize.
  Status History(const HistoryFilter& filter, int page, nlohmann::json* out);
  // The hours export's CSV of those days (files/hours_export.h).
  Status Csv(int first, int last, std::string* csv);

 private:
  std::string folder_;
};

}  // namespace zv::office
