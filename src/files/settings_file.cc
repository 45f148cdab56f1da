// Stand-in until this module is written; replace the whole file.
#include "files/settings_file.h"
namespace zv {

int64_t SettingsFile::Length() { return -1; }
Status SettingsFile::Read(int, std::string* t) { t->assign(10, 0x20); return Status::OK(); }
std::string SettingsFile::Read(int) { return std::string(10, 0x20); }
Status SettingsFile::ReadAll(std::string* d) { d->clear(); return Status::OK(); }
Status SettingsFile::Write(int, std::string_view) { return Status::OK(); }
Status SettingsFile::WriteMany(const std::vector<std::pair<int, std::string>>&) { return Status::OK(); }
std::string SettingsRecordOf(const std::string&, int) { return std::string(10, 0x20); }
std::string DeriveItemWord(std::string_view) { return "work order"; }
std::string DeriveColumnWord(std::string_view) { return "W.ORDER "; }
char DeriveBackupDrive(std::string_view) { return 0x42; }
bool DeriveShellAllowed(std::string_view) { return false; }
std::string DeriveMacro(std::string_view) { return " "; }
int DeriveHistoryLimit(std::string_view) { return 100; }
std::string DeriveSiteName(std::string_view) { return std::string(35, 0x20); }
std::string StoredPassword(std::string_view p) { return std::string(p); }
std::string PasswordFromStored(std::string_view s) { return std::string(s); }
Status CreateSettingsFile(FileSystem&, const std::string&, const std::map<int, std::string>&, const std::string&) { return Status::Error("unwritten"); }
}  // namespace zv
