#include "platform/file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/faulty_file_system.h"
#include "platform/process.h"
#include "testing/child_process.h"
#include "testing/file_door.h"
#include "testing/temp_dir.h"

namespace zv {
namespace {

class PosixFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { fs = NewPosixFileSystem(dir); }
  std::string Contents(const std::string& name) {
    std::string data;
    EXPECT_TRUE(fs->ReadAll(name, &data).ok()) << name;
    return data;
  }
  // The names in the folder, in order, with what each file holds.
  std::string Listing() {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      files[entry.path().filename().string()] = text.str();
    }
    std::string joined;
    for (const auto& [name, text] : files) joined += name + "=" + text + "\n";
    return joined;
  }
  TempDir temp;
  std::string dir = temp.path().string();
  std::unique_ptr<FileSystem> fs;
};

// The reason of a status, "ok" when there is none.
// kNotDurable: done, though its sync failed.
std::string Said(const Status& s) {
  if (s.Is(StatusCode::kNotDurable)) return "done, not durable: " + s.message();
  return s.ok() ? "ok" : s.message();
}

TEST_F(PosixFileSystemTest, NamesAreFoundWithoutRegardToCase) {
  std::ofstream(dir + "/workorde.rs") << "old";
  EXPECT_EQ(fs->Size("WORKORDE.rs"), 3);
  ASSERT_TRUE(test_support::Door(*fs).Append("WORKORDE.rs", "+").ok());
  EXPECT_EQ(Contents("workorde.rs"), "old+");
  EXPECT_FALSE(std::filesystem::exists(dir + "/WORKORDE.rs") &&
               !std::filesystem::equivalent(dir + "/WORKORDE.rs", dir + "/workorde.rs"));
}

TEST_F(PosixFileSystemTest, MissingFiles) {
  EXPECT_EQ(fs->Size("HISTORY"), -1);
  std::string data;
  EXPECT_EQ(fs->ReadAll("HISTORY", &data).message(), "File not found");
  EXPECT_FALSE(test_support::Door(*fs).WriteAt("zvstuff", 0, "x").ok());
  EXPECT_FALSE(fs->Exists("zvstuff"));  // a failed write creates nothing
  EXPECT_TRUE(test_support::Door(*fs).Remove("HISTORY").ok());
  EXPECT_EQ(test_support::Door(*fs).Copy("HISTORY", "HISTORY.bak").message(), "File not found");
  // A source that is there, to a drive folder that is not.
  ASSERT_TRUE(test_support::Door(*fs).Append("HISTORY", "entry").ok());
  EXPECT_EQ(test_support::Door(*fs).Copy("HISTORY", dir + "/no-stick/HISTORY.bak").message(), "Not ready");
}

// A restore puts the files it replaces into a folder of their own.
TEST_F(PosixFileSystemTest, MakeFolder) {
  ASSERT_TRUE(test_support::Door(*fs).MakeFolder("aside").ok());
  EXPECT_EQ(test_support::Door(*fs).MakeFolder("aside").message(), kFileExists);
  ASSERT_TRUE(test_support::Door(*fs).Append("HISTORY", "entry").ok());
  ASSERT_TRUE(test_support::Door(*fs).Copy("HISTORY", "aside/HISTORY").ok());
  EXPECT_EQ(Contents("aside/HISTORY"), "entry");
  EXPECT_EQ(test_support::Door(*fs).MakeFolder("no-such/aside").message(), "File not found");
}

// The dated backups are folders that are listed and, past the newest 14,
// removed; a removal cut off leaves the folder whole under its own name or
// under the ".zv-gone" one, which a second call removes.
TEST_F(PosixFileSystemTest, ListAndRemoveFolders) {
  std::vector<std::string> names = {"left over"};
  EXPECT_EQ(fs->ListFolder("no-such", &names).message(), "File not found");
  EXPECT_TRUE(names.empty());
  ASSERT_TRUE(test_support::Door(*fs).MakeFolder("set-2").ok());
  ASSERT_TRUE(test_support::Door(*fs).MakeFolder("set-1").ok());
  ASSERT_TRUE(test_support::Door(*fs).Append("set-1/HISTORY.bak", "entry").ok());
  ASSERT_TRUE(test_support::Door(*fs).Append("set-1/hours.bak", "lines").ok());
  ASSERT_TRUE(fs->ListFolder(".", &names).ok());
  EXPECT_EQ(names, (std::vector<std::string>{"set-1", "set-2"}));
  ASSERT_TRUE(fs->ListFolder("set-1", &names).ok());
  EXPECT_EQ(names, (std::vector<std::string>{"HISTORY.bak", "hours.bak"}));

  ASSERT_TRUE(test_support::Door(*fs).RemoveFolder("set-1").ok());
  ASSERT_TRUE(fs->ListFolder(".", &names).ok());
  EXPECT_EQ(names, std::vector<std::string>{"set-2"});
  EXPECT_TRUE(test_support::Door(*fs).RemoveFolder("set-1").ok());  // gone already

  // As a kill after the rename leaves it: the next call finishes.
  ASSERT_TRUE(test_support::Door(*fs).Append("set-2/zvstuff.bak", "settings").ok());
  ASSERT_EQ(std::rename((dir + "/set-2").c_str(), (dir + "/set-2.zv-gone").c_str()), 0);
  ASSERT_TRUE(test_support::Door(*fs).RemoveFolder("set-2.zv-gone").ok());
  ASSERT_TRUE(fs->ListFolder(".", &names).ok());
  EXPECT_TRUE(names.empty());

  // Not ours: a file in its place, or a folder inside it.
  ASSERT_TRUE(test_support::Door(*fs).Append("plain", "x").ok());
  EXPECT_FALSE(test_support::Door(*fs).RemoveFolder("plain").ok());
  EXPECT_EQ(Contents("plain"), "x");
  ASSERT_TRUE(test_support::Door(*fs).MakeFolder("set-3").ok());
  ASSERT_TRUE(test_support::Door(*fs).MakeFolder("set-3/inner").ok());
  EXPECT_FALSE(test_support::Door(*fs).RemoveFolder("set-3").ok());
  EXPECT_TRUE(std::filesystem::exists(dir + "/set-3.zv-gone/inner"));
}

TEST_F(PosixFileSystemTest, ReadAtAndWriteAt) {
  ASSERT_TRUE(test_support::Door(*fs).Replace("f", "0123456789", "f.tmp").ok());
  EXPECT_FALSE(fs->Exists("f.tmp"));
  ASSERT_TRUE(test_support::Door(*fs).WriteAt("f", 3, "abc").ok());
  std::string part;
  ASSERT_TRUE(fs->ReadAt("f", 2, 5, &part).ok());
  EXPECT_EQ(part, "2abc6");
  ASSERT_TRUE(fs->ReadAt("f", 8, 5, &part).ok());
  EXPECT_EQ(part, "89");
}

