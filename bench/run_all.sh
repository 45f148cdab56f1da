#!/usr/bin/env bash
# Runs every benchmark script in this folder (bench/*.sh) with the build
# directory as its argument; `make bench` calls this. A new benchmark is a
# new script here.
set -uo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
failed=()
for script in "$here"/*.sh; do
  [ "$(basename "$script")" = run_all.sh ] && continue
  echo "=== $(basename "$script")"
  if ! bash "$script" "$build"; then
    failed+=("$(basename "$script")")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]}" >&2
  exit 1
fi
