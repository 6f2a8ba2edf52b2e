#!/usr/bin/env bash
# Frame pacing with the limiter on, as a player runs the game: 10 s of idle play in level 8 should
# show the game's 60 frames a second with any video driver (the offscreen one reports a
# synchronised swap and never waits); the processor time per second of that play.
#   bash tools/measure_pacing.sh        (SANSHI=path/to/sanshi to measure another build)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/measure_common.sh
seconds=10
pace() {  # NAME
  rm -rf "$scratch/data"
  # SIGTERM reaches the game as a quit request: it ends its loop and prints what it played.
  /usr/bin/time -f '%e %U %S %M' -o "$scratch/time" timeout "$seconds" "$game" --mute --consent-given --data-dir "$scratch/data" \
    --level 8 >"$scratch/out" 2>"$scratch/log" || true
  read -r wall user sys rss < <(tail -n 1 "$scratch/time")
  local frames
  frames=$(awk '/^played/ {print $2}' "$scratch/out")
  awk -v n="$1" -v f="${frames:-0}" -v w="$wall" -v u="$user" -v s="$sys" -v m="$rss" 'BEGIN {
    printf "pacing %s: %.1f frames a second, %.2f s of processor time per second of play, peak resident %.0f MiB\n",
      n, f / w, (u + s) / w, m / 1024}'
}
SDL_VIDEODRIVER=offscreen pace "offscreen driver"
need_x 540x960
pace "x11 window (Xvfb)"