TEST_F(PosixFileSystemTest, TruncateShortensAnExistingFile) {
  ASSERT_TRUE(test_support::Door(*fs).Replace("HISTORY", "0123456789", "HISTORY.tmp").ok());
  ASSERT_TRUE(test_support::Door(*fs).Truncate("history", 4).ok());
  EXPECT_EQ(Contents("HISTORY"), "0123");
  EXPECT_TRUE(test_support::Door(*fs).Truncate("HISTORY", 9).ok());  // past the end: nothing to cut
  EXPECT_EQ(Contents("HISTORY"), "0123");
  ASSERT_TRUE(test_support::Door(*fs).Truncate("HISTORY", 0).ok());
  EXPECT_EQ(fs->Size("HISTORY"), 0);
  EXPECT_EQ(test_support::Door(*fs).Truncate("hours", 0).message(), "File not found");
  EXPECT_FALSE(fs->Exists("hours"));

  // A cut whose sync fails stands (it cannot be taken back) and is told
  // as done but not durable.
  ASSERT_TRUE(test_support::Door(*fs).Append("HISTORY", "0123").ok());
  std::string child = InChild([&] {
    if (!FailSyscall(SYS_fdatasync, EIO)) return std::string("no seccomp");
    return Said(test_support::Door(*fs).Truncate("HISTORY", 2));
  });
  if (child == "no seccomp") GTEST_SKIP() << "system calls cannot be failed here";
  EXPECT_EQ(child, "done, not durable: Not ready");
  EXPECT_EQ(Contents("HISTORY"), "01");
}

TEST_F(PosixFileSystemTest, CreateNewNeverReplacesAFile) {
  ASSERT_TRUE(test_support::Door(*fs).CreateNew("zvstuff", "first", "zvstuff.new").ok());
  EXPECT_EQ(Contents("zvstuff"), "first");
  EXPECT_EQ(test_support::Door(*fs).CreateNew("zvstuff", "second", "zvstuff.new").message(), kFileExists);
  // Another case of the name is the same file.
  EXPECT_EQ(test_support::Door(*fs).CreateNew("ZVSTUFF", "third", "zvstuff.new").message(), kFileExists);
  EXPECT_EQ(Listing(), "zvstuff=first\n");

  // Where the file system cannot rename without replacing, a hard link
  // takes the name as surely.
  std::string child = InChild([&] {
    if (!FailSyscall(SYS_renameat2, EINVAL)) return std::string("no seccomp");
    std::string first = Said(test_support::Door(*fs).CreateNew("hours", "h1", "hours.new"));
    return first + " " + Said(test_support::Door(*fs).CreateNew("hours", "h2", "hours.new"));
  });
  if (child == "no seccomp") GTEST_SKIP() << "system calls cannot be failed here";
  EXPECT_EQ(child, "ok File exists");
  EXPECT_EQ(Listing(), "hours=h1\nzvstuff=first\n");
}

// A failed write, for whatever reason, leaves the bytes it was to
// overwrite as they were, and cuts off what it added.
TEST_F(PosixFileSystemTest, AFailedWriteAtPutsBackWhatItOverwrote) {
  ASSERT_TRUE(test_support::Door(*fs).Replace("zvstuff", "0123456789", "zvstuff.new").ok());
  struct Case {
    const char* what;
    std::function<bool()> fault;  // in the child, before the write
    int64_t offset;
    std::string data;
    std::string reason;
  } cases[] = {
      {"the sync fails", [] { return FailSyscall(SYS_fdatasync, EIO); }, 3, "abc", "Not ready"},
      {"the sync fails on an extending write", [] { return FailSyscall(SYS_fdatasync, EIO); }, 8,
       "abcdef", "Not ready"},
      {"the file-size limit cuts the write short",
       [] {
         IgnoreFileSizeSignal();
         rlimit limit{12, 12};
         return setrlimit(RLIMIT_FSIZE, &limit) == 0;
       },
       5, "abcdefghij", "Disk full"},
  };
  for (const Case& c : cases) {
    std::string child = InChild([&] {
      if (!c.fault()) return std::string("no fault");
      Status s = test_support::Door(*fs).WriteAt("zvstuff", c.offset, c.data);
      return Said(s);
    });
    if (child == "no fault") {
      ADD_FAILURE() << c.what << ": the fault could not be arranged here";
      continue;
    }
    EXPECT_EQ(child, c.reason) << c.what;
    EXPECT_EQ(Contents("zvstuff"), "0123456789") << c.what;
  }
}

// A write past the file-size limit is a full disc, not the end of the
// program; and it is all or nothing like any other failed write.
TEST_F(PosixFileSystemTest, TheFileSizeLimitIsAFullDisc) {
  ASSERT_TRUE(test_support::Door(*fs).Replace("HISTORY", std::string(100, 'h'), "HISTORY.tmp").ok());
  std::string child = InChild([&] {
    IgnoreFileSizeSignal();
    rlimit limit{150, 150};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("no limit");
    std::string said = Said(test_support::Door(*fs).Append("HISTORY", std::string(80, 'x')));
    said += " " + Said(test_support::Door(*fs).Append("WORKORDE.rs", std::string(200, 'w')));
    said += " " + Said(test_support::Door(*fs).Copy("HISTORY", "HISTORY.bak"));
    said += " " + Said(test_support::Door(*fs).Replace("HISTORY", std::string(200, 'n'), "HISTORY.tmp"));
    return said;
  });
  EXPECT_EQ(child, "Disk full Disk full ok Disk full");
  EXPECT_EQ(Listing(), "HISTORY=" + std::string(100, 'h') + "\nHISTORY.bak=" +
                           std::string(100, 'h') + "\n");

  // A copy cut short leaves no temporary file and the target as it was.
  ASSERT_TRUE(test_support::Door(*fs).Replace("HISTORY", std::string(300, 'H'), "HISTORY.tmp").ok());
  child = InChild([&] {
    IgnoreFileSizeSignal();
    rlimit limit{150, 150};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("no limit");
    return Said(test_support::Door(*fs).Copy("HISTORY", "HISTORY.bak"));
  });
  EXPECT_EQ(child, "Disk full");
  EXPECT_EQ(Listing(), "HISTORY=" + std::string(300, 'H') + "\nHISTORY.bak=" +
                           std::string(100, 'h') + "\n");
}

