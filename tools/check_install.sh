#!/usr/bin/env bash
# Installs a build as a player would get it and runs the installed programs with the source and
# build trees out of reach:
#   bash tools/check_install.sh BUILD_DIR
# 1. cmake --install into a scratch prefix: the files, the desktop entry and AppStream metadata
#    are checked (desktop-file-validate, appstreamcli validate: no error, no warning), the
#    manual pages read, and no absolute path of the source or build tree is left in the programs.
# 2. cpack -G DEB: the package's dependencies (read from the linked libraries) are runtime
#    packages only, its contents are the installed files, and lintian (as an unprivileged user
#    where there is one; its pedantic tags included) finds no error and no warning.
# 3. The installed programs, those unpacked from the .deb, and a copy of the build tree's
#    programs and content folder, run with the source and build trees hidden (a private mount namespace lays an empty folder over each; without the rights
#    for that they run from a copy of the prefix elsewhere): `sanshi-headless verify` wins every
#    level, `sanshi --screenshot` writes a picture; without the levels, verify fails naming the
#    content folder.
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d /tmp/sanshi-install-check.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check_install: $*" >&2; exit 1; }
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
unset SANSHI_CONTENT SANSHI_DATA_DIR
# The software GL driver's allocations cannot be told from leaks in a sanitizer build.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in games/sanshi games/sanshi-headless share/sanshi/levels/01.json share/sanshi/config.json \
         share/sanshi/font/sanshi.ttf share/applications/org.sanshi.Sanshi.desktop \
         share/metainfo/org.sanshi.Sanshi.metainfo.xml share/man/man6/sanshi.6.gz \
         share/man/man6/sanshi-headless.6.gz share/doc/sanshi/copyright share/doc/sanshi/changelog.gz; do
  [ -e "$prefix/$f" ] || fail "cmake --install left out $f"
done
for size in 48 64 128 256 512; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/sanshi.png
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "no ${size}x${size} icon"
done
# desktop-file-validate prints its errors and warnings and exits 0 on warnings alone.
entry=$prefix/share/applications/org.sanshi.Sanshi.desktop
said=$(desktop-file-validate "$entry" 2>&1) && [ -z "$said" ] || fail "desktop-file-validate: $said"
grep -qx "Exec=$prefix/games/sanshi" "$entry" || fail "the desktop entry starts $(grep '^Exec=' "$entry")"
# appstreamcli exits 0 with warnings: the summary line says what it found.
said=$(appstreamcli validate --no-net "$prefix/share/metainfo/org.sanshi.Sanshi.metainfo.xml" 2>&1) ||
  fail "appstreamcli validate refuses the metadata: $said"
if grep -Eq '^[EW]:|(errors|warnings): [1-9]' <<<"$said"; then fail "appstreamcli validate: $said"; fi
# The manual pages read without a complaint from man and say what --help says.
for page in sanshi sanshi-headless; do
  said=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 "$prefix/share/man/man6/$page.6.gz" 2>&1 >/dev/null) ||
    fail "man cannot show $page.6: $said"
  [ -z "$said" ] || fail "man warns about $page.6: $said"
  LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$prefix/share/man/man6/$page.6.gz" 2>/dev/null | grep -q -- '--version' ||
    fail "$page.6 does not list --version"
done
# GCC 12 writes the full path of headers into sanitizer reports whatever the prefix maps say, so
# only a build without sanitizers (the one that is shipped) can be held to this.
if grep -q '^SANSHI_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
  echo "check_install: a sanitizer build names its headers by full path; the path check is for release builds"
