#!/usr/bin/env bash
# Frame pacing with the limiter on, as a player runs the game: 10 s in level 8, idle and with a
# turn to the right view a moment after it opens, should show the game's 60 frames a second with
# any video driver (the offscreen one reports a synchronised swap and never waits). Each run
# prints its frames a second, the processor time per second of play, the level's entry (the
# frame that loads it and the 9 after it) apart from play, and play's median, 95th and 99th
# percentile and worst frame (work only: the limiter's sleep is not counted).
#   bash tools/measure_pacing.sh        (SANSHI=path/to/sanshi to measure another build)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/measure_common.sh
seconds=10
pace() {  # NAME ARGS...
  local name=$1
  shift
  rm -rf "$scratch/data"
  # SIGTERM reaches the game as a quit request: it ends its loop and prints what it played.
  /usr/bin/time -f '%e %U %S %M' -o "$scratch/time" timeout "$seconds" "$game" --mute $(consent_given "$game") --data-dir "$scratch/data" \
    --level 8 --frame-times "$scratch/times" "$@" >"$scratch/out" 2>"$scratch/log" || true
  read -r wall user sys rss < <(tail -n 1 "$scratch/time")
  local frames
  frames=$(awk '/^played/ {print $2}' "$scratch/out")
  awk -v n="$name" -v f="${frames:-0}" -v w="$wall" -v u="$user" -v s="$sys" -v m="$rss" 'BEGIN {
    printf "pacing %s: %.1f frames a second, %.2f s of processor time per second of play, peak resident %.0f MiB\n",
      n, f / w, (u + s) / w, m / 1024}'
  python3 - "$scratch/times" <<'PY'
import math, sys
rows = [l.split("\t") for l in open(sys.argv[1]) if not l.startswith("#")]
part = lambda p: sorted(float(r[1]) for r in rows if r[2].strip() == p)
rank = lambda xs, p: xs[max(1, min(len(xs), math.ceil(p * len(xs)))) - 1]
entry, play = part("entry"), part("play")
print("  entry: worst %.1f ms; play over %d frames: median %.2f ms, p95 %.2f ms, p99 %.2f ms, worst %.2f ms"
      % (max(entry or [0]), len(play), rank(play, 0.5), rank(play, 0.95), rank(play, 0.99), play[-1]))
PY
}
SDL_VIDEODRIVER=offscreen pace "offscreen driver"
need_x 540x960
pace "x11 window (Xvfb)"
pace "x11 window (Xvfb), turning to the right view" --view right
