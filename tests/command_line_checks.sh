#!/usr/bin/env bash
# The programs' command lines, as a user types them: help and version, unknown options and
# malformed numbers (usage, exit 2), and a content folder that is missing or has no levels
# (one line naming the folder, exit 1).
#   bash tests/command_line_checks.sh SANSHI SANSHI_HEADLESS SCRATCH_DIR
set -uo pipefail
sanshi=$1 headless=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch/no-levels/font"
touch "$scratch/no-levels/config.json" "$scratch/no-levels/font/sanshi.ttf"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
passes=0 failures=0

# expect CODE PATTERN PROGRAM ARGS...: exits with CODE and prints a line matching PATTERN.
expect() {
  local code=$1 pattern=$2
  shift 2
  local out got
  out=$("$@" 2>&1)
  got=$?
  if [ "$got" -ne "$code" ] || ! grep -Eq -- "$pattern" <<<"$out"; then
    echo "FAILED: $(basename "$1") ${*:2}: exit $got (wanted $code), output:"
    sed 's/^/    /' <<<"$out" | head -5
    failures=$((failures + 1))
  else
    echo "ok: $(basename "$1") ${*:2} -> $got"
    passes=$((passes + 1))
  fi
}

expect 0 '^usage: sanshi \[OPTION\]' "$sanshi" --help
expect 0 '^sanshi [0-9]+\.[0-9]+\.[0-9]+$' "$sanshi" --version
expect 2 '^usage: sanshi' "$sanshi" --no-such-option
expect 2 '^usage: sanshi' "$sanshi" --level three
expect 2 '^usage: sanshi' "$sanshi" --view left
for size in 0x960 540 540x 540x960x2 -5x10 20000x10 x; do
  expect 2 '^usage: sanshi' "$sanshi" --size "$size"
done
expect 0 '^usage: sanshi-headless COMMAND' "$headless" --help
expect 0 '^usage: sanshi-headless COMMAND' "$headless" verify --help
expect 0 '^sanshi-headless [0-9]+\.[0-9]+\.[0-9]+$' "$headless" --version
expect 2 '^usage: sanshi-headless' "$headless"
expect 2 '^usage: sanshi-headless' "$headless" play
expect 2 '^usage: sanshi-headless' "$headless" verify --seed 3
expect 2 '^usage: sanshi-headless' "$headless" run --frames ten
expect 2 '^usage: sanshi-headless' "$headless" run --data-on-disk
expect 1 "^sanshi-headless: content folder $scratch/missing does not exist$" \
  "$headless" verify --content "$scratch/missing"
expect 1 "^sanshi-headless: content folder $scratch/no-levels is damaged: missing levels/01.json \(no level files\)$" \
  "$headless" verify --content "$scratch/no-levels"
SANSHI_CONTENT=$scratch/no-levels expect 1 "content folder $scratch/no-levels is damaged" "$headless" run --scene 2
expect 1 "^sanshi-headless: there is no scene 99 " "$headless" run --scene 99
expect 1 "^sanshi-headless: content folder .* has no level 99 " "$headless" verify --level 99
# Only what asks for action reaches the terminal: a start, a level opened straight away and the
# game itself print nothing on stderr (the shipped configuration is valid as shipped); --verbose
# brings the information lines, the data folder and the progress first.
quiet() {
  local what=$1 errs
  shift
  errs=$(env -u DISPLAY "$@" 2>&1 >/dev/null)
  if [ -n "$errs" ]; then
    echo "FAILED: $what printed on stderr:"
    sed 's/^/    /' <<<"$errs" | head -5
    failures=$((failures + 1))
  else
    echo "ok: $what is quiet"
    passes=$((passes + 1))
  fi
}
for scene in 0 1 2; do
  quiet "sanshi-headless run --scene $scene" "$headless" run --scene $scene --frames 30 --data-dir "$scratch/quiet"
