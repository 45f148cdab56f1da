/*
 * Sets the office password from whatever the caller's `read` supplies. The arguments are checked
 * first, so a bad command line returns before `read` runs.
 */
#include "zvb/office_access.h"

#include "files/office_password.h"

namespace zv {

bool AsksForOfficePassword(const std::vector<std::string>& args) {
  // A prefix test: "--office-password=x" matches too, and so reaches RunSetOfficePassword, which
  // refuses it with status 2.
  return !args.empty() && args[0].rfind("--office-password", 0) == 0;
}

int RunSetOfficePassword(const std::string& folder, const std::vector<std::string>& args,
                         const std::function<Status(std::string*)>& read, std::string* message) {
  if (args.size() != 1 || args[0] != "--office-password") {
    *message =
        "ZVb.exe set --office-password takes no value: the password is typed or piped in, "
        "never given on the command line.";
    return 2;
  }
  std::string password;
  Status s = read(&password);
  // Each step runs only while `s` is ok, so the first failure supplies the message and a short
  // password stores nothing.
  if (s.ok() && password.size() < 8) s = Status::Error("the password needs at least 8 characters");
  if (s.ok()) s = SetOfficePassword(folder, password);
  if (!s.ok()) {
    *message = "ZVb.exe set: the office password was not set: " + s.message() + ".";
    return 1;
  }
  *message = "The office password is set (office.pw).";
  return 0;
}

}  // namespace zv
