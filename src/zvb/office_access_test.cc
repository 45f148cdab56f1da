/*
 * Runs the password command in a temporary folder on the real file system. Lambdas take the place
 * of the typed input, and the tests then look at the stored file itself: its mode, its hash, and
 * whether refused calls or symbolic links changed anything.
 */
#include "zvb/office_access.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "files/office_password.h"
#include "testing/temp_dir.h"

namespace zv {
namespace {

TEST(SetOfficePassword, KeepsOnlyAHashReadableByItsOwner) {
  TempDir dir;
  std::string message;
  auto typed = [](std::string text) {
    return [text](std::string* password) {
      *password = text;
      return Status::OK();
    };
  };
  ASSERT_EQ(RunSetOfficePassword(dir.path(), {"--office-password"}, typed("a long secret"), &message), 0)
      << message;
  struct stat st {};
  ASSERT_EQ(::stat((dir / kOfficePasswordFile).c_str(), &st), 0);
  // The mask drops the file-type bits that stat puts in st_mode, leaving the permissions alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string hash;
  ASSERT_TRUE(ReadOfficePasswordHash(dir.path(), &hash).ok());
  EXPECT_EQ(hash.find("a long secret"), std::string::npos);
  EXPECT_TRUE(OfficePasswordMatches(hash, "a long secret"));
  EXPECT_FALSE(OfficePasswordMatches(hash, "a long secreT"));
  EXPECT_FALSE(OfficePasswordMatches(hash, ""));

  // A password on the command line is refused unread; a short or unread one
  // leaves the old one in place.
  bool asked = false;
  auto never = [&](std::string*) {
    asked = true;
    return Status::OK();
  };
  EXPECT_EQ(RunSetOfficePassword(dir.path(), {"--office-password=x"}, never, &message), 2);
  EXPECT_EQ(RunSetOfficePassword(dir.path(), {"--office-password", "x"}, never, &message), 2);
  EXPECT_FALSE(asked);
  // "short" has 5 characters, below the minimum of 8; the next call fails in the reader instead,
  // and its text must come through in `message`.
  EXPECT_EQ(RunSetOfficePassword(dir.path(), {"--office-password"}, typed("short"), &message), 1);
  EXPECT_EQ(RunSetOfficePassword(dir.path(), {"--office-password"},
                                 [](std::string*) { return Status::Error("the two passwords differ"); },
                                 &message),
            1);
  EXPECT_NE(message.find("differ"), std::string::npos);
  std::string still;
  ASSERT_TRUE(ReadOfficePasswordHash(dir.path(), &still).ok());
  EXPECT_EQ(still, hash);
}

TEST(SetOfficePassword, ALinkInPlaceOfTheFileIsNotFollowed) {
  TempDir dir;
  const std::string elsewhere = dir / "elsewhere";
  // The link dangles, so a write that followed it would create "elsewhere" and make the stat below
  // succeed.
  ASSERT_EQ(::symlink(elsewhere.c_str(), (dir / "office.pw.new").c_str()), 0);
  ASSERT_TRUE(SetOfficePassword(dir.path(), "a long secret").ok());
  struct stat st {};
  EXPECT_NE(::stat(elsewhere.c_str(), &st), 0);  // nothing written through the link
  ASSERT_EQ(::symlink(elsewhere.c_str(), (dir / "other").c_str()), 0);
  std::string hash;
  // symlink() fails on a name that exists, and office.pw was just written; rename() replaces it
  // with the link itself.
  ASSERT_EQ(::rename((dir / "other").c_str(), (dir / kOfficePasswordFile).c_str()), 0);
  EXPECT_FALSE(ReadOfficePasswordHash(dir.path(), &hash).ok());  // a link is not read
  EXPECT_FALSE(SetOfficePassword(dir.path(), "a long secret").ok());
}

}  // namespace
}  // namespace zv