else
  for exe in "$prefix"/games/*; do
    strings -a "$exe" >"$scratch/strings"
    if grep -q -e "$source" -e "$build" "$scratch/strings"; then
      fail "$exe still names a folder of the build machine: $(grep -m1 -e "$source" -e "$build" "$scratch/strings")"
    fi
  done
fi

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/deb" >/dev/null 2>&1 || fail "cpack -G DEB failed"
deb=$(ls "$scratch"/deb/sanshi_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
[ -n "$depends" ] || fail "the package depends on nothing: shlibdeps did not run"
if echo "$depends" | tr ',' '\n' | grep -E -e '-dev\b' -e '^ *(gcc|g\+\+|cpp|clang)' ; then
  fail "the package pulls build packages: $depends"
fi
for needed in libsdl2-2.0-0 libegl-mesa0 libgl1-mesa-dri libopenal1; do
  echo "$depends" | grep -q "$needed" || fail "the package does not pull $needed: $depends"
done
contents=$(dpkg-deb -c "$deb")
for f in usr/games/sanshi usr/games/sanshi-headless usr/share/sanshi/levels/01.json usr/share/applications/org.sanshi.Sanshi.desktop \
         usr/share/doc/sanshi/copyright usr/share/doc/sanshi/changelog.gz usr/share/man/man6/sanshi.6.gz; do
  echo "$contents" | grep -q "\./$f\$" || fail "the package has no /$f"
done
dpkg-deb -x "$deb" "$scratch/debroot"
grep -qx 'Exec=/usr/games/sanshi' "$scratch/debroot/usr/share/applications/org.sanshi.Sanshi.desktop" ||
  fail "the package's desktop entry does not start /usr/games/sanshi"

# lintian: no error or warning, pedantic tags included (the information tags are shown). It
# reads the package as an unprivileged user where this machine has one, as a packager would.
if command -v lintian >/dev/null; then
  lint=$(mktemp -d /tmp/sanshi-lintian.XXXXXX)
  cp "$deb" "$lint/" && chmod 755 "$lint" && chmod 644 "$lint/$(basename "$deb")"
  as_user=()
  if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then
    as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups env HOME="$lint" TMPDIR="$lint")
  fi
  status=0
  said=$("${as_user[@]}" lintian --pedantic -I --fail-on error,warning,pedantic "$lint/$(basename "$deb")" 2>&1) ||
    status=$?
  rm -rf "$lint"
  [ -z "$said" ] || echo "$said" | sed 's/^/check_install: lintian: /'
  [ "$status" -eq 0 ] || fail "lintian finds errors or warnings in $(basename "$deb")"
  echo "check_install: lintian: no error, warning or pedantic tag"
else
  fail "lintian is missing (bash tools/setup.sh installs it)"
fi

# Runs "$@" with the source and build trees hidden where that is possible (the build tree
# first: it may lie inside the source tree).
hidden() {
  if unshare --mount true 2>/dev/null; then
    unshare --mount bash -c 'mount -t tmpfs none "$2" && mount -t tmpfs none "$1" && shift 2 && exec "$@"' \
      hide "$source" "$build" "$@"
  else
    "$@"
  fi
}
if ! unshare --mount true 2>/dev/null; then
  echo "check_install: no private mount namespace here; running from a moved copy instead"
fi

run_installed() {
  local root=$1 what=$2
  local out
  out=$(hidden "$root/games/sanshi-headless" verify) || fail "$what: verify failed: $out"
  echo "$out" | tail -1 | grep -Eq '^[1-9][0-9]* passed, 0 failed$' || fail "$what: verify says: $(echo "$out" | tail -1)"
  hidden "$root/games/sanshi" --mute --consent-given --data-dir "$scratch/data" --level 6 --screenshot "$scratch/shot.png" \
    --frames 90 >/dev/null 2>&1 || fail "$what: sanshi --screenshot failed"
  file "$scratch/shot.png" | grep -q 'PNG image data' || fail "$what: no screenshot written"
  echo "check_install: $what: $(echo "$out" | tail -1), screenshot written"
}

moved=$scratch/moved
cp -a "$prefix" "$moved"
run_installed "$moved" "installed with cmake --install"
run_installed "$scratch/debroot/usr" "unpacked from $(basename "$deb")"

# A build tree moved elsewhere keeps working: its programs find ../content beside them.
mkdir -p "$scratch/moved-build/app"
cp "$build/app/sanshi-headless" "$scratch/moved-build/app/"
cp -a "$build/content" "$scratch/moved-build/"
out=$(hidden "$scratch/moved-build/app/sanshi-headless" verify) || fail "moved build tree: verify failed: $out"
echo "check_install: moved build tree: $(echo "$out" | tail -1)"

rm -rf "$moved/share/sanshi/levels"
if out=$(hidden "$moved/games/sanshi-headless" verify 2>&1); then fail "verify passed without levels"; fi
echo "$out" | grep -q "content folder $moved/share/sanshi .*levels/01.json" || fail "verify without levels says: $out"
echo "check_install: without levels: $out"
echo "check_install: package depends on: $depends"
