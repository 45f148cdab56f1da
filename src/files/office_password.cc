/*
 * Makes, stores and checks the hash of the office view's password with libsodium.
 * SetOfficePassword writes the file only once the hash is made; ReadOfficePasswordHash gets that
 * line back for OfficePasswordMatches to try a password against. The salt and the limits travel
 * inside the hash string, so a change of the limits here touches new hashes only.
 */
#include "files/office_password.h"

#include <sodium.h>

#include "platform/private_file.h"
#include "platform/read_only_file.h"

namespace zv {

namespace {

// Memory and passes of the hash: 16 MiB keeps the office view small while a
// guess still costs an attacker real memory and time for every try.
constexpr unsigned long long kOpsLimit = 4;
constexpr size_t kMemLimit = 16u << 20;

// sodium_init gives 1 when the library is already started, so only a negative result is a failure
// and repeated calls pass.
bool SodiumReady() { return sodium_init() >= 0; }

}  // namespace

Status HashOfficePassword(const std::string& password, std::string* hash) {
  if (!SodiumReady()) return Status::Error("libsodium could not start");
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), kOpsLimit, kMemLimit) != 0) {
    return Status::Error("not enough memory to hash the password");
  }
  hash->assign(out);
  return Status::OK();
}

Status SetOfficePassword(const std::string& folder, const std::string& password) {
  std::string hash;
  Status s = HashOfficePassword(password, &hash);
  if (!s.ok()) return s;
  return WritePrivateFile(folder, kOfficePasswordFile, hash + "\n");
}

Status ReadOfficePasswordHash(const std::string& folder, std::string* hash) {
  hash->clear();
  ReadOnlyFile file;
  Status s = file.Open(folder, kOfficePasswordFile);
  if (!s.ok()) return s;
  // Checked before the read, so an oversized file is never loaded into memory.
  if (file.length() > 1024) return Status::Error(StatusCode::kDamaged, "office.pw is too long");
  s = file.Read(0, static_cast<size_t>(file.length()), hash);
  if (!s.ok()) return s;
  while (!hash->empty() && (hash->back() == '\n' || hash->back() == '\r')) hash->pop_back();
  // Cleared on a wrong prefix, so the caller is not left holding text that is no argon2id hash.
  if (hash->rfind("$argon2id$", 0) != 0) {
    hash->clear();
    return Status::Error(StatusCode::kDamaged, "office.pw holds no argon2id hash");
  }
  return Status::OK();
}

bool OfficePasswordMatches(const std::string& hash, const std::string& password) {
  if (!SodiumReady()) return false;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace zv
