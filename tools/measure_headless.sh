#!/usr/bin/env bash
# How fast the game runs without a window: the replays of every shipped level against the clock
# (game seconds per wall second), then the frame, view-turn and navigation benchmarks.
#   tools/measure_headless.sh [BUILD_DIR] [CORE]
# BUILD_DIR is a Release build configured with -DSANSHI_BENCH=ON (default build-rel); CORE is
# the processor the runs are pinned to (default 1). The replays' data folders are held in memory
# by the runner itself (its default; --data-on-disk would put them under $TMPDIR).
set -euo pipefail
build=${1:-build-rel}
core=${2:-1}
runs=${RUNS:-9}
headless="$build/app/sanshi-headless"
bench="$build/bench/sanshi_bench"
[ -x "$headless" ] || { echo "measure_headless: no $headless (build $build first)" >&2; exit 1; }
content="$build/content"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# Game seconds of one verify run, from its own report.
play=$(taskset -c "$core" "$headless" verify --content "$content" |
       sed -n 's/.*(\([0-9.]*\) s of play).*/\1/p' | awk '{s += $1} END {printf "%.1f", s}')
walls=()
for _ in $(seq "$runs"); do
  # The shell's own clock: a `date` run on either side would add its own start to the time.
  start=$EPOCHREALTIME
  taskset -c "$core" "$headless" verify --content "$content" >/dev/null
  end=$EPOCHREALTIME
  walls+=("$(echo "$end - $start" | bc -l)")
done
median=$(printf '%s\n' "${walls[@]}" | sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}')
printf 'verify: %s s of play in %.4f s (median of %d, data in memory, core %s): %.0fx real time\n' \
  "$play" "$median" "$runs" "$core" "$(echo "$play / $median" | bc -l)"

if [ -x "$bench" ]; then
  taskset -c "$core" "$bench" --benchmark_filter='BM_PlayFrame|BM_ViewChangeAndReturn|BM_ProjectionStep|BM_Nav' \
    --benchmark_repetitions="${REPS:-10}" --benchmark_report_aggregates_only=true 2>/dev/null | grep -E '_median|^Run'
fi
