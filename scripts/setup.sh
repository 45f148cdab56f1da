#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; quick when all
# of them are there already. `setup.sh fuzz` adds clang and libFuzzer, which
# only `make fuzz` needs; `setup.sh pictures` adds Pillow and the DejaVu
# fonts, which only `make pictures` needs; `setup.sh bench` adds strace
# and GNU time, which `make bench` counts the idle clock's system calls and
# measures the export's resident size with (bench/export.sh installs
# timewarrior, which it compares the export with, itself), and perf, which
# bench/idle.sh splits a wake-up into user and kernel time with when asked.
set -euo pipefail
# dpkg-dev, groff-base and systemd: the package test (dpkg-shlibdeps for
# its Depends, the manual pages formatted, systemd-analyze verify).
# cpp-httplib, nlohmann-json, libsodium and OpenSSL: zentrova-office (its
# HTTP server, its API's JSON, the office password's hash, TLS); chromium,
# nodejs and npm: its browser test (puppeteer-core from tests/browser/);
# lintian: the package test.
packages=(g++ cmake make pkg-config libncurses-dev libasound2-dev libgtest-dev
          libbenchmark-dev tmux faketime libfaketime dpkg-dev groff-base systemd
          libcpp-httplib-dev nlohmann-json3-dev libsodium-dev libssl-dev curl
          chromium lintian)
# Debian's npm, unless a Node.js with its own npm is there already.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
for extra in "$@"; do
  case $extra in
    fuzz) packages+=(clang libclang-rt-dev) ;;
    pictures) packages+=(python3 python3-pil fonts-dejavu-core) ;;
    bench) packages+=(strace time linux-perf) ;;
    *) echo "setup.sh: unknown group $extra" >&2; exit 2 ;;
  esac
done
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
