// The big installation the benchmarks run on: the settings of a new
// installation for Anna, Bruno and Carla, and work orders "1" ... "10000"
// with a history as long, in a temporary folder on the real file system
// behind the fake platform (every write synced). The benchmarks put its
// files back between iterations with the timer stopped.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "files/text.h"
#include "files/work_order_file.h"
#include "platform/fake_platform.h"
#include "platform/file_system.h"
#include "testing/file_door.h"
#include "testing/installation.h"

namespace zv::bench_support {

inline constexpr int kBigOrders = 10000;
inline const std::map<int, std::string> kBenchStaff = {{1, "Anna"}, {2, "Bruno"}, {3, "Carla"}};

// How the work orders look: all dated `date` and held by Anna, finished
// (colour 13) but for the `open` ones, which `open_holder` holds.
struct BigOrders {
  std::string date;
  std::vector<int> open;
  std::string open_holder = "Anna";
};

class BigInstallation {
 public:
  // 5 January 2027 at `hhmmss`.
  BigInstallation(const std::string& hhmmss, BigOrders orders)
      : platform(2027, 1, 5, hhmmss), orders_(std::move(orders)) {
    test_support::NewInstallation(platform, "BENCH", kBenchStaff, "Bench Works");
  }

  // The record of work order n.
  std::string Order(int n) const {
    const bool open = std::find(orders_.open.begin(), orders_.open.end(), n) != orders_.open.end();
    return test_support::WorkOrderRecord(std::to_string(n), open ? orders_.open_holder : "Anna",
                                         orders_.date, " 8:00", open ? " 7" : " 13", " 1.25",
                                         open ? kOpenMarker : "FINISHED");
  }
  // The work-order file of work orders 1 ... `count`.
  std::string Orders(int count) const {
    std::string data;
    for (int n = 1; n <= count; ++n) data += Order(n);
    return data;
  }
  // A history of `entries` work-order entries: work orders 2, 3 ... 10000,
  // 1, 2 ... in turn.
  std::string History(int entries) const {
    std::string data;
    for (int n = 1; n <= entries; ++n) data += Order(n % kBigOrders + 1);
    return data;
  }

  void Put(const std::string& name, const std::string& data) {
    test_support::PutFile(platform, name, data);
  }

  FakePlatform platform;

 private:
  BigOrders orders_;
};

// The bare references a punch is measured beside: one 76-byte record
// appended and synced, and a 760 KB file written, synced and renamed into
// place. The bytes are made once, outside the time.
inline Status BareAppend(FileSystem& files) {
  static const std::string record(kWorkOrderRecordLength, 'x');
  return test_support::Door(files).Append("bare.append", record);
}
inline Status BareReplace(FileSystem& files) {
  static const std::string data(kBigOrders * kWorkOrderRecordLength, 'x');
  return test_support::Door(files).Replace("bare.replace", data, "bare.new");
}

}  // namespace zv::bench_support
