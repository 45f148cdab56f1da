// Stand-in until this module is written; replace the whole file.
#include "files/history_file.h"
namespace zv {

Status AppendHistory(FileSystem&, std::string_view) { return Status::OK(); }
int64_t HistoryLength(FileSystem&) { return 0; }
int CountHistory(FileSystem&) { return 0; }
Status ReadHistoryEntry(FileSystem&, int, std::string* e) { e->clear(); return Status::OK(); }
std::string ClockingEntry(std::string_view, std::string_view, std::string_view, std::string_view, std::string_view) { return {}; }
std::string MissedClockOutEntry(std::string_view, std::string_view, std::string_view, std::string_view) { return {}; }
std::string DailyTimeEntry(std::string_view, std::string_view, std::string_view) { return {}; }
Status FileHoursReport(FileSystem&, const std::vector<std::string>&) { return Status::OK(); }
}  // namespace zv