done
ASAN_OPTIONS=detect_leaks=0 quiet "sanshi --level 1" "$sanshi" --mute --consent-given --data-dir "$scratch/quiet" --level 1 \
  --screenshot "$scratch/quiet.png" --frames 5
expect 0 "^\[info\] $scratch/loud/data$" "$headless" run --scene 0 --frames 5 --data-dir "$scratch/loud" --verbose
expect 0 '^\[info\] [0-9]+$' "$headless" --verbose run --scene 0 --frames 5 --data-dir "$scratch/loud"
ASAN_OPTIONS=detect_leaks=0 expect 0 "^\[info\] $scratch/loud/data$" "$sanshi" --verbose --mute --data-dir "$scratch/loud" \
  --screenshot "$scratch/loud.png" --frames 2
expect 2 '^usage: sanshi-headless' "$headless" --verbose

# A check run leaves nothing of its levels' data folders behind, held in memory or on disk.
mkdir -p "$scratch/tmp"
for where in "" --data-on-disk; do
  TMPDIR="$scratch/tmp" expect 0 '^1 passed, 0 failed$' "$headless" verify --level 2 $where
  [ -z "$(ls -A "$scratch/tmp")" ] && { echo "ok: verify $where leaves no data folder"; passes=$((passes + 1)); } ||
    { echo "FAILED: verify $where left $(ls -A "$scratch/tmp")"; failures=$((failures + 1)); }
done
# The game itself still opens, on level select, with the reason in its log.
ASAN_OPTIONS=detect_leaks=0 expect 0 "content folder $scratch/no-levels is damaged: .*; opening level select" \
  "$sanshi" --content "$scratch/no-levels" --mute --data-dir "$scratch/data" --screenshot "$scratch/shot.png" --frames 5

# A timed run names its video driver and ends on the frame times; the picture has the size asked for.
ASAN_OPTIONS=detect_leaks=0 expect 0 '^\[info\] Video driver: offscreen, GL: ' \
  "$sanshi" --verbose --demo --mute --no-limit --size 200x300 --screenshot "$scratch/small.png" --frames 4
ms='[0-9]+\.[0-9]+ ms'
ASAN_OPTIONS=detect_leaks=0 "$sanshi" --demo --mute --no-limit --size 200x300 --screenshot "$scratch/small.png" \
  --frames 4 --frame-times "$scratch/times.tsv" >"$scratch/timed.out" 2>/dev/null &&
  tail -n 1 "$scratch/timed.out" | grep -Eq "^frame time after the first, the screenshot apart, over 3 frames: median $ms, 95th percentile $ms, 99th percentile $ms, worst $ms, mean $ms$" &&
  grep -Eq "^screenshot: $ms to read the last frame back and write it$" "$scratch/timed.out" &&
  file "$scratch/small.png" | grep -q '200 x 300' && { echo "ok: timed run at 200x300"; passes=$((passes + 1)); } ||
  { echo "FAILED: timed run at 200x300"; failures=$((failures + 1)); }
# The frame-times file holds one line for each of the 4 frames, numbered from 0, after its heading.
[ "$(grep -Ec '^[0-3]'$'\t''[0-9]+\.[0-9]{3}'$'\t''play$' "$scratch/times.tsv" 2>/dev/null)" = 4 ] &&
  [ "$(wc -l <"$scratch/times.tsv")" = 5 ] && { echo "ok: frame times written"; passes=$((passes + 1)); } ||
  { echo "FAILED: frame times written"; failures=$((failures + 1)); }
# A frame-times file that cannot be written fails the run.
ASAN_OPTIONS=detect_leaks=0 "$sanshi" --demo --mute --no-limit --size 200x300 --screenshot "$scratch/small.png" \
  --frames 2 --frame-times "$scratch/no-such-folder/times.tsv" >/dev/null 2>&1 &&
  { echo "FAILED: unwritable frame times"; failures=$((failures + 1)); } ||
  { echo "ok: unwritable frame times"; passes=$((passes + 1)); }

rm -rf "$scratch"
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
