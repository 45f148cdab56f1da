#!/usr/bin/env bash
# Checks every #include "folder/..." under SRC (default: src/) against
# SRC/LAYERS: a file may include from its own folder and from the folders
# its line names. Prints each include that breaks the rule and exits 1; an
# exception that no longer matches an include is reported too, so that the
# list shrinks as the knots are untied. Tests (*_test.cc) may include
# testing/ as well; test support outside testing/ (*_test_support.h) is
# reported, it belongs in testing/.
set -euo pipefail
src=${1:-$(dirname "$0")/../src}
rules=$src/LAYERS
[ -f "$rules" ] || { echo "check_layers: no $rules" >&2; exit 2; }

declare -A allowed used_exception
exceptions=()
while read -r first rest; do
  case $first in
    ''|'#'*) ;;
    except) exceptions+=("$rest") ;;
    *:) allowed[${first%:}]=" ${first%:} $rest " ;;
    *) echo "check_layers: bad line in $rules: $first $rest" >&2; exit 2 ;;
  esac
done <"$rules"

status=0
while IFS= read -r -d '' path; do
  file=${path#"$src"/}
  folder=${file%%/*}
  if [ -z "${allowed[$folder]+x}" ]; then
    echo "$file: folder $folder/ has no line in LAYERS"
    status=1
    continue
  fi
  if [ "$folder" != testing ] && [[ $file == *_test_support.h ]]; then
    echo "$file: test support belongs in testing/"
    status=1
  fi
  may=${allowed[$folder]}
  case $file in *_test.cc) may="$may testing " ;; esac
  while IFS= read -r include; do
    target=${include%%/*}
    [[ $may == *" $target "* ]] && continue
    key="$file $include"
    if printf '%s\n' "${exceptions[@]}" | grep -qxF -- "$key"; then
      used_exception[$key]=1
      continue
    fi
    echo "$file: includes $include, but $folder/ may only use:${allowed[$folder]}"
    status=1
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_]*\/[^"]*\)".*/\1/p' "$path")
done < <(find "$src" -mindepth 2 \( -name '*.h' -o -name '*.cc' \) -print0 | sort -z)

for key in "${exceptions[@]}"; do
  if [ -z "${used_exception[$key]+x}" ]; then
    echo "LAYERS: the exception \"$key\" matches no include any more; take it out"
    status=1
  fi
done
[ $status -eq 0 ] && echo "layers: every include follows src/LAYERS"
exit $status