// A name made, renamed or removed is only safe once the folder is synced;
// a folder that cannot be synced is reported, as a step done but not
// durable: the name stands, and nothing is taken back.
TEST_F(PosixFileSystemTest, AFolderThatCannotBeSyncedIsReported) {
  ASSERT_TRUE(test_support::Door(*fs).Append("HISTORY", "entry").ok());
  ASSERT_TRUE(test_support::Door(*fs).Append("hours", "8").ok());
  std::string child = InChild([&] {
    // File data is synced with fdatasync, folders with fsync.
    if (!FailSyscall(SYS_fsync, EIO)) return std::string("no seccomp");
    struct Call {
      const char* what;
      std::function<Status()> call;
    } calls[] = {
        {"Append to a file", [&] { return test_support::Door(*fs).Append("HISTORY", "+"); }},
        {"WriteAt", [&] { return test_support::Door(*fs).WriteAt("HISTORY", 0, "E"); }},
        {"Append of a new file", [&] { return test_support::Door(*fs).Append("NEW", "x"); }},
        {"CreateIfMissing", [&] { return test_support::Door(*fs).CreateIfMissing("EMPTY"); }},
        {"CreateIfMissing of a file that is there", [&] { return test_support::Door(*fs).CreateIfMissing("hours"); }},
        {"CreateNew", [&] { return test_support::Door(*fs).CreateNew("zvstuff", "s", "zvstuff.new"); }},
        {"Replace", [&] { return test_support::Door(*fs).Replace("hours", "9", "hours.new"); }},
        {"Copy", [&] { return test_support::Door(*fs).Copy("HISTORY", "HISTORY.bak"); }},
        {"Rename", [&] { return test_support::Door(*fs).Rename("HISTORY.bak", "HISTORY.old"); }},
        {"Remove", [&] { return test_support::Door(*fs).Remove("HISTORY.old"); }},
    };
    std::string said;
    for (const Call& c : calls) said += std::string(c.what) + ": " + Said(c.call()) + "\n";
    return said;
  });
  if (child == "no seccomp") GTEST_SKIP() << "system calls cannot be failed here";
  EXPECT_EQ(child,
            "Append to a file: ok\n"
            "WriteAt: ok\n"
            "Append of a new file: done, not durable: Not ready\n"
            "CreateIfMissing: done, not durable: Not ready\n"
            "CreateIfMissing of a file that is there: ok\n"
            "CreateNew: done, not durable: Not ready\n"
            "Replace: done, not durable: Not ready\n"
            "Copy: done, not durable: Not ready\n"
            "Rename: done, not durable: Not ready\n"
            "Remove: done, not durable: Not ready\n");
  // Every step stands as it was reported: done.
  EXPECT_EQ(Listing(), "EMPTY=\nHISTORY=Entry+\nNEW=x\nhours=9\nzvstuff=s\n");
}

