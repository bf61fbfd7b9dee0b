#!/bin/sh
# The phone build's browser test, from a clean clone: builds the web build (build-web/), installs
# playwright-core into hosts/web/node_modules, serves the site on 127.0.0.1 and plays it in
# Debian's Chromium in a phone-sized touch context, then compares its pictures with the desktop's
# when a native build is there. As root it installs what is missing (chromium, npm, emscripten)
# with apt-get.
#   hosts/web/test.sh [--measure]    --measure: then also report download sizes and start-up times
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
site="${MG_WEB_BUILD_DIR:-$root/build-web}/site"

need=""
command -v chromium >/dev/null 2>&1 || need="$need chromium"
command -v npm >/dev/null 2>&1 || need="$need npm"
if [ -n "$need" ]; then
  if [ "$(id -u)" != 0 ]; then
    echo "test.sh: missing packages:$need (run: sudo apt-get install -y$need)" >&2
    exit 1
  fi
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $need
fi

"$here/build.sh"

# The lock file pins playwright-core; it drives the system's Chromium and downloads no browser.
(cd "$here" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)

node "$here/test/e2e.mjs" --site "$site"
node "$here/test/comforts.mjs" --site "$site"
# Both hosts draw alike: the desktop's pictures (from the native build, which tools/test.sh makes
# first) against the page's.
native="${MG_NATIVE_BUILD_DIR:-$root/build}"
if [ -x "$native/marrowgate" ] && [ -x "$native/render_list" ]; then
  node "$here/test/compare.mjs" --site "$site" --native "$native"
else
  echo "compare: skipped, no native build in $native (tools/test.sh builds it first)"
fi
if [ "${1:-}" = "--measure" ]; then
  node "$here/test/measure.mjs" --site "$site"
fi
