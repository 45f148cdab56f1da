// Test fixture for the operations that begin and end a day: an installation
// on FakePlatform (a 3000-byte settings file with names and a site title),
// helpers to lay out work orders and history entries, and a platform whose
// file system lets a test look at every write as it happens.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "console/program_state.h"
#include "files/history_file.h"
#include "files/settings_file.h"
#include "files/text.h"
#include "files/work_order_file.h"
#include "platform/fake_platform.h"

namespace zv::testing_day {

// Forwards to another file system and calls `before` ahead of every write
// call (WriteAt, Append, Replace, Copy, CreateIfMissing of a missing file,
// Rename, Remove) and `after` behind it, with the number of the call and
// what it is ("Copy HISTORY"). A `before` that returns an error makes the
// call fail with it, changing nothing.
class HookedFileSystem : public FileSystem {
 public:
  explicit HookedFileSystem(std::unique_ptr<FileSystem> base) : base_(std::move(base)) {}
  std::function<Status(int call, const std::string& what)> before;
  std::function<void(int call, const std::string& what)> after;
  // Every write call from the `calls`-th on fails with `reason`.
  void FailFrom(int calls, const std::string& reason = "Disk full") {
    before = [calls, reason](int n, const std::string&) {
      return n >= calls ? Status::Error(reason) : Status::OK();
    };
  }
  int calls() const { return calls_; }

  int64_t Size(const std::string& name) override { return base_->Size(name); }
  Status ReadAll(const std::string& name, std::string* data) override {
    return base_->ReadAll(name, data);
  }
  Status ReadAt(const std::string& name, int64_t offset, size_t length,
                std::string* data) override {
    return base_->ReadAt(name, offset, length, data);
  }
  Status WriteAt(const std::string& name, int64_t offset, std::string_view data) override {
    return Hook("WriteAt " + name, [&] { return base_->WriteAt(name, offset, data); });
  }
  Status Append(const std::string& name, std::string_view data) override {
    return Hook("Append " + name, [&] { return base_->Append(name, data); });
  }
  Status Replace(const std::string& name, std::string_view data,
                 const std::string& temp_name) override {
    return Hook("Replace " + name, [&] { return base_->Replace(name, data, temp_name); });
  }
  Status Copy(const std::string& from, const std::string& to) override {
    return Hook("Copy " + from, [&] { return base_->Copy(from, to); });
  }
  Status CreateIfMissing(const std::string& name) override {
    if (base_->Exists(name)) return Status::OK();
    return Hook("Create " + name, [&] { return base_->CreateIfMissing(name); });
  }
  Status Rename(const std::string& from, const std::string& to) override {
    return Hook("Rename " + from, [&] { return base_->Rename(from, to); });
  }
  Status Remove(const std::string& name) override {
    return Hook("Remove " + name, [&] { return base_->Remove(name); });
  }

 private:
  template <typename F>
  Status Hook(const std::string& what, F call) {
    const int n = ++calls_;
    if (before) {
      Status refused = before(n, what);
      if (!refused.ok()) return refused;
    }
    Status s = call();
    if (after) after(n, what);
    return s;
  }
  std::unique_ptr<FileSystem> base_;
  int calls_ = 0;
};

// FakePlatform with the hooked file system over the same data directory.
class HookedPlatform : public FakePlatform {
 public:
  using FakePlatform::FakePlatform;
  FileSystem& Files() override { return hooked_; }
  HookedFileSystem& hooked() { return hooked_; }

 private:
  HookedFileSystem hooked_{NewPosixFileSystem(DataDir())};
};

// Monday 11 January 2027; the Friday before is 01-08-2027.
class DayTest : public ::testing::Test {
 protected:
  static constexpr const char* kToday = "01-11-2027";
  static constexpr const char* kToday10 = " 1-11-2027";  // as a date text
  static constexpr const char* kFriday = "01-08-2027";
  static constexpr const char* kSite = "ACME MACHINE SHOP";

  DayTest() { WriteSettings({}); }

  FileSystem& files() { return fake.Files(); }

  // A fresh settings file: every record blank except the site title,
  // LastStartDate today, the names ANNA (1), BOB (2), CARL (8) and ZED (33),
  // and then `records` on top.
  void WriteSettings(const std::map<int, std::string>& records) {
    std::string data(kSettingsLength, ' ');
    auto set = [&data](int record, const std::string& text, size_t width = 10) {
      SetField(data, static_cast<size_t>(record - 1) * 10, width, text);
    };
    set(kSiteNameRecord, kSite, 35);
    set(kLastStartDateRecord, kToday);
    set(EmpRecord(1, kEmpName), "ANNA");
    set(EmpRecord(2, kEmpName), "BOB");
    set(EmpRecord(8, kEmpName), "CARL");
    set(EmpRecord(33, kEmpName), "ZED");
    for (int e = 1; e <= kEmployees; ++e) {
      set(EmpRecord(e, kEmpHours), " 0.00");
      set(EmpRecord(e, kEmpDayTime), "0.00");
    }
    for (const auto& [record, text] : records) set(record, text);
    Put(kSettingsFile, data);
  }
  void SetRecord(int record, const std::string& text) {
    ASSERT_TRUE(SettingsFile(files()).Write(record, text).ok()) << record;
  }
  std::string Record(int record) { return SettingsFile(files()).Read(record); }

  void Put(const std::string& name, const std::string& data) {
    ASSERT_TRUE(files().Replace(name, data, "test-setup.tmp").ok()) << name;
  }
  // The bytes of a file; "(missing)" when there is none.
  std::string Bytes(const std::string& name) {
    if (!files().Exists(name)) return "(missing)";
    std::string data;
    EXPECT_TRUE(files().ReadAll(name, &data).ok()) << name;
    return data;
  }

  // Every file below the data directory with its bytes.
  std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> all;
    for (const auto& e : std::filesystem::recursive_directory_iterator(fake.DataDir())) {
      if (!e.is_regular_file()) continue;
      std::string data;
      EXPECT_TRUE(files().ReadAll(e.path().string(), &data).ok());
      all[std::filesystem::relative(e.path(), fake.DataDir()).string()] = data;
    }
    return all;
  }

  static std::string Order(const std::string& number, const std::string& employee,
                           const std::string& date, const std::string& time5,
                           const std::string& total, const std::string& comment,
                           const std::string& colour = " 7") {
    WorkOrder order;
    order.woNumber = Pad(number, 10);
    order.woEmployee = Pad(employee, 10);
    order.woDate = Pad(date, 10);
    order.woTime = Pad(time5, 5);
    order.woColour = Pad(colour, 6);
    order.woTotal = Pad(total, 10);
    order.woComment = Pad(comment, 23);
    return order.Record();
  }

  // Entry n of a made-up history: its number shows where it stood.
  static std::string HistoryEntry(int n) {
    std::string text = Pad(std::to_string(n), 10) + "ANNA      " + " 1-08-2027" + " 9:00";
    return Pad(text, 74) + "\r\n";
  }
  static std::string History(int first, int last) {
    std::string data;
    for (int n = first; n <= last; ++n) data += HistoryEntry(n);
    return data;
  }

  HookedPlatform fake{2027, 1, 11, "08:00:00"};
  State state{fake};
  ScreenGrid& screen = fake.Screen();
};

}  // namespace zv::testing_day
