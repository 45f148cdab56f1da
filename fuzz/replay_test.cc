// Every fuzz target's corpus fed to the target again, file by file: what the
// fuzzer once found keeps passing. The targets come from FUZZ_TARGETS in
// CMakeLists.txt (fuzz_targets.inc), each entry point renamed <name>_FuzzOne.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz_support.h"

// The target list is included twice, each time with another meaning of FUZZ_TARGET: here it
// declares the renamed entry points, in kTargets it makes the table rows, so both come from one
// list.
#define FUZZ_TARGET(name) extern "C" int name##_FuzzOne(const uint8_t* data, size_t size);
#include "fuzz_targets.inc"
#undef FUZZ_TARGET

namespace zv::fuzz {

namespace {

// A type of its own, so that the test catches failed checks only; another exception leaves the
// loop, and the files after it are not run.
struct PropertyFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace

// Outside the unnamed namespace because the targets, compiled separately, link to it. Throwing
// keeps the [[noreturn]] promise.
void Fail(const char* file, int line, const std::string& message) {
  throw PropertyFailure(std::string(file) + ":" + std::to_string(line) + ": " + message);
}

namespace {

struct Target {
  const char* name;
  int (*run)(const uint8_t*, size_t);
};

void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }

const Target kTargets[] = {
#define FUZZ_TARGET(name) {#name, name##_FuzzOne},
#include "fuzz_targets.inc"
#undef FUZZ_TARGET
};

class FuzzCorpus : public testing::TestWithParam<Target> {};

TEST_P(FuzzCorpus, EveryFilePasses) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(ZENTROVA_FUZZ_CORPUS) / GetParam().name;
  ASSERT_TRUE(fs::is_directory(folder)) << folder << " is missing";
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  // directory_iterator promises no order; sorting makes failures come in the same order on every
  // run.
  std::sort(files.begin(), files.end());
  // Without this an empty folder would pass with nothing run.
  ASSERT_FALSE(files.empty()) << folder << " holds no input";
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
      GetParam().run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    } catch (const PropertyFailure& failure) {
      // Not fatal, so the files after a failing one are still run.
      ADD_FAILURE() << file.filename().string() << ": " << failure.what();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Replay, FuzzCorpus, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<Target>& info) {
                           // gtest allows only letters, digits and underscores here, and a name
                           // that is pasted into a function name has no others.
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace zv::fuzz
