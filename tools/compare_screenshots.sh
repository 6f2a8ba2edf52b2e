#!/usr/bin/env bash
# Screenshots of two builds of the game compared pixel for pixel: every level in the oblique
# view, in the top view, during a turn, and the start and level-select screens. For changes to
# the renderer that must not show: every line should read "0 pixels differ".
#   bash tools/compare_screenshots.sh OLD_SANSHI NEW_SANSHI [WxH]
set -uo pipefail
old=$1 new=$2 size=${3:-540x960}
command -v compare >/dev/null || {
  echo "compare_screenshots: needs ImageMagick's compare (apt-get install imagemagick)" >&2
  exit 2
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy
[ -n "${DISPLAY:-}" ] || export SDL_VIDEODRIVER=offscreen
differing=0
shoot() {  # BINARY NAME ARGS...
  local bin=$1 name=$2
  shift 2
  rm -rf "$work/data"
  # An older build has no --consent-given and shows no policy over a level started from the command line.
  local consent=()
  "$bin" --help 2>/dev/null | grep -q -- --consent-given && consent=(--consent-given)
  "$bin" --mute "${consent[@]}" --data-dir "$work/data" --size "$size" --screenshot "$work/$name.png" "$@" >/dev/null 2>&1
}
run() {  # NAME ARGS...
  local name=$1
  shift
  shoot "$old" "old-$name" "$@"
  shoot "$new" "new-$name" "$@"
  local n
  n=$(compare -metric AE "$work/old-$name.png" "$work/new-$name.png" null: 2>&1)
  if [ "$n" = "0" ]; then
    echo "$name: 0 pixels differ"
    return
  fi
  # Some scenes are not the same twice even in one build: tell that apart from a change.
  shoot "$old" "old2-$name" "$@"
  local self
  self=$(compare -metric AE "$work/old-$name.png" "$work/old2-$name.png" null: 2>&1)
  if [ "$self" != "0" ]; then
    n=$(compare -metric AE "$work/old2-$name.png" "$work/new-$name.png" null: 2>&1)
    echo "$name: $n pixels differ from a second run of the old build (two runs of the old build differ by $self)"
    [ "$n" = "0" ] && return
  else
    echo "$name: $n pixels differ"
  fi
  differing=$((differing + 1))
}
run start --frames 30
run level-select --level 0 --frames 60
for level in 1 2 3 4 5 6 7 8; do
  run "level-$level" --level "$level" --frames 150
  run "level-$level-top" --level "$level" --view top --frames 150
done
run level-3-turning --level 3 --view right --frames 75
echo "$differing screenshots differ"
[ "$differing" -eq 0 ]
