#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Usage: tools/setup.sh [base|web|desktop-test|package]...
set -euo pipefail
base=(g++ cmake ninja-build pkg-config python3 python3-polib python3-svgelements gettext libsdl2-dev libsdl2-ttf-dev nlohmann-json3-dev
      libgtest-dev libbenchmark-dev libfribidi-dev libunibreak-dev libthai-dev libfontconfig-dev libpng-dev fonts-noto-core fonts-noto-cjk)
# The format check of the tests (tools/check-format.sh).
base+=(clang-format)
web=(emscripten node-acorn chromium)
desktoptest=(xvfb xdotool imagemagick)
package=(debootstrap dpkg-dev)
want=()
for group in "${@:-base}"; do
  case "$group" in
    base) want+=("${base[@]}") ;;
    web) want+=("${web[@]}") ;;
    desktop-test) want+=("${desktoptest[@]}") ;;
    package) want+=("${package[@]}") ;;
    *) echo "setup.sh: unknown group $group" >&2; exit 2 ;;
  esac
done
missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node.js and npm may come from elsewhere than Debian (npm is bundled with some Node builds, and
# Debian's npm package conflicts with those): look for the commands, not the packages.
for g in "${@:-base}"; do
  if [ "$g" = web ]; then
    command -v node >/dev/null 2>&1 || missing+=(nodejs)
    command -v npm >/dev/null 2>&1 || missing+=(npm)
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
