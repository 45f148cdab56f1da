/*
 * Makes the work-order records and the screen dump that scripted session tests compare.
 */
#include "testing/zvb_test_fixture.h"

namespace zv::zvb_test {

std::string ZvbTest::Order(const std::string& number, const std::string& date,
                           const std::string& comment) {
  WorkOrder order = WorkOrder::FromRecord(
      test_support::WorkOrderRecord(number, "ANNA", date, " 9:00", "", " 1.50", comment));
  // Must come before Record(), so that the colour is in the bytes returned.
  ClassifyWorkOrder(order);
  return order.Record();
}

std::string ZvbTest::ScreenText() {
  std::string text;
  for (int r = 1; r <= ScreenGrid::kRows; ++r) text += screen.RowTrimmed(r) + "\n";
  return text;
}

}  // namespace zv::zvb_test
