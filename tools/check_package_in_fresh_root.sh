#!/usr/bin/env bash
# The full check of the Debian package, as a new player on a fresh minimal Debian 12 would meet
# it: a throw-away root made by debootstrap, `apt-get install ./sanshi_*.deb` in it (which must
# pull runtime packages only), then the installed `sanshi-headless verify` and
# `sanshi --screenshot`, with no source or build tree in that root. As root, with Debian's
# archive reachable; about a minute and 400 MB, removed afterwards.
#   bash tools/check_package_in_fresh_root.sh build/sanshi_0.1.0_amd64.deb [SCREENSHOT.png]
set -euo pipefail
deb=$(realpath "$1")
shot=${2:-}
command -v debootstrap >/dev/null || apt-get install -y -qq --no-install-recommends debootstrap
root=$(mktemp -d /tmp/sanshi-fresh-root.XXXXXX)
trap 'rm -rf "$root"' EXIT
debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >/dev/null
cp "$deb" "$root/tmp/"
chroot "$root" sh -c "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
  --no-install-recommends ./tmp/$(basename "$deb")" >"$root/install.log"
if grep '^Setting up' "$root/install.log" | grep -E -e '-dev[: ]' -e 'Setting up (gcc|g\+\+|cpp|clang)'; then
  echo "fresh root: the package pulled build packages" >&2
  exit 1
fi
echo "fresh root: installed with $(grep -c '^Setting up' "$root/install.log") packages"
# The games folder, as a user's PATH has it on Debian (root's has not).
chroot "$root" sh -c 'cd /tmp && PATH=$PATH:/usr/games && sanshi-headless verify | tail -1 &&
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy sanshi --mute --consent-given --data-dir /tmp/data --level 6 \
    --screenshot /tmp/shot.png --frames 90 >/dev/null 2>&1 && test -s /tmp/shot.png'
if [ -n "$shot" ]; then cp "$root/tmp/shot.png" "$shot"; fi
echo "fresh root: verify passed and the screenshot was written"
