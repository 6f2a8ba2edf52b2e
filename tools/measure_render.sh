#!/usr/bin/env bash
# Frame times of the renderer at 1080x1920 in a real (Xvfb) window on 2 cores of software GL
# (llvmpipe with 2 threads), limiter off, as a player meets them: each level's entry (the frame
# that loads it and the 9 after it) with the caches kept and on a fresh install (no program or
# shader cache), then play in the oblique view and through a whole turn to the right view with
# the settle after it. The screenshot frame's readback is left out. Several games side by side,
# their runs interleaved; each figure is the median over the runs.
#   bash tools/measure_render.sh [GAME...]   (default: SANSHI, else build-rel/app/sanshi)
#   RUNS=3 LEVELS="8 24 29" SIZE=1080x1920 bash tools/measure_render.sh old/sanshi new/sanshi
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/measure_common.sh
games=("$@")
[ ${#games[@]} -gt 0 ] || games=("$game")
runs=${RUNS:-3}
levels=${LEVELS:-8 24 29}
size=${SIZE:-1080x1920}
need_x "$size"
export LP_NUM_THREADS=2

# timed NAME GAME KEPT_CACHE ARGS...: one run, its frame times in $scratch/times/NAME.RUN.
timed() {
  local name=$1 g=$2 cache=$3
  shift 3
  rm -rf "$scratch/data"
  local env=(XDG_CACHE_HOME="$cache")
  [ "$cache" = fresh ] && { rm -rf "$scratch/fresh"; env=(XDG_CACHE_HOME="$scratch/fresh" MESA_SHADER_CACHE_DISABLE=true); }
  env "${env[@]}" taskset -c 0,1 "$g" --verbose --mute $(consent_given "$g") --data-dir "$scratch/data" --no-limit --size "$size" \
    --screenshot "$scratch/shot.png" --frame-times "$scratch/times/$name.$run" "$@" >"$scratch/out" 2>"$scratch/log" ||
    { echo "run $name failed:" >&2; cat "$scratch/log" >&2; exit 1; }
}

mkdir -p "$scratch/times"
for i in "${!games[@]}"; do
  mkdir -p "$scratch/cache$i"
  # Fills the kept caches (ours and the driver's) once, untimed.
  run=warm timed warm "${games[$i]}" "$scratch/cache$i" --level 8 --frames 30
done
for run in $(seq "$runs"); do
  for level in $levels; do
    for i in "${!games[@]}"; do
      g=${games[$i]}
      timed "$i.$level.oblique" "$g" "$scratch/cache$i" --level "$level" --frames 300
      timed "$i.$level.turn" "$g" "$scratch/cache$i" --level "$level" --view right --frames 220
      timed "$i.$level.fresh" "$g" fresh --level "$level" --frames 60
    done
  done
done

echo "frame times at $size, 2 cores (taskset -c 0,1, LP_NUM_THREADS=2), Xvfb, median of $runs runs; load average $(cut -d' ' -f1-3 /proc/loadavg)"
for i in "${!games[@]}"; do echo "game $i: ${games[$i]}"; done
python3 - "$scratch/times" "${#games[@]}" "$levels" <<'PY'
import glob, math, statistics, sys
folder, ngames, levels = sys.argv[1], int(sys.argv[2]), sys.argv[3].split()

def frames(path, part):
    rows = [l.split("\t") for l in open(path) if not l.startswith("#")]
    return [float(r[1]) for r in rows if r[2].strip() == part]

def rank(xs, p):
    xs = sorted(xs)
    return xs[max(1, min(len(xs), math.ceil(p * len(xs)))) - 1]

def figure(game, level, kind, part, f):
    vals = [f(frames(p, part)) for p in sorted(glob.glob(f"{folder}/{game}.{level}.{kind}.*"))]
    return statistics.median(vals)

cols = ["entry worst", "fresh entry worst", "oblique median/p99/worst", "turn+settle median/p99/worst"]
print("%-6s %-5s " % ("level", "game") + " | ".join(cols))
for level in levels:
    for g in range(ngames):
        ew = figure(g, level, "oblique", "entry", max)
        fw = figure(g, level, "fresh", "entry", max)
        ob = [figure(g, level, "oblique", "play", lambda xs, p=p: rank(xs, p)) for p in (0.5, 0.99, 1.0)]
        tu = [figure(g, level, "turn", "play", lambda xs, p=p: rank(xs, p)) for p in (0.5, 0.99, 1.0)]
        print("%-6s %-5s %8.1f ms | %12.1f ms | %6.2f / %5.2f / %5.2f ms | %6.2f / %5.2f / %5.2f ms"
              % (level, g, ew, fw, *ob, *tu))
PY
grep -m1 'Video driver' "$scratch/log" | sed 's/^\[info\] /render driver: /' || true
