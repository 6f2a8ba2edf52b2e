#!/usr/bin/env bash
# The programs over a content folder and a data folder someone has tampered with: a FIFO where
# a file belongs, a damaged font, a gap in the levels, a level file after a NUL. Nothing hangs
# (each run has 60 s), nothing crashes; each fault is named in one line, the game goes on where
# it can, and verify fails where it cannot check a level.
#   bash tests/hostile_content_checks.sh SANSHI_HEADLESS CONTENT_DIR SCRATCH_DIR [SANSHI]
# With the windowed game given, it also draws level select with the damaged font.
set -uo pipefail
headless=$1 content=$2 scratch=$3 sanshi=${4:-}
rm -rf "$scratch" && mkdir -p "$scratch"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
passes=0 failures=0

# A content folder of links to the real one's files, for levels FIRST to LAST.
copy() {
  local dir=$1 first=${2:-1} last=${3:-2}
  mkdir -p "$dir/levels" "$dir/font"
  ln -s "$content/config.json" "$dir/config.json"
  ln -s "$content/pictures" "$dir/pictures"
  ln -s "$content/font/sanshi.ttf" "$dir/font/sanshi.ttf"
  for n in $(seq -f %02g "$first" "$last"); do
    ln -s "$content/levels/$n.json" "$dir/levels/$n.json"
    ln -s "$content/levels/$n.solution.json" "$dir/levels/$n.solution.json"
  done
}

# expect CODE PATTERN PROGRAM ARGS...: ends within 60 s with CODE and prints a line matching PATTERN.
expect() {
  local code=$1 pattern=$2
  shift 2
  local out got
  out=$(timeout 60 "$@" 2>&1)
  got=$?
  if [ "$got" -ne "$code" ] || ! grep -Eq -- "$pattern" <<<"$out"; then
    echo "FAILED: $(basename "$1") ${*:2}: exit $got (wanted $code), output:"
    sed 's/^/    /' <<<"$out" | head -8
    failures=$((failures + 1))
  else
    echo "ok: $(basename "$1") ${*:2} -> $got"
    passes=$((passes + 1))
  fi
}

# A font whose every glyph location points past the end of the file.
copy "$scratch/bad-font"
rm "$scratch/bad-font/font/sanshi.ttf"
python3 - "$content/font/sanshi.ttf" "$scratch/bad-font/font/sanshi.ttf" <<'PY'
import struct, sys
b = bytearray(open(sys.argv[1], "rb").read())
tables = {bytes(b[12 + 16 * i:16 + 16 * i]): struct.unpack(">II", b[20 + 16 * i:28 + 16 * i])
          for i in range(struct.unpack(">H", b[4:6])[0])}
loca, length = tables[b"loca"]
long_offsets = struct.unpack(">H", b[tables[b"head"][0] + 50:tables[b"head"][0] + 52])[0]
size = 4 if long_offsets else 2
for at in range(loca + size, loca + length - size + 1, size):
    b[at:at + size] = b"\x7f\xff\xff\xf0" if long_offsets else b"\xff\xf0"
open(sys.argv[2], "wb").write(b)
PY
expect 0 'Font ".*" is not a TrueType font that can be used \(glyph [0-9]+ lies outside the glyph table\); texts will not be drawn' \
  "$headless" run --scene 1 --frames 30 --content "$scratch/bad-font" --data-dir "$scratch/data-font"
expect 0 '^2 passed, 0 failed$' "$headless" verify --content "$scratch/bad-font"
if [ -n "$sanshi" ]; then
  ASAN_OPTIONS=detect_leaks=0 expect 0 'Font ".*" is not a TrueType font that can be used' \
    "$sanshi" --content "$scratch/bad-font" --level 0 --consent-given --mute --data-dir "$scratch/data-font" \
    --screenshot "$scratch/bad-font.png" --frames 5
fi

# A FIFO as the font: the folder is named as damaged, and nothing waits on the FIFO.
copy "$scratch/fifo-font"
rm "$scratch/fifo-font/font/sanshi.ttf" && mkfifo "$scratch/fifo-font/font/sanshi.ttf"
expect 1 "content folder $scratch/fifo-font is damaged: missing font/sanshi.ttf" \
  "$headless" verify --content "$scratch/fifo-font"

# A FIFO as the progress file: the start goes on, without saving over it.
mkdir -p "$scratch/data-fifo/data" && mkfifo "$scratch/data-fifo/data/data.da"
expect 0 'Progress file ".*data.da" cannot be read' "$headless" run --frames 30 --data-dir "$scratch/data-fifo"

# A gap in the levels, and a FIFO as a level file: the levels before are checked, the run fails.
copy "$scratch/gap" 1 2 && ln -s "$content/levels/04.json" "$scratch/gap/levels/04.json"
expect 1 "^level file $scratch/gap/levels/03.json is missing, though levels/04.json follows it; levels 1 to 2 are played$" \
  "$headless" verify --content "$scratch/gap"
expect 1 '^2 passed, 1 failed$' "$headless" verify --content "$scratch/gap"
copy "$scratch/fifo-level" 1 1 && mkfifo "$scratch/fifo-level/levels/02.json"
expect 1 "^level file $scratch/fifo-level/levels/02.json is not a regular file; levels 1 to 1 are played$" \
  "$headless" verify --content "$scratch/fifo-level"
expect 1 '^1 passed, 1 failed$' "$headless" solve --level 1 --content "$scratch/fifo-level"

# A FIFO as a solution file, and a level that goes on after a NUL byte: each level fails with
# the reader's own line.
copy "$scratch/fifo-solution" 1 2
rm "$scratch/fifo-solution/levels/01.solution.json" && mkfifo "$scratch/fifo-solution/levels/01.solution.json"
expect 1 "^level  1 FAILED: $scratch/fifo-solution/levels/01.solution.json: is not a regular file" \
  "$headless" verify --content "$scratch/fifo-solution"
copy "$scratch/nul-level" 1 2
rm "$scratch/nul-level/levels/02.json"
{ cat "$content/levels/02.json"; printf '\0{"pieces": []}'; } >"$scratch/nul-level/levels/02.json"
expect 1 "^level  2 FAILED: $scratch/nul-level/levels/02.json: \(file\): holds a NUL byte at byte [0-9]+; a level file is text" \
  "$headless" verify --content "$scratch/nul-level"

rm -rf "$scratch"
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
