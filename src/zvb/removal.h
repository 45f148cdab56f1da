// S and F: work orders that are done with leave the work-order file for the
// archive (zvb/archive.h). S takes those whose comment marks them shipped,
// by the window rule of the status colours (colour 4); F those that the
// system closed because nobody did ("FORGOT COMMENT!!!", "Ran overnight,
// closed. "). Either takes only the ones whose date is more than the days
// asked for (30 unless told) before today; a date that does not read keeps
// its work order.
#pragma once

#include <string>
#include <vector>

#include "files/work_order_file.h"
#include "platform/file_system.h"
#include "zvb/dates.h"
#include "zvb/functions.h"
#include "zvb/session.h"

namespace zv {

enum class RemovalRule {
  kShipped,
  kForgotten,
};

inline constexpr int kDefaultRemovalDays = 30;  // up to 9999 can be typed

// Whether the rule's comment test takes a record with this woComment (the
// age aside).
bool RuleTakesComment(RemovalRule rule, std::string_view comment);

struct RemovalPlan {
  std::string data;            // the work-order file as read
  int count = 0;               // its records
  std::vector<int> positions;  // the records that go, in file order
  int undated = 0;             // taken by the comment, kept for a date that does not read
};

// Reads the work-order file and picks what goes. A damaged file (or
// archive) is an error.
Status PlanRemoval(FileSystem& files, RemovalRule rule, const CivilDate& today, int days,
                   RemovalPlan* plan);

// The screens of S and F.
FunctionEnd RemoveOldShipped(ZvbSession& session);
FunctionEnd RemoveForgotten(ZvbSession& session);

}  // namespace zv