// Each call says what a read sees after it: a step taken back is a
// failure, a step that stands is done (though maybe not durable), and a
// length that cannot be had is never a missing file.
TEST_F(PosixFileSystemTest, AFailureSaysWhetherTheStepStands) {
  struct Case {
    const char* what;
    long syscall;
    std::function<Status()> call;
    std::string said;
    std::string history;  // HISTORY afterwards
  };
  const Case cases[] = {
      {"an append whose sync fails is cut back off", SYS_fdatasync,
       [&] { return test_support::Door(*fs).Append("HISTORY", "+"); }, "Not ready", "entry"},
      {"an append whose close fails stands", SYS_close,
       [&] { return test_support::Door(*fs).Append("HISTORY", "+"); }, "done, not durable: Not ready", "entry+"},
      {"an unsynced append whose close fails stands", SYS_close,
       [&] { return test_support::Door(*fs).AppendUnsynced("HISTORY", "+"); }, "done, not durable: Not ready",
       "entry+"},
      {"a write whose sync fails is put back", SYS_fdatasync,
       [&] { return test_support::Door(*fs).WriteAt("HISTORY", 0, "E"); }, "Not ready", "entry"},
      {"a write whose close fails stands", SYS_close,
       [&] { return test_support::Door(*fs).WriteAt("HISTORY", 0, "E"); }, "done, not durable: Not ready", "Entry"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(test_support::Door(*fs).Replace("HISTORY", "entry", "HISTORY.tmp").ok());
    std::string child = InChild([&] {
      if (!FailSyscall(c.syscall, EIO)) return std::string("no seccomp");
      return Said(c.call());
    });
    if (child == "no seccomp") GTEST_SKIP() << "system calls cannot be failed here";
    EXPECT_EQ(child, c.said) << c.what;
    EXPECT_EQ(Contents("HISTORY"), c.history) << c.what;
  }

  // A stat that fails.
  std::string child = InChild([&] {
    bool failed = FailSyscall(SYS_newfstatat, EIO);
#ifdef SYS_stat
    failed = failed && FailSyscall(SYS_stat, EIO);
#endif
    if (!failed) return std::string("no seccomp");
    int64_t size = 0;
    Status s = fs->Length("HISTORY", &size);
    return Said(s) + " found:" + (s.Is(StatusCode::kNotFound) ? "no" : "maybe") +
           " size:" + std::to_string(size) + " exists:" + (fs->Exists("HISTORY") ? "1" : "0");
  });
  if (child == "no seccomp") GTEST_SKIP() << "system calls cannot be failed here";
  EXPECT_EQ(child, "Not ready found:maybe size:-1 exists:1");
  int64_t size = 0;
  EXPECT_TRUE(fs->Length("HISTORY", &size).ok());
  EXPECT_EQ(size, 5);
  EXPECT_TRUE(fs->Length("MISSING", &size).Is(StatusCode::kNotFound));
  EXPECT_EQ(size, -1);
  EXPECT_FALSE(fs->Exists("MISSING"));
  std::filesystem::create_directory(dir + "/FOLDER");
  EXPECT_FALSE(fs->Length("FOLDER", &size).ok());
  EXPECT_FALSE(fs->Length("FOLDER", &size).Is(StatusCode::kNotFound));
}

TEST_F(PosixFileSystemTest, CopyRemovesWhatAKilledCopyLeft) {
  std::ofstream(dir + "/HISTORY.bak.zv-copy") << "half a copy";
  EXPECT_EQ(test_support::Door(*fs).Copy("HISTORY", "HISTORY.bak").message(), "File not found");
  EXPECT_EQ(Listing(), "");
  ASSERT_TRUE(test_support::Door(*fs).Append("HISTORY", "entry").ok());
  std::ofstream(dir + "/HISTORY.bak.zv-copy") << "half a copy";
  ASSERT_TRUE(test_support::Door(*fs).Copy("HISTORY", "HISTORY.bak").ok());
  EXPECT_EQ(Listing(), "HISTORY=entry\nHISTORY.bak=entry\n");
}

// A history of any size is copied through a buffer of its own size, not
// read whole: with far less memory to spare than the file is long, the copy
// still goes through.
TEST_F(PosixFileSystemTest, CopyNeedsLittleMemory) {
  constexpr int64_t kSize = int64_t{64} << 20;
  {
    // Written out: a sparse file of that length is not copied at all.
    std::ofstream out(dir + "/HISTORY", std::ios::binary);
    const std::string block(size_t{1} << 20, 'x');
    for (int64_t at = 0; at < kSize; at += static_cast<int64_t>(block.size())) out << block;
  }
  ASSERT_TRUE(test_support::Door(*fs).WriteAt("HISTORY", 0, "first").ok());
  ASSERT_TRUE(test_support::Door(*fs).WriteAt("HISTORY", kSize / 2, "middle").ok());
  ASSERT_TRUE(test_support::Door(*fs).WriteAt("HISTORY", kSize - 4, "last").ok());
  std::string child = InChild([&] {
    std::ifstream status("/proc/self/status");
    std::string key;
    int64_t kb = 0;
    while (status >> key && key != "VmSize:") {
    }
    if (!(status >> kb) || kb <= 0) return std::string("no VmSize");
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(kb * 1024 + (int64_t{24} << 20));
    if (setrlimit(RLIMIT_AS, &limit) != 0) return std::string("no limit");
    return Said(test_support::Door(*fs).Copy("HISTORY", "HISTORY.bak"));
  });
  EXPECT_EQ(child, "ok");
  EXPECT_EQ(fs->Size("HISTORY.bak"), kSize);
  std::string part;
  ASSERT_TRUE(fs->ReadAt("HISTORY.bak", 0, 5, &part).ok());
  EXPECT_EQ(part, "first");
  ASSERT_TRUE(fs->ReadAt("HISTORY.bak", kSize / 2, 6, &part).ok());
  EXPECT_EQ(part, "middle");
  ASSERT_TRUE(fs->ReadAt("HISTORY.bak", kSize - 4, 10, &part).ok());
  EXPECT_EQ(part, "last");
  EXPECT_FALSE(fs->Exists("HISTORY.bak.zv-copy"));
}

TEST_F(PosixFileSystemTest, FailedReplaceLeavesTheOldFile) {
  ASSERT_TRUE(test_support::Door(*fs).Append("HISTORY", "entry").ok());
  // A folder where the temporary file must go: the write cannot happen.
  std::filesystem::create_directory(dir + "/HISTORY.tmp");
  EXPECT_FALSE(test_support::Door(*fs).Replace("HISTORY", "new", "HISTORY.tmp").ok());
  EXPECT_EQ(Contents("HISTORY"), "entry");
}

// An insertion in one go: both halves, the folder synced.
Status ReplaceInserting(FileSystem& fs, const std::string& name, int64_t offset,
                        std::string_view data, const std::string& temp_name) {
  Status s = test_support::Door(fs).PrepareInsertion(name, offset, data, temp_name);
  return s.ok() ? test_support::Door(fs).FinishReplacement(temp_name, name, Durability::kSynced) : s;
}

TEST_F(PosixFileSystemTest, ReplaceInsertingPutsTheBytesInAtTheirPlace) {
  // More than one piece of the copy on either side of the insertion.
  const std::string big(2'500'000, 'b');
  struct Case {
    std::string old_contents;
    int64_t offset;
    std::string result;  // "" for a refusal
  } const cases[] = {
      {"0123456789", 0, "++0123456789"},
      {"0123456789", 4, "0123++456789"},
      {"0123456789", 10, "0123456789++"},
      {"", 0, "++"},
      {"0123456789", 11, ""},
      {"0123456789", -1, ""},
      {big + big, static_cast<int64_t>(big.size()), big + "++" + big},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(test_support::Door(*fs).Replace("WORKORDE.rs", c.old_contents, "WORKORDE.new").ok());
    Status s = ReplaceInserting(*fs, "WORKORDE.rs", c.offset, "++", "WORKORDE.new");
    EXPECT_EQ(s.ok(), !c.result.empty()) << c.offset << ": " << Said(s);
    EXPECT_TRUE(Contents("WORKORDE.rs") == (c.result.empty() ? c.old_contents : c.result)) << c.offset;
    EXPECT_FALSE(fs->Exists("WORKORDE.new")) << c.offset;
  }
  EXPECT_EQ(Said(ReplaceInserting(*fs, "MISSING", 0, "++", "MISSING.new")), "File not found");
  // In two halves: nothing changes under the name until the second.
  ASSERT_TRUE(test_support::Door(*fs).Replace("WORKORDE.rs", "0123", "WORKORDE.new").ok());
  ASSERT_TRUE(test_support::Door(*fs).PrepareInsertion("WORKORDE.rs", 2, "++", "WORKORDE.new").ok());
  EXPECT_EQ(Contents("WORKORDE.rs"), "0123");
  EXPECT_EQ(Contents("WORKORDE.new"), "01++23");
  ASSERT_TRUE(test_support::Door(*fs).FinishReplacement("WORKORDE.new", "WORKORDE.rs", Durability::kLater).ok());
  EXPECT_EQ(Contents("WORKORDE.rs"), "01++23");
  EXPECT_FALSE(fs->Exists("WORKORDE.new"));
  EXPECT_EQ(Said(test_support::Door(*fs).FinishReplacement("WORKORDE.new", "WORKORDE.rs", Durability::kSynced)),
            "File not found");
  EXPECT_EQ(Contents("WORKORDE.rs"), "01++23");
  // The new file cannot be made: the old one stays as it was.
  ASSERT_TRUE(test_support::Door(*fs).Replace("WORKORDE.rs", "old", "WORKORDE.new").ok());
  std::filesystem::create_directory(dir + "/WORKORDE.new");
  EXPECT_FALSE(ReplaceInserting(*fs, "WORKORDE.rs", 1, "++", "WORKORDE.new").ok());
  EXPECT_EQ(Contents("WORKORDE.rs"), "old");
}

// The power cut of the sweeps takes back exactly what was not synced.
TEST_F(PosixFileSystemTest, APowerCutTakesBackWhatWasNotSynced) {
  FaultyFileSystem faulty(NewPosixFileSystem(dir));
  ASSERT_TRUE(faulty.Replace("WORKORDE.rs", "old", "WORKORDE.new").ok());
  ASSERT_TRUE(faulty.Replace("zvstuff", "0123456789", "zvstuff.new").ok());
  ASSERT_TRUE(faulty.Append("HISTORY", "e1").ok());
  faulty.RememberUnsynced(true);
  ASSERT_TRUE(faulty.AppendUnsynced("HISTORY", "e2").ok());
  ASSERT_TRUE(faulty.Append("HISTORY", "e3").ok());  // its sync carries e2 along
  ASSERT_TRUE(faulty.WriteAtUnsynced("zvstuff", 2, "ab").ok());
  ASSERT_TRUE(faulty.AppendUnsynced("zvstuff", "+").ok());
  ASSERT_TRUE(faulty.PrepareInsertion("WORKORDE.rs", 3, "NEW", "WORKORDE.new").ok());
  ASSERT_TRUE(faulty.FinishReplacement("WORKORDE.new", "WORKORDE.rs", Durability::kLater).ok());
  EXPECT_EQ(Contents("WORKORDE.rs"), "oldNEW");
  faulty.PowerCut();
  EXPECT_EQ(Contents("HISTORY"), "e1e2e3");
  EXPECT_EQ(Contents("zvstuff"), "0123456789");
  EXPECT_EQ(Contents("WORKORDE.rs"), "old");
  EXPECT_EQ(Listing(), "HISTORY=e1e2e3\nWORKORDE.rs=old\nzvstuff=0123456789\n");

  // Synced, nothing is taken back; of the two oldest unsynced writes, the
  // ones a cut is told reached the disc stay.
  faulty.RememberUnsynced(true);
  ASSERT_TRUE(faulty.WriteAtUnsynced("zvstuff", 0, "A").ok());
  ASSERT_TRUE(faulty.Sync("zvstuff").ok());
  ASSERT_TRUE(faulty.PrepareInsertion("WORKORDE.rs", 0, "N", "WORKORDE.new").ok());
  ASSERT_TRUE(faulty.FinishReplacement("WORKORDE.new", "WORKORDE.rs", Durability::kLater).ok());
  ASSERT_TRUE(faulty.SyncFolder().ok());
  ASSERT_TRUE(faulty.WriteAtUnsynced("zvstuff", 1, "B").ok());
  ASSERT_TRUE(faulty.WriteAtUnsynced("zvstuff", 2, "C").ok());
  ASSERT_TRUE(faulty.WriteAtUnsynced("zvstuff", 3, "D").ok());
  faulty.PowerCut(0b10);
  EXPECT_EQ(Listing(), "HISTORY=e1e2e3\nWORKORDE.rs=Nold\nzvstuff=A1C3456789\n");

  // A new file prepared but not yet renamed is not on the disc: its name
  // goes, or stays with none of its bytes.
  for (const auto& [reached, listed] : {std::pair{0b00u, ""}, {0b01u, "WORKORDE.new=\n"},
                                       {0b11u, "WORKORDE.new=XNold\n"}}) {
    faulty.RememberUnsynced(true);
    ASSERT_TRUE(faulty.PrepareInsertion("WORKORDE.rs", 0, "X", "WORKORDE.new").ok());
    faulty.PowerCut(reached);
    EXPECT_EQ(Listing(), std::string("HISTORY=e1e2e3\n") + listed + "WORKORDE.rs=Nold\nzvstuff=A1C3456789\n")
        << reached;
    if (faulty.Exists("WORKORDE.new")) {
      ASSERT_TRUE(faulty.Remove("WORKORDE.new").ok());
    }
  }
}

TEST_F(PosixFileSystemTest, FaultyFileSystemFailsWritesOnCue) {
  FaultyFileSystem faulty(NewPosixFileSystem(dir));
  faulty.FailWritesAfter(1);
  EXPECT_TRUE(faulty.Append("HISTORY", "one").ok());
  EXPECT_EQ(faulty.Append("HISTORY", "two").message(), "Disk full");
  EXPECT_FALSE(faulty.Replace("HISTORY", "x", "HISTORY.tmp").ok());
  EXPECT_EQ(Contents("HISTORY"), "one");
  faulty.Heal();
  EXPECT_TRUE(faulty.Append("HISTORY", "two").ok());
  EXPECT_EQ(Contents("HISTORY"), "onetwo");
}

// The crash and failure tests stand on these hooks: each write call is
// numbered and named, a refused call changes nothing and has no `after`.
TEST_F(PosixFileSystemTest, FaultyFileSystemShowsEveryWriteToItsHooks) {
  FaultyFileSystem faulty(NewPosixFileSystem(dir));
  std::vector<std::string> before, after;
  faulty.before = [&](int call, const std::string& what) {
    before.push_back(std::to_string(call) + " " + what);
    return what == "Copy HISTORY" ? Status::Error("Not ready") : Status::OK();
  };
  faulty.after = [&](int call, const std::string& what) {
    after.push_back(std::to_string(call) + " " + what);
  };
  ASSERT_TRUE(faulty.Append("HISTORY", "one").ok());
  EXPECT_TRUE(faulty.CreateIfMissing("HISTORY").ok());  // there already: no write
  EXPECT_EQ(faulty.Copy("HISTORY", "COPY").message(), "Not ready");
  std::string data;
  EXPECT_TRUE(faulty.ReadAll("HISTORY", &data).ok());
  EXPECT_TRUE(faulty.Rename("HISTORY", "OLD").ok());
  EXPECT_EQ(before, (std::vector<std::string>{"1 Append HISTORY", "2 Copy HISTORY",
                                              "3 Rename HISTORY"}));
  EXPECT_EQ(after, (std::vector<std::string>{"1 Append HISTORY", "3 Rename HISTORY"}));
  EXPECT_EQ(faulty.calls(), 3);
  EXPECT_FALSE(std::filesystem::exists(dir + "/COPY"));

  faulty.FailFrom(5, "Disk full");
  EXPECT_TRUE(faulty.Append("OLD", "two").ok());           // call 4
  EXPECT_EQ(faulty.Remove("OLD").message(), "Disk full");  // call 5
  EXPECT_FALSE(faulty.Append("OLD", "three").ok());
  EXPECT_EQ(Contents("OLD"), "onetwo");
}

// Reads fail on their own count; the write hooks and count do not see them.
TEST_F(PosixFileSystemTest, FaultyFileSystemFailsReadsOnCue) {
  FaultyFileSystem faulty(NewPosixFileSystem(dir));
  ASSERT_TRUE(faulty.Append("HISTORY", "0123456789").ok());
  std::vector<std::string> seen;
  faulty.before_read = [&](int call, const std::string& what) {
    seen.push_back(std::to_string(call) + " " + what);
    return Status::OK();
  };
  std::string data;
  EXPECT_TRUE(faulty.ReadAll("HISTORY", &data).ok());
  EXPECT_TRUE(faulty.ReadAt("HISTORY", 2, 3, &data).ok());
  EXPECT_EQ(data, "234");
  EXPECT_EQ(seen, (std::vector<std::string>{"1 ReadAll HISTORY", "2 ReadAt HISTORY"}));
  EXPECT_EQ(faulty.calls(), 1);
  EXPECT_EQ(faulty.read_calls(), 2);

  // Call 4 alone fails, and gives no data.
  faulty.FailReadCall(4);
  std::vector<std::string> said;
  for (int i = 0; i < 3; ++i) {
    data = "stale";
    Status s = i == 1 ? faulty.ReadAt("HISTORY", 0, 4, &data) : faulty.ReadAll("HISTORY", &data);
    said.push_back(Said(s) + ":" + data);
  }
  EXPECT_EQ(said, (std::vector<std::string>{"ok:0123456789", "Read fault:", "ok:0123456789"}));

  faulty.FailReadsFrom(7, "Not ready");
  EXPECT_TRUE(faulty.ReadAll("HISTORY", &data).ok());  // call 6
  EXPECT_EQ(faulty.ReadAll("HISTORY", &data).message(), "Not ready");
  EXPECT_EQ(faulty.ReadAt("HISTORY", 0, 1, &data).message(), "Not ready");
  EXPECT_TRUE(data.empty());
  EXPECT_TRUE(faulty.Append("HISTORY", "!").ok());  // writes go ahead
  faulty.HealReads();
  EXPECT_TRUE(faulty.ReadAll("HISTORY", &data).ok());
  EXPECT_EQ(data, "0123456789!");
  EXPECT_EQ(faulty.read_calls(), 9);
  EXPECT_EQ(faulty.calls(), 2);
}

// A full disc fails only the calls that need new space; the others, and the
// calls before the disc filled up, go through.
TEST_F(PosixFileSystemTest, FaultyFileSystemFullDiscFailsOnlyWhatNeedsSpace) {
  FaultyFileSystem faulty(NewPosixFileSystem(dir));
  ASSERT_TRUE(faulty.Append("HISTORY", "0123456789").ok());  // call 1
  faulty.FillDiscFrom(3);
  EXPECT_TRUE(faulty.Append("HISTORY", "ab").ok());  // call 2: not full yet
  struct Case {
    const char* what;
    std::function<Status()> call;
    bool goes_through;
  };
  const Case cases[] = {
      {"Append", [&] { return faulty.Append("HISTORY", "x"); }, false},
      {"Replace", [&] { return faulty.Replace("HISTORY", "new", "HISTORY.tmp"); }, false},
      {"CreateNew", [&] { return faulty.CreateNew("NEW", "new", "NEW.tmp"); }, false},
      {"Copy", [&] { return faulty.Copy("HISTORY", "COPY"); }, false},
      {"CreateIfMissing of a missing file", [&] { return faulty.CreateIfMissing("EMPTY"); }, false},
      {"CreateIfMissing of a file there", [&] { return faulty.CreateIfMissing("HISTORY"); }, true},
      {"WriteAt past the end", [&] { return faulty.WriteAt("HISTORY", 10, "ABC"); }, false},
      {"WriteAt inside", [&] { return faulty.WriteAt("HISTORY", 2, "XY"); }, true},
      {"WriteAt to the last byte", [&] { return faulty.WriteAt("HISTORY", 11, "Z"); }, true},
      {"Truncate", [&] { return faulty.Truncate("HISTORY", 11); }, true},
      {"Rename", [&] { return faulty.Rename("HISTORY", "OLD"); }, true},
      {"Remove", [&] { return faulty.Remove("OLD"); }, true},
  };
  for (const Case& c : cases) {
    const Status s = c.call();
    EXPECT_EQ(s.ok(), c.goes_through) << c.what << ": " << Said(s);
    if (!c.goes_through) {
      EXPECT_EQ(s.message(), "Disk full") << c.what;
    }
  }
  for (const char* name : {"NEW", "COPY", "EMPTY", "HISTORY.tmp", "NEW.tmp", "COPY.zv-copy"}) {
    EXPECT_FALSE(std::filesystem::exists(dir + "/" + name)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/OLD"));

  faulty.EmptyDisc();
  EXPECT_TRUE(faulty.Append("HISTORY", "again").ok());
  EXPECT_EQ(Contents("HISTORY"), "again");
}

// The new write calls are write calls like the others.
TEST_F(PosixFileSystemTest, FaultyFileSystemCountsTruncateAndCreateNew) {
  FaultyFileSystem faulty(NewPosixFileSystem(dir));
  std::vector<std::string> before;
  faulty.before = [&](int call, const std::string& what) {
    before.push_back(std::to_string(call) + " " + what);
    return what == "Truncate HISTORY" ? Status::Error("Disk full") : Status::OK();
  };
  ASSERT_TRUE(faulty.CreateNew("HISTORY", "entry", "HISTORY.tmp").ok());
  EXPECT_EQ(faulty.Truncate("HISTORY", 1).message(), "Disk full");
  EXPECT_EQ(before, (std::vector<std::string>{"1 CreateNew HISTORY", "2 Truncate HISTORY"}));
  EXPECT_EQ(Contents("HISTORY"), "entry");
}


// What stands where a data file belongs, when it is no file of ours.
enum class Planted { kLinkToOutside, kLinkLowerCase, kDanglingLink, kFolder, kFifo };

struct PlantedCase {
  Planted planted;
  const char* what;  // as the message words it
};

std::string PlantedName(const ::testing::TestParamInfo<PlantedCase>& info) {
  static const char* const kNames[] = {"LinkToOutside", "LinkLowerCase", "DanglingLink", "Folder",
                                       "Fifo"};
  return kNames[static_cast<int>(info.param.planted)];
}

class NotAFileTest : public PosixFileSystemTest, public ::testing::WithParamInterface<PlantedCase> {
 protected:
  // A file outside the folder that a link points to, and what it holds.
  TempDir outside_dir;
  std::string outside = (outside_dir / "victim").string();
  const std::string kVictim = "not the clock's";

  void Plant(const std::string& name) {
    std::ofstream(outside) << kVictim;
    switch (GetParam().planted) {
      case Planted::kLinkToOutside:
        std::filesystem::create_symlink(outside, dir + "/" + name);
        break;
      case Planted::kLinkLowerCase: {
        // Found by the lookup without regard to case.
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::filesystem::create_symlink(outside, dir + "/" + lower);
        break;
      }
      case Planted::kDanglingLink:
        std::filesystem::create_symlink(outside_dir / "nothing", dir + "/" + name);
        break;
      case Planted::kFolder:
        std::filesystem::create_directory(dir + "/" + name);
        break;
      case Planted::kFifo:
        ASSERT_EQ(::mkfifo((dir + "/" + name).c_str(), 0600), 0);
        break;
    }
  }
  // The thing planted is still there, unchanged, and so is the outside file.
  void ExpectUntouched(const std::string& name, const std::string& call) {
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string path =
        dir + "/" + (GetParam().planted == Planted::kLinkLowerCase ? lower : name);
    const auto status = std::filesystem::symlink_status(path);
    switch (GetParam().planted) {
      case Planted::kLinkToOutside:
      case Planted::kLinkLowerCase:
      case Planted::kDanglingLink:
        EXPECT_TRUE(std::filesystem::is_symlink(status)) << call;
        break;
      case Planted::kFolder:
        EXPECT_TRUE(std::filesystem::is_directory(status)) << call;
        break;
      case Planted::kFifo:
        EXPECT_TRUE(std::filesystem::is_fifo(status)) << call;
        break;
    }
    std::ifstream in(outside);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), kVictim) << call;
    EXPECT_FALSE(std::filesystem::exists(outside_dir / "nothing")) << call;
  }
};

// Every call that meets one fails with a message that names the file, and
// follows, opens or replaces nothing; a FIFO does not hold the call up.
TEST_P(NotAFileTest, IsRefusedByEveryCall) {
  Plant("HISTORY");
  ASSERT_TRUE(test_support::Door(*fs).Append("WORKORDE.rs", "record").ok());
  EXPECT_EQ(fs->Size("HISTORY"), -1);
  std::string data;
  const std::vector<std::pair<std::string, std::function<Status()>>> calls = {
      {"VetFile", [&] { return fs->VetFile("HISTORY"); }},
      {"ReadAll", [&] { return fs->ReadAll("HISTORY", &data); }},
      {"ReadAt", [&] { return fs->ReadAt("HISTORY", 0, 10, &data); }},
      {"WriteAt", [&] { return test_support::Door(*fs).WriteAt("HISTORY", 0, "x"); }},
      {"WriteAtUnsynced", [&] { return test_support::Door(*fs).WriteAtUnsynced("HISTORY", 0, "x"); }},
      {"Truncate", [&] { return test_support::Door(*fs).Truncate("HISTORY", 0); }},
      {"Append", [&] { return test_support::Door(*fs).Append("HISTORY", "entry"); }},
      {"AppendUnsynced", [&] { return test_support::Door(*fs).AppendUnsynced("HISTORY", "entry"); }},
      {"Sync", [&] { return test_support::Door(*fs).Sync("HISTORY"); }},
      {"CreateIfMissing", [&] { return test_support::Door(*fs).CreateIfMissing("HISTORY"); }},
      {"Replace", [&] { return test_support::Door(*fs).Replace("HISTORY", "new", "HISTORY.tmp"); }},
      {"Copy from", [&] { return test_support::Door(*fs).Copy("HISTORY", "HISTORY.bak"); }},
      {"Copy to", [&] { return test_support::Door(*fs).Copy("WORKORDE.rs", "HISTORY"); }},
      {"Rename to", [&] { return test_support::Door(*fs).Rename("WORKORDE.rs", "HISTORY"); }},
      {"Rename from", [&] { return test_support::Door(*fs).Rename("HISTORY", "HISTORY.old"); }},
      {"PrepareInsertion", [&] { return test_support::Door(*fs).PrepareInsertion("HISTORY", 0, "x", "HISTORY.new"); }},
  };
  for (const auto& [call, run] : calls) {
    const Status s = run();
    EXPECT_TRUE(s.Is(StatusCode::kNotAFile)) << call << ": " << Said(s);
    EXPECT_NE(s.message().find("HISTORY is " + std::string(GetParam().what)), std::string::npos)
        << call << ": " << s.message();
    ExpectUntouched("HISTORY", call);
  }
  EXPECT_EQ(Contents("WORKORDE.rs"), "record");
  EXPECT_FALSE(fs->Exists("HISTORY.bak"));
  EXPECT_FALSE(fs->Exists("HISTORY.old"));
  EXPECT_FALSE(fs->Exists("HISTORY.tmp"));
  EXPECT_FALSE(fs->Exists("HISTORY.bak.zv-copy"));
}

// A temporary name is ours: what stands there is taken away, never written
// through, and the file is made anew where nothing stands.
TEST_P(NotAFileTest, TemporaryNamesAreMadeAnew) {
  Plant("HISTORY.tmp");
  Plant("HISTORY.bak.zv-copy");
  ASSERT_TRUE(test_support::Door(*fs).Append("HISTORY", "entry").ok());
  if (GetParam().planted == Planted::kFolder) {
    // Not ours to remove: the call fails and names it.
    EXPECT_TRUE(test_support::Door(*fs).Replace("HISTORY", "new entry", "HISTORY.tmp").Is(StatusCode::kNotAFile));
    EXPECT_TRUE(test_support::Door(*fs).Copy("HISTORY", "HISTORY.bak").Is(StatusCode::kNotAFile));
    EXPECT_EQ(Contents("HISTORY"), "entry");
    EXPECT_FALSE(fs->Exists("HISTORY.bak"));
    return;
  }
  EXPECT_EQ(Said(test_support::Door(*fs).Replace("HISTORY", "new entry", "HISTORY.tmp")), "ok");
  EXPECT_EQ(Said(test_support::Door(*fs).Copy("HISTORY", "HISTORY.bak")), "ok");
  EXPECT_EQ(Contents("HISTORY"), "new entry");
  EXPECT_EQ(Contents("HISTORY.bak"), "new entry");
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir + "/HISTORY.tmp")));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir + "/history.tmp")));
  std::ifstream in(outside);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), kVictim);
}

