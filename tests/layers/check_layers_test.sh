#!/usr/bin/env bash
# The layering check passes on the tree, and fails on a copy of it with a
# back include planted (files/ reaching up into shell/), with an exception
# that no include needs any more, or with test support outside testing/.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
check=$top/scripts/check_layers.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/zentrova-layers.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

bash "$check" "$top/src" >"$work/tree.out" || { cat "$work/tree.out"; fail "the tree breaks its layers"; }

cp -r "$top/src" "$work/planted"
printf '#include "shell/main_screen.h"\n' >>"$work/planted/files/text.h"
if bash "$check" "$work/planted" >"$work/planted.out"; then
  fail "a back include from files/ into shell/ passed"
fi
grep -qF 'files/text.h: includes shell/main_screen.h' "$work/planted.out" ||
  { cat "$work/planted.out"; fail "the planted include was not named"; }
echo "ok: a planted back include is named"

cp -r "$top/src" "$work/stale"
printf 'except files/text.h shell/exit.h\n' >>"$work/stale/LAYERS"
if bash "$check" "$work/stale" >"$work/stale.out"; then
  fail "an exception that matches no include passed"
fi
grep -qF 'files/text.h shell/exit.h' "$work/stale.out" || { cat "$work/stale.out"; fail "the stale exception was not named"; }
echo "ok: a stale exception is named"

cp -r "$top/src" "$work/support"
printf '#pragma once\n#include "testing/file_door.h"\n' >"$work/support/files/door_test_support.h"
if bash "$check" "$work/support" >"$work/support.out"; then
  fail "test support outside testing/ passed"
fi
grep -qF 'files/door_test_support.h: test support belongs in testing/' "$work/support.out" ||
  { cat "$work/support.out"; fail "the test support outside testing/ was not named"; }
grep -qF 'files/door_test_support.h: includes testing/file_door.h' "$work/support.out" ||
  { cat "$work/support.out"; fail "its include of testing/ was not named"; }
echo "ok: test support outside testing/ is named"
