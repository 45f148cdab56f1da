// Stand-in until this module is written; replace the whole file.
#include "files/work_order_file.h"
namespace zv {

const std::string kOpenMarker;
const std::string kReopenMarker;
WorkOrder WorkOrder::FromRecord(std::string_view) { return {}; }
std::string WorkOrder::Record() const { return std::string(76, 0x20); }
bool WorkOrder::IsOpen() const { return false; }
int ClassifyComment(std::string_view) { return 2; }
int64_t WorkOrderFile::Length() { return 0; }
int WorkOrderFile::CountWorkOrders() { return 0; }
Status WorkOrderFile::CreateIfMissing() { return Status::OK(); }
Status WorkOrderFile::Read(int, WorkOrder*) { return Status::OK(); }
Status WorkOrderFile::Write(int, const WorkOrder&) { return Status::OK(); }
FindResult WorkOrderFile::FindWorkOrder(const std::string&) { return {}; }
Status WorkOrderFile::InsertWorkOrder(int, const WorkOrder&) { return Status::OK(); }
Status WorkOrderFile::ClassifyWorkOrder(int) { return Status::OK(); }
Status WorkOrderFile::ReadAll(std::vector<WorkOrder>* o) { o->clear(); return Status::OK(); }
}  // namespace zv
