#!/usr/bin/env bash
# The shader programs kept between runs and the screenshot written as it is read: a first run
# builds every program from source and keeps it in the cache folder, a second takes them all
# back and draws the same picture byte for byte, and damaged or cut-short files (or a FIFO in a
# file's place) are built again, replaced, and still give that picture. Every screenshot is a
# well-formed PNG of the size asked.
#   bash tests/program_cache_checks.sh SANSHI SCRATCH_DIR
set -uo pipefail
sanshi=$1 scratch=$2
rm -rf "$scratch" && mkdir -p "$scratch"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_CACHE_HOME="$scratch/cache"
# The software GL driver's own allocations cannot be named by the leak checker (see the
# screenshot test beside this one).
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
programs="$scratch/cache/sanshi/programs"
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# shoot NAME: a screenshot of the demo diorama at 200x300; its log in NAME.log.
shoot() {
  timeout 60 "$sanshi" --verbose --demo --mute --data-dir "$scratch/data" --size 200x300 --screenshot "$scratch/$1.png" --frames 3 \
    >"$scratch/$1.out" 2>"$scratch/$1.log" || fail "$1: the game exited with $?"
}
# expect_origin NAME KEPT BUILT: the log says how many programs came from the folder (taken at
# start, or left for their first use) and how many were built from source.
expect_origin() {
  local line kept built later
  line=$(grep -o "Shader programs: .*" "$scratch/$1.log")
  read -r kept built later < <(sed -En "s|^Shader programs: ([0-9]+) kept in $programs, ([0-9]+) built from source, ([0-9]+) left for its first use$|\1 \2 \3|p" <<<"$line")
  if [ -z "${kept:-}" ] || [ $((kept + later)) -ne "$2" ] || [ "$built" -ne "$3" ]; then
    fail "$1: wanted $2 programs kept and $3 built, the log says: $line"
  fi
}
# expect_png NAME: chunks with correct checksums, 200x300 RGB, and rows that inflate to exactly the picture.
expect_png() {
  python3 - "$scratch/$1.png" <<'PY' || fail "$1: not a well-formed 200x300 PNG"
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n'
pos, chunks = 8, []
while pos < len(data):
    n, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    assert struct.unpack('>I', data[pos + 8 + n:pos + 12 + n])[0] == zlib.crc32(kind + body)
    chunks.append((kind, body))
    pos += 12 + n
assert chunks[0][0] == b'IHDR' and chunks[-1][0] == b'IEND'
width, height, depth, color = struct.unpack('>IIBB', chunks[0][1][:10])
assert (width, height, depth, color) == (200, 300, 8, 2)
rows = zlib.decompress(b''.join(body for kind, body in chunks if kind == b'IDAT'))
assert len(rows) == height * (1 + 3 * width)
assert all(rows[y * (1 + 3 * width)] <= 4 for y in range(height))
PY
}

shoot first
expect_origin first 0 7
expect_png first
[ "$(ls "$programs" | wc -l)" -eq 7 ] || fail "first: wanted 7 files in $programs, found: $(ls "$programs")"

shoot second
expect_origin second 7 0
expect_png second
cmp -s "$scratch/first.png" "$scratch/second.png" || fail "second: the picture differs from the first run's"

# Damaged files: one overwritten with other bytes, one cut short, one emptied.
files=("$programs"/*)
head -c 4000 /dev/urandom >"${files[0]}"
head -c 100 "${files[1]}" >"$scratch/short" && mv "$scratch/short" "${files[1]}"
: >"${files[2]}"
shoot damaged
expect_origin damaged 4 3
cmp -s "$scratch/first.png" "$scratch/damaged.png" || fail "damaged: the picture differs from the first run's"
shoot repaired
expect_origin repaired 7 0
cmp -s "$scratch/first.png" "$scratch/repaired.png" || fail "repaired: the picture differs from the first run's"

# A FIFO in a program's place is no program: it is built again and kept over the FIFO, and
# nothing waits on it.
rm "${files[3]}" && mkfifo "${files[3]}"
shoot fifo
expect_origin fifo 6 1
cmp -s "$scratch/first.png" "$scratch/fifo.png" || fail "fifo: the picture differs from the first run's"
[ -f "${files[3]}" ] || fail "fifo: the FIFO was not replaced by the program"

# A screenshot that cannot be written says so, fails, and leaves no file.
"$sanshi" --demo --mute --data-dir "$scratch/data" --screenshot "$scratch/no/such/folder/x.png" --frames 2 \
  >/dev/null 2>"$scratch/unwritable.log" && fail "unwritable: the game exited with 0"
grep -q 'Screenshot could not be written' "$scratch/unwritable.log" || fail "unwritable: no message in the log"

[ "$failures" -eq 0 ] && echo "program cache and screenshots: all checks passed"
exit $((failures > 0))
