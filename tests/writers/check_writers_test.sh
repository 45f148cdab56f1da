#!/usr/bin/env bash
# The store is the only writer, and the compiler says so: each piece of
# program code below (as it would stand in a folder above files/) writes a
# data file beside the store and must not compile, with the reason the rule
# gives; the same piece written through the store must compile. Usage:
# check_writers_test.sh CXX SRC
set -euo pipefail
cxx=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Compiles `body` inside a function of namespace zv with the program's flags
# (no test door). Prints the compiler's errors.
try() {
  local body=$1
  cat >"$work/beside.cc" <<CODE
#include "files/history_file.h"
#include "files/other_files.h"
#include "files/settings_file.h"
#include "files/store.h"
#include "files/work_order_file.h"
#include "platform/file_system.h"
namespace zv {
Status Beside(FileSystem& files) {
  $body
}
}  // namespace zv
CODE
  "$cxx" -std=c++20 -fsyntax-only -I"$src" "$work/beside.cc" 2>&1
}

refused() {
  local what=$1 body=$2 reason=$3
  local out
  if out=$(try "$body"); then
    echo "FAIL: $what compiles"
    failures=$((failures + 1))
  elif ! grep -q -- "$reason" <<<"$out"; then
    echo "FAIL: $what does not compile, but not for the rule:"
    echo "$out" | head -5
    failures=$((failures + 1))
  else
    echo "refused: $what"
  fi
}

refused "FileSystem::WriteAt on the settings file" \
  'return files.WriteAt(kSettingsFile, 0, "x");' "is protected"
refused "FileSystem::Replace of the work-order file" \
  'return files.Replace(kWorkOrderFile, "", kWorkOrderNew);' "is protected"
refused "FileSystem::Append to the history" \
  'return files.Append(kHistoryFile, "x");' "is protected"
refused "FileSystem::Copy over the hours file" \
  'return files.Copy("x", kHoursFile);' "is protected"
refused "FileSystem::Truncate of the archive" \
  'return files.Truncate(kArchiveFile, 0);' "is protected"
refused "FileSystem::Rename onto the work-order file" \
  'return files.Rename("x", kWorkOrderFile);' "is protected"
refused "FileSystem::Remove of the history" \
  'return files.Remove(kHistoryFile);' "is protected"
refused "SettingsFile::Write" \
  'return SettingsFile(files).Write(kPasswordRecord, "x");' "is private"
refused "SettingsFile::WriteMany" \
  'return SettingsFile(files).WriteMany({{kPasswordRecord, "x"}});' "is private"
refused "WorkOrderFile::Write" \
  'return WorkOrderFile(files).Write(1, WorkOrder{});' "is private"
refused "WorkOrderFile::InsertWorkOrder" \
  'return WorkOrderFile(files).InsertWorkOrder(1, WorkOrder{});' "is private"
refused "the history's raw append" \
  'return HistoryWrites::Append(files, std::vector<std::string>{"x"});' "is private"
refused "the hours filing's raw replacement" \
  'return HistoryWrites::FileHoursReport(files, {});' "is private"
refused "the test door in program code" \
  'return Status::OK();
}
}
#include "testing/file_door.h"
namespace zv {
Status Other(FileSystem& files) { return test_support::Door(files).Remove(kHistoryFile);' \
  "for tests and benchmarks"

# Through the store, and other files through OtherFiles, it compiles.
if out=$(try 'Status s = Store(files).WriteSettings({{kPasswordRecord, "x"}}, "01-11-2027");
  if (s.ok()) s = OtherFiles(files).Append("temp-w-o", "x");
  return s;'); then
  echo "compiles: the same through the store"
else
  echo "FAIL: a write through the store does not compile:"
  echo "$out" | head -5
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ]
