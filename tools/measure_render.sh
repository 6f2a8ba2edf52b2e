#!/usr/bin/env bash
# Frame time of the renderer at 1080x1920 in a real (Xvfb) window on 2 cores of software GL,
# limiter off: level 8 in the oblique view, and through a turn to the right view.
#   bash tools/measure_render.sh        (SANSHI=path/to/sanshi to measure another build)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/measure_common.sh
need_x 1080x1920
render() {  # NAME ARGS...
  local name=$1
  shift
  taskset -c 0,1 "$game" --version >/dev/null
  rm -rf "$scratch/data"
  taskset -c 0,1 "$game" --verbose --mute --consent-given --data-dir "$scratch/data" --no-limit --size 1080x1920 --screenshot "$scratch/shot.png" \
    "$@" >"$scratch/out" 2>"$scratch/log"
  local line
  line=$(grep '^frame time in level' "$scratch/out")
  echo "render $name, 1080x1920, 2 cores: ${line#frame time in level 8 } ($(awk '{for (i = 1; i <= NF; ++i) if ($i == "mean") printf "%.0f fps", 1000 / $(i + 1)}' <<<"$line"))"
}
render "level 8 oblique view" --level 8 --frames 300
render "level 8 turning to the right view" --level 8 --view right --frames 90
grep -m1 'Video driver' "$scratch/log" | sed 's/^\[info\] /render driver: /'
