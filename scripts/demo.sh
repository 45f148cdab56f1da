#!/usr/bin/env bash
# Makes the demo installation in demo/ when there is none.
# Usage: demo.sh [BUILD_DIR]   (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
if [ -f demo/zvstuff ]; then exit 0; fi
mkdir -p demo
cd demo
echo DEMO | "$build/ZVb.exe" init --site "Demo Workshop" \
  --name 1=Anna --name 2=Boris --name 3=Carla --name 4=Dieter --name 5=Emma \
  --name 8=Hannes --name 10=Jürgen
echo "Demo installation made in demo/ (maintenance password DEMO)."
