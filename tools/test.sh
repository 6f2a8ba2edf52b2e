#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer + UndefinedBehaviorSanitizer, and runs
# every test (unit, integration, and the replay of every shipped level's solution).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
build=build-asan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSANSHI_SANITIZE=ON -DSANSHI_BENCH=OFF -DSANSHI_NATIVE=ON
cmake --build "$build" -j "$(nproc)"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
