// Under libFuzzer a property that does not hold is a crash: libFuzzer keeps
// the input that caused it.
#include <cstdio>
#include <cstdlib>

#include "fuzz_support.h"

namespace zv::fuzz {

void Fail(const char* file, int line, const std::string& message) {
  std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, message.c_str());
  std::abort();
}

}  // namespace zv::fuzz