INSTANTIATE_TEST_SUITE_P(
    Planted, NotAFileTest,
    ::testing::Values(PlantedCase{Planted::kLinkToOutside, "a symbolic link"},
                      PlantedCase{Planted::kLinkLowerCase, "a symbolic link"},
                      PlantedCase{Planted::kDanglingLink, "a symbolic link"},
                      PlantedCase{Planted::kFolder, "a folder"},
                      PlantedCase{Planted::kFifo, "a FIFO"}),
    PlantedName);

// A device where an output is to go is never replaced by a file: the
// check looks before it writes (so no "null.new" either) and again before
// the rename. The device is a node of our own (a null device made in the
// test's folder, or a FIFO where nodes cannot be made), so that a fault
// could replace only it; /dev/null itself is only looked at.
TEST_F(PosixFileSystemTest, ADeviceIsNeverReplaced) {
  const std::string node = dir + "/null";
  if (::mknod(node.c_str(), S_IFCHR | 0600, ::makedev(1, 3)) != 0) {
    ASSERT_EQ(::mkfifo(node.c_str(), 0600), 0);
  }
  struct stat before {};
  ASSERT_EQ(::lstat(node.c_str(), &before), 0);
  const Status s = test_support::Door(*fs).Replace(node, "data", node + ".new");
  EXPECT_TRUE(s.Is(StatusCode::kNotAFile)) << Said(s);
  EXPECT_EQ(s.message(), node + " is " + (S_ISCHR(before.st_mode) ? "a device" : "a FIFO") +
                             ", not a file: it is neither followed nor replaced");
  EXPECT_TRUE(test_support::Door(*fs).Copy("HISTORY", node).Is(StatusCode::kNotFound));
  ASSERT_TRUE(test_support::Door(*fs).Append("HISTORY", "entry").ok());
  EXPECT_TRUE(test_support::Door(*fs).Copy("HISTORY", node).Is(StatusCode::kNotAFile));
  EXPECT_TRUE(test_support::Door(*fs).Rename("HISTORY", node).Is(StatusCode::kNotAFile));
  struct stat after {};
  ASSERT_EQ(::lstat(node.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_FALSE(std::filesystem::exists(node + ".new"));
  EXPECT_FALSE(std::filesystem::exists(node + ".zv-copy"));
  EXPECT_EQ(fs->Size(node), -1);
  EXPECT_EQ(Contents("HISTORY"), "entry");

  struct stat null {};
  ASSERT_EQ(::lstat("/dev/null", &null), 0);
  EXPECT_TRUE(S_ISCHR(null.st_mode));
  EXPECT_TRUE(fs->VetFile("/dev/null").Is(StatusCode::kNotAFile));
}

// New files are the clock's user's and group's only; the settings file,
// which holds the password, its user's alone; folders the same. A looser
// file of ours is tightened when it is vetted.
TEST_F(PosixFileSystemTest, ModesOfNewFilesAndFolders) {
  const mode_t umask_before = ::umask(022);
  auto mode = [&](const std::string& name) {
    struct stat st {};
    EXPECT_EQ(::lstat((dir + "/" + name).c_str(), &st), 0) << name;
    return st.st_mode & 07777;
  };
  ASSERT_TRUE(test_support::Door(*fs).Append("HISTORY", "entry").ok());
  ASSERT_TRUE(test_support::Door(*fs).CreateIfMissing("HOURS").ok());
  ASSERT_TRUE(test_support::Door(*fs).Replace("WORKORDE.rs", "record", "WORKORDE.new").ok());
  ASSERT_TRUE(test_support::Door(*fs).CreateNew("zvstuff", "settings", "zvstuff.new").ok());
  ASSERT_TRUE(test_support::Door(*fs).MakeFolder("aside").ok());
  ASSERT_TRUE(test_support::Door(*fs).Copy("zvstuff", "aside/zvstuff.bak").ok());
  ASSERT_TRUE(test_support::Door(*fs).Copy("HISTORY", "aside/HISTORY.bak").ok());
  EXPECT_EQ(mode("HISTORY"), 0640u);
  EXPECT_EQ(mode("HOURS"), 0640u);
  EXPECT_EQ(mode("WORKORDE.rs"), 0640u);
  EXPECT_EQ(mode("zvstuff"), 0600u);
  EXPECT_EQ(mode("aside"), 0750u);
  EXPECT_EQ(mode("aside/zvstuff.bak"), 0600u);
  EXPECT_EQ(mode("aside/HISTORY.bak"), 0640u);

  ASSERT_EQ(::chmod((dir + "/HISTORY").c_str(), 0666), 0);
  ASSERT_EQ(::chmod((dir + "/zvstuff").c_str(), 0644), 0);
  ASSERT_EQ(::chmod((dir + "/HOURS").c_str(), 0600), 0);
  EXPECT_TRUE(fs->VetFile("HISTORY").ok());
  EXPECT_TRUE(fs->VetFile("zvstuff").ok());
  EXPECT_TRUE(fs->VetFile("HOURS").ok());
  EXPECT_TRUE(fs->VetFile("nothing").ok());
  EXPECT_EQ(mode("HISTORY"), 0640u);
  EXPECT_EQ(mode("zvstuff"), 0600u);
  EXPECT_EQ(mode("HOURS"), 0600u);  // tighter already: left so
  ::umask(umask_before);
}

// A file far longer than what the disc holds of it is not believed: it is
// named, never read whole and never copied (a 2 GB hole would become 2 GB
// of zeros on the backup). Its pieces can still be read; a small hole is
// no such file.
TEST_F(PosixFileSystemTest, ASparseFileIsNotCopied) {
  constexpr int64_t kHuge = int64_t{2} << 30;
  {
    std::ofstream(dir + "/HISTORY") << "first entry";
    std::filesystem::resize_file(dir + "/HISTORY", kHuge);
    std::ofstream(dir + "/HOURS") << "report";
    std::filesystem::resize_file(dir + "/HOURS", int64_t{1} << 20);
  }
  Status s = fs->VetFile("HISTORY");
  EXPECT_TRUE(s.Is(StatusCode::kDamaged)) << Said(s);
  EXPECT_EQ(s.message().substr(0, 86),
            "HISTORY is a sparse or damaged file, not read whole or copied: 2147483648 bytes long, ");
  s = test_support::Door(*fs).Copy("HISTORY", "HISTORY.bak");
  EXPECT_TRUE(s.Is(StatusCode::kDamaged)) << Said(s);
  EXPECT_FALSE(fs->Exists("HISTORY.bak"));
  EXPECT_FALSE(fs->Exists("HISTORY.bak.zv-copy"));
  std::string data;
  EXPECT_TRUE(fs->ReadAll("HISTORY", &data).Is(StatusCode::kDamaged));
  EXPECT_TRUE(data.empty());
  EXPECT_TRUE(test_support::Door(*fs).PrepareInsertion("HISTORY", 0, "x", "HISTORY.new").Is(StatusCode::kDamaged));
  ASSERT_TRUE(fs->ReadAt("HISTORY", 0, 11, &data).ok());
  EXPECT_EQ(data, "first entry");
  EXPECT_EQ(fs->Size("HISTORY"), kHuge);

  EXPECT_TRUE(fs->VetFile("HOURS").ok());
  EXPECT_EQ(Said(test_support::Door(*fs).Copy("HOURS", "HOURS.tmp")), "ok");
  EXPECT_EQ(fs->Size("HOURS.tmp"), int64_t{1} << 20);
}

}  // namespace
}  // namespace zv
