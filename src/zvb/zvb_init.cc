#include "zvb/zvb_init.h"

#include "files/settings_file.h"
#include "files/text.h"
#include "platform/cp437.h"

namespace zv {

namespace {

// A byte below the blank (a CR or LF above all) would break the history
// file's lines when the name is filed with an entry.
bool HasControlByte(const std::string& text) {
  for (unsigned char c : text) {
    if (c < 32 || c == 127) return true;
  }
  return false;
}

bool ParseSlot(const std::string& text, int* slot) {
  if (text.empty() || text.size() > 2) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  *slot = std::stoi(text);
  return *slot >= 1 && *slot <= 33;
}

}  // namespace

bool ParseInitArguments(const std::vector<std::string>& args, InitOptions* options,
                        std::string* error) {
  *options = InitOptions{};
  bool have_password = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (option != "--password" && option != "--site" && option != "--name") {
      *error = "Unknown argument: " + option;
      return false;
    }
    if (i + 1 >= args.size()) {
      *error = option + " needs a value";
      return false;
    }
    const std::string& value = args[++i];
    if (option == "--password") {
      std::string password = Upper(value);
      if (password.empty() || password.size() > 9) {
        *error = "The password must have 1 to 9 characters";
        return false;
      }
      for (char c : password) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) {
          *error = "The password may only hold the digits 0-9 and the letters A-Z";
          return false;
        }
      }
      options->password = password;
      have_password = true;
    } else if (option == "--site") {
      std::string site = Utf8ToCp437(value);
      if (site.size() > 35 || HasControlByte(site)) {
        *error = "The site name must be at most 35 printable characters";
        return false;
      }
      options->site = site;
    } else {
      size_t equals = value.find('=');
      int slot = 0;
      if (equals == std::string::npos || !ParseSlot(value.substr(0, equals), &slot)) {
        *error = "--name needs SLOT=NAME with a slot from 1 to 33: " + value;
        return false;
      }
      std::string name = Utf8ToCp437(value.substr(equals + 1));
      if (IsBlank(name) || name.size() > 9 || HasControlByte(name)) {
        *error = "The name for slot " + std::to_string(slot) +
                 " must have 1 to 9 printable characters";
        return false;
      }
      if (options->names.count(slot) != 0) {
        *error = "Slot " + std::to_string(slot) + " is named twice";
        return false;
      }
      options->names[slot] = name;
    }
  }
  if (!have_password) {
    *error = "--password is required";
    return false;
  }
  return true;
}

int RunInit(FileSystem& files, const std::vector<std::string>& args, std::string* message) {
  InitOptions options;
  std::string error;
  if (!ParseInitArguments(args, &options, &error)) {
    *message = error;
    return 2;
  }
  const std::string exists = "The settings file " + std::string(kSettingsFile) +
                             " already exists; it has not been changed.";
  if (files.Exists(kSettingsFile)) {
    *message = exists;
    return 1;
  }
  Status s = CreateSettingsFile(files, options.password, options.names, options.site);
  // A failed creation leaves no file: one that is there now was made by
  // someone else in the meantime.
  if (!s.ok() && files.Exists(kSettingsFile)) {
    *message = exists;
    return 1;
  }
  if (!s.ok()) {
    *message = "The settings file could not be written: " + s.message();
    return 1;
  }
  *message = "Created the settings file " + std::string(kSettingsFile) + " with " +
             std::to_string(options.names.size()) +
             (options.names.size() == 1 ? " employee." : " employees.");
  return 0;
}

}  // namespace zv
