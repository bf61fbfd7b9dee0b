#!/usr/bin/env bash
# Builds the Debian package and shows that it installs with apt on a clean Debian 12 and plays:
# a fresh bookworm root made by debootstrap, `apt-get install ./marrowgate_*.deb` inside it, then
# `marrowgate --headless` from the package plays from the title into a fail screen.
#   tools/deb-check.sh [--keep]     --keep: leave the root in build-deb/root for a look
# Needs root (debootstrap and chroot) and Debian's archive (MG_DEB_MIRROR, default deb.debian.org).
set -euo pipefail
cd "$(dirname "$0")/.."
keep=0
[ "${1:-}" = "--keep" ] && keep=1
mirror="${MG_DEB_MIRROR:-http://deb.debian.org/debian}"
tools/setup.sh base package

step() { printf '\n== %s\n' "$*"; }

step "building the package"
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DMG_BUILD_TESTS=OFF -DMG_BUILD_BENCH=OFF >/dev/null
cmake --build build-deb --target marrowgate
(cd build-deb && cpack -G DEB >/dev/null)
deb=$(ls -t build-deb/marrowgate_*.deb | head -1)
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'
dpkg-deb --contents "$deb" | awk '{print "  " $6}'
if strings "$(pwd)/build-deb/marrowgate" | grep -qF "$(pwd)"; then
  echo "deb-check: the program has the source folder's path in it" >&2
  exit 1
fi

root="$(pwd)/build-deb/root"
cleanup() {
  umount "$root/proc" 2>/dev/null || true
  [ "$keep" = 1 ] || rm -rf "$root"
}
trap cleanup EXIT
rm -rf "$root"
step "a clean Debian 12 in $root (debootstrap, minbase)"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.log" 2>&1 || { tail -20 "$root.log" >&2; exit 1; }
mount -t proc proc "$root/proc"
cp "$deb" "$root/tmp/"

step "apt-get install ./$(basename "$deb")"
chroot "$root" apt-get update -qq
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/tmp/$(basename "$deb")" >"$root.install.log" 2>&1 ||
  { tail -20 "$root.install.log" >&2; exit 1; }
chroot "$root" dpkg -s marrowgate | sed -n 's/^\(Status\|Version\|Depends\): /  \1: /p'

step "marrowgate --headless, from the package, into a fail screen"
commands='until button=playbutton
tap playbutton
until button=afterAdBtn
tap afterAdBtn
until button=skipbutton
tap skipbutton
until button=bustin
tap bustin
until button=kick
tap kick
until button=retry
state'
out="$root.play.log"
printf '%s\n' "$commands" | chroot "$root" sh -c 'cd / && marrowgate --headless --data-dir /tmp/mg' >"$out"
python3 - "$out" <<'PY'
import json, sys
replies = [json.loads(line) for line in open(sys.argv[1])]
bad = [r for r in replies if not r.get("ok")]
if bad:
    sys.exit("a command failed: " + json.dumps(bad[0])[:300])
s = replies[-1]
fails = [c["class"] for c in s["clips"] if c["class"].startswith("FAIL")]
if not fails or not s["save"] or s["save"]["totalfails"] != 1:
    sys.exit("no fail screen: label %s, clips %s" % (s["label"], [c["class"] for c in s["clips"]][:8]))
print("  %d replies, all ok; on stage: %s (root label %s), totalfails %d, stored %s" % (
    len(replies), fails[0], s["label"], s["save"]["totalfails"],
    "yes" if s["stored"] else "no"))
PY
echo "deb-check: $(basename "$deb") installs on a clean Debian 12 and plays to a fail screen"
