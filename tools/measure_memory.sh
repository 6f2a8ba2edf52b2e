#!/usr/bin/env bash
# Peak resident memory of the game (level 8, 300 frames, offscreen on software GL) and the part
# that is ours: our heap at its peak and the GPU memory we made (from the game's own count).
# The caches live in a scratch folder: the first run starts with none (a fresh install: the GL
# driver compiles every shader and the game keeps its programs), the ones after it find them, as
# every later start of the game does.
#   bash tools/measure_memory.sh        (SANSHI=path/to/sanshi to measure another build)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/measure_common.sh
export SDL_VIDEODRIVER=offscreen XDG_CACHE_HOME="$scratch/cache"
measure() {  # SIZE WHEN
  rm -rf "$scratch/data"
  /usr/bin/time -v "$game" --mute $(consent_given "$game") --data-dir "$scratch/data" --level 8 --size "$1" --screenshot "$scratch/shot.png" \
    --frames 300 >"$scratch/out" 2>"$scratch/log"
  rss=$(awk '/Maximum resident set size/ {printf "%.1f", $NF / 1024}' "$scratch/log")
  echo "memory $1 offscreen level 8$2: peak resident ${rss} MiB; $(grep '^our memory' "$scratch/out")"
}
measure 540x960 ", first run (no caches yet)"
# The driver writes its cache from a thread of its own and a run may end before all is written:
# one more run completes it.
measure 540x960 ", second run" >/dev/null
for size in 540x960 1080x1920; do measure "$size" ""; done
