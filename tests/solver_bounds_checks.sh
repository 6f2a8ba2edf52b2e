#!/usr/bin/env bash
# The solver's bounds, as a user meets them: on a made-up level far too large to search (a
# 12 x 12 floor with towers six high and four stones), each bound ends the search, the line that
# says so comes when the bound is hit, the level fails, at most the pool's processes live at
# once, and none is left behind. --seconds is the wall time of the whole command, all levels
# together. --verdict stops at the shortest solution.
#   bash tests/solver_bounds_checks.sh SANSHI_HEADLESS CONTENT_DIR SCRATCH_DIR
set -uo pipefail
headless=$1 shipped=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch/content/levels"
content=$scratch/content
cp "$shipped/config.json" "$content/"
for sub in font sounds pictures; do [ -e "$shipped/$sub" ] && ln -s "$(cd "$shipped/$sub" && pwd)" "$content/$sub"; done
pieces=""
piece() { pieces+="${pieces:+, }{ \"kind\": \"$1\", \"cell\": [$2, $3, $4] }"; }
for x in $(seq -6 5); do for z in $(seq -6 5); do piece ground "$x" 0 "$z"; done; done
for x in -4 4; do for z in -4 4; do for y in 1 2 3 4 5; do piece ground "$x" "$y" "$z"; done; done; done
for x in -2 2; do for z in -2 2; do piece stone "$x" 1 "$z"; done; done
piece coin 4 6 4
piece gate -4 6 -4
level="{ \"format\": 1, \"title\": \"大\", \"player\": [0, 1, 0], \"camera\": { \"pivot\": [0, 0, 0], \"size\": 30 }, \"pieces\": [ $pieces ] }"
echo "$level" >"$content/levels/01.json"
echo "$level" >"$content/levels/02.json"
passes=0 failures=0
pool=64
# The search, the start's process, the state expanding and the child playing an action, and one
# that is ending, besides the waiting states.
most_allowed=$((pool + 5))

check() {  # check WHAT CONDITION...
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
    passes=$((passes + 1))
  else
    echo "FAILED: $what"
    failures=$((failures + 1))
  fi
}

# The processes under $1, itself included, one pid a line.
descendants() {
  local stat pid rest ppid
  declare -A parent=()
  for stat in /proc/[0-9]*/stat; do
    { read -r rest <"$stat"; } 2>/dev/null || continue
    pid=${rest%% *}
    rest=${rest##*) }
    ppid=${rest#* }
    parent[$pid]=${ppid%% *}
  done
  for pid in "${!parent[@]}"; do
    local p=$pid
    while [[ -n "${parent[$p]:-}" && "$p" != "$1" && "$p" -gt 1 ]]; do p=${parent[$p]}; done
    [[ "$p" == "$1" ]] && echo "$pid"
  done
}

# run NAME ARGS...: runs the solver on the large levels, watching its processes; sets status,
# took (seconds), most (processes at once), seen (every pid met), out (the output file).
run() {
  local name=$1
  shift
  out=$scratch/$name.out
  local began=$EPOCHREALTIME
  "$headless" solve --content "$content" "$@" >"$out" 2>&1 &
  local pid=$! n
  most=0 seen=""
  while kill -0 "$pid" 2>/dev/null; do
    local now
    now=$(descendants "$pid")
    n=$(grep -c . <<<"$now")
    ((n > most)) && most=$n
    seen+=" $now"
    sleep 0.1
  done
  wait "$pid"
  status=$?
  took=$(awk -v a="$began" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
  echo "$name: exit $status after $took s, at most $most processes; output:"
  sed 's/^/    /' "$out"
}

none_left() {
  local pid
  for pid in $seen; do [[ -d /proc/$pid ]] && grep -q '^State:' "/proc/$pid/status" 2>/dev/null && return 1; done
  return 0
}

# The wall time, shared: level 1 spends it, level 2 gets what is left, which is nothing.
run time --seconds 4
check "the time bound fails both levels" [ "$status" -eq 1 ]
check "the time bound is told for level 1" grep -Eq '^level  1: search stopped at its time bound, after ([4-9]|[1-9][0-9])\.[0-9] s$' "$out"
check "level 2 gets what is left of the time" grep -q '^level  2: search stopped at its time bound, after 0\.[0-9] s$' "$out"
check "each level's line names the bound" [ "$(grep -c 'FAILED: unsolved.* -- no solution within the bounds (search stopped at its time bound' "$out")" -eq 2 ]
check "the run ends soon after its time" awk -v t="$took" 'BEGIN { exit !(t < 4 + 20) }'
check "at most $most_allowed processes at once (the pool of $pool and the few that work)" [ "$most" -le "$most_allowed" ]
check "no process is left behind" none_left

# The states bound ends the search where it is hit, with the time far from spent. The start's
# first actions alone find more states than the pool holds.
run states --level 1 --max-states 100 --seconds 600
check "the states bound fails the level" [ "$status" -eq 1 ]
check "the states bound is told" grep -q '^level  1: search stopped at its bound of 100 states$' "$out"
check "the search ends at the states bound, long before its time" awk -v t="$took" 'BEGIN { exit !(t < 120) }'
check "at most $most_allowed processes at once (the pool of $pool and the few that work)" [ "$most" -le "$most_allowed" ]
check "the pool fills up (the bound is reached, not merely approached)" [ "$most" -ge "$pool" ]
check "no process is left behind" none_left

# The memory bound: the search's processes hold more than a megabyte at once.
run memory --level 1 --max-memory 1
check "the memory bound fails the level" [ "$status" -eq 1 ]
check "the memory bound is told" grep -Eq '^level  1: search stopped at its memory bound: its processes hold [0-9]+ MB, over 1 MB$' "$out"
check "at most $most_allowed processes at once (the pool of $pool and the few that work)" [ "$most" -le "$most_allowed" ]
check "no process is left behind" none_left

# A shipped level, asked for its verdict only: proven at the shortest solution.
out=$scratch/verdict.out
"$headless" solve --level 2 --verdict >"$out" 2>&1
status=$?
sed 's/^/    /' "$out"
check "a verdict passes a shipped level" [ "$status" -eq 0 ]
check "a verdict stops at the first solution" grep -q '^level  2 ok    : 3 actions .*dead ends not counted (stopped at the first solution)' "$out"

# The states kept inside the one process: the same line as the forked search's, wall times and
# the states played again from the start aside.
figures() { sed -E 's/actions tried, [0-9.]+ s \([0-9.]+ s playing/actions tried, (playing/; s/, [0-9]+ states? played again from the start//' "$1"; }
"$headless" solve --level 2 --forked >"$scratch/forked.out" 2>&1
forked_status=$?
"$headless" solve --level 2 --in-process >"$scratch/inside.out" 2>&1
inside_status=$?
sed 's/^/    /' "$scratch/inside.out"
check "a search in one process passes a shipped level" [ "$inside_status" -eq 0 -a "$forked_status" -eq 0 ]
check "a search in one process tells what the forked one tells" cmp -s <(figures "$scratch/forked.out") <(figures "$scratch/inside.out")

for bad in "--seconds 0" "--seconds -3" "--seconds x" "--max-memory 0" "--max-memory 1.5" "--verdict 3" "--in-process 3"; do
  # shellcheck disable=SC2086
  "$headless" solve $bad >/dev/null 2>&1
  check "solve $bad is a usage error" [ $? -eq 2 ]
done

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
