#!/usr/bin/env bash
# Fuzzes the font loader and atlas with libFuzzer under AddressSanitizer and UBSan, starting
# from the built font: any crash, read past the file or hang (over 5 s an input) stops it with
# the input saved in build-fuzz/font-fuzz/.
#   tools/fuzz_font.sh [SECONDS] [JOBS]      (defaults: 300 seconds, 4 jobs)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300} jobs=${2:-4}
CXX=clang++ CC=clang cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSANSHI_FUZZ=ON -DSANSHI_SANITIZE=ON \
  -DSANSHI_NATIVE=OFF -DSANSHI_TESTS=OFF -DSANSHI_BENCH=OFF >/dev/null
cmake --build build-fuzz --target sanshi_font_fuzz sanshi_font -j "$jobs" >/dev/null
out=build-fuzz/font-fuzz
mkdir -p "$out/corpus"
cp build-fuzz/content/font/sanshi.ttf "$out/corpus/"
cd "$out"
../sanshi_font_fuzz -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=200000 \
  -jobs="$jobs" -workers="$jobs" corpus
