#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Extra arguments go to the game
# (for example --touch, --level 3, --data-dir DIR, --screenshot shot.png --frames 60; on a fresh
# data folder --level shows the privacy policy first, and --consent-given skips it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DSANSHI_BENCH=OFF -DSANSHI_TESTS=OFF
cmake --build build -j "$(nproc)"
exec ./build/app/sanshi "$@"
