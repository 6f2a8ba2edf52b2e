#!/usr/bin/env bash
# Where start-up goes, up to the first frame shown (window, GL, font, sounds, first scene, first
# frame), in a real (Xvfb) window, muted and with sound (OpenAL Soft's null output stands in for
# a sound card, so the sounds are made as for one): the median of 5 runs of each figure, the two
# kinds of run interleaved. Several games side by side when given.
#   bash tools/measure_startup.sh [GAME...]   (default: SANSHI, else build-rel/app/sanshi)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/measure_common.sh
games=("$@")
[ ${#games[@]} -gt 0 ] || games=("$game")
need_x 540x960
runs=${RUNS:-5}
for _ in $(seq "$runs"); do
  for i in "${!games[@]}"; do
    for sound in muted sound; do
      rm -rf "$scratch/data"
      if [ "$sound" = muted ]; then
        "${games[$i]}" --mute --data-dir "$scratch/data" --screenshot "$scratch/shot.png" --frames 1 >"$scratch/out" 2>/dev/null
      else
        # A sound "device" that is always there: OpenAL Soft's null output.
        env -u SDL_AUDIODRIVER ALSOFT_DRIVERS=null PULSE_SERVER=none "${games[$i]}" --data-dir "$scratch/data" \
          --screenshot "$scratch/shot.png" --frames 1 >"$scratch/out" 2>/dev/null
      fi
      grep '^start-up' "$scratch/out" >>"$scratch/lines.$i.$sound"
    done
  done
done
echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"
# The median of each number across the runs, in the line's own words.
for i in "${!games[@]}"; do
  for sound in muted sound; do
    python3 - "$scratch/lines.$i.$sound" "${games[$i]}, $sound" <<'PY'
import re, statistics, sys
lines = [l for l in open(sys.argv[1]).read().split("\n") if l]
nums = [list(map(float, re.findall(r"(\d+) ms", l))) for l in lines]
med = [statistics.median(col) for col in zip(*nums)]
it = iter(med)
print("%s: " % sys.argv[2] + re.sub(r"\d+ ms", lambda m: "%.0f ms" % next(it), lines[0]) + " (median of %d runs)" % len(lines))
PY
  done
done
