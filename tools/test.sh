#!/usr/bin/env bash
# Installs what is missing, checks the release build installed and packaged
# (tools/check_install.sh), then builds with AddressSanitizer + UndefinedBehaviorSanitizer and
# runs every test (unit, integration, and the replay of every shipped level's solution).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
# The game as it is shipped: the release build that tools/play.sh makes, installed with
# cmake --install and as a Debian package, run with the source and build trees out of reach.
# It builds with every default option (the tests and benchmarks too, which the optimiser sees
# otherwise than the sanitizer build below), and our warnings are errors here.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DSANSHI_WERROR=ON -DSANSHI_BENCH=ON -DSANSHI_TESTS=ON
cmake --build build -j "$(nproc)"
bash tools/check_install.sh build
# The solver proves every shipped level with the release program (the sanitizer build below
# proves the first eight): a solution exists and its par is the shortest solution's length.
build/app/sanshi-headless solve
build=build-asan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSANSHI_SANITIZE=ON -DSANSHI_BENCH=OFF -DSANSHI_NATIVE=ON \
      -DSANSHI_WERROR=ON
cmake --build "$build" -j "$(nproc)"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
# The web build: the site compiled with Emscripten and played as a phone in Debian's chromium,
# and the headless runner as WebAssembly against the native one (installs what it needs).
SANSHI_WEB_HOST=build bash tools/web.sh test
