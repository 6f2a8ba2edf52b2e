#!/usr/bin/env bash
# Frame pacing with the limiter on: 600 frames of idle play in level 8 should take 10 s at the
# game's 60 frames a second with any video driver; the processor time per second of that play.
#   bash tools/measure_pacing.sh        (SANSHI=path/to/sanshi to measure another build)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/measure_common.sh
pace() {  # NAME
  rm -rf "$scratch/data"
  /usr/bin/time -f '%e %U %S' -o "$scratch/time" "$game" --mute --data-dir "$scratch/data" --level 8 \
    --screenshot "$scratch/shot.png" --frames 600 >"$scratch/out" 2>"$scratch/log"
  read -r wall user sys <"$scratch/time"
  awk -v n="$1" -v w="$wall" -v u="$user" -v s="$sys" \
    'BEGIN {printf "pacing %s: %.1f frames a second, %.2f s of processor time per second of play\n", n, 600 / w, (u + s) / w}'
}
SDL_VIDEODRIVER=offscreen pace "offscreen driver"
need_x 540x960
pace "x11 window (Xvfb)"
