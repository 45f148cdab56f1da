#!/bin/sh
# The renderer's test, where Debian's python3 has Pillow and the DejaVu font
# is there (scripts/setup.sh pictures installs both). Plain `make test`, as in
# CI, does not install them: then the test is skipped (status 77, which ctest
# counts as skipped) with a line that says why, which `make test` repeats.
python=/usr/bin/python3
font=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
skip() {
  echo "SKIPPED: pictures.render_capture: $1 (scripts/setup.sh pictures installs it)"
  exit 77
}
[ -x "$python" ] || skip "there is no $python"
"$python" -c 'import PIL' 2>/dev/null || skip "python3-pil is not installed"
[ -f "$font" ] || skip "fonts-dejavu-core is not installed"
exec "$python" "$(dirname "$0")/render_capture_test.py"
