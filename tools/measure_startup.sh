#!/usr/bin/env bash
# Where start-up goes, up to the first frame shown (window, GL, font, sounds, first scene, first
# frame), in a real (Xvfb) window: the median of 5 runs of each figure.
#   bash tools/measure_startup.sh       (SANSHI=path/to/sanshi to measure another build)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/measure_common.sh
need_x 540x960
for _ in 1 2 3 4 5; do
  run_game --screenshot "$scratch/shot.png" --frames 1
  grep '^start-up' "$scratch/out" >>"$scratch/lines"
done
# The median of each number across the runs, in the line's own words.
python3 - "$scratch/lines" <<'PY'
import re, statistics, sys
lines = open(sys.argv[1]).read().split("\n")
lines = [l for l in lines if l]
nums = [list(map(float, re.findall(r"(\d+) ms", l))) for l in lines]
med = [statistics.median(col) for col in zip(*nums)]
it = iter(med)
print(re.sub(r"\d+ ms", lambda m: "%.0f ms" % next(it), lines[0]) + " (median of %d runs)" % len(lines))
PY
