#!/usr/bin/env bash
# The web build.
#   bash tools/web.sh          install what is missing, build the site, serve it on 127.0.0.1
#   bash tools/web.sh build    only build the site into build-web/site/ (SANSHI_WEB_BUILD=DIR
#                              puts the builds and the site into DIR instead of build-web/)
#   bash tools/web.sh test     build, then run the browser tests and the headless runner as
#                              WebAssembly under node; ends with "N passed, N failed"
#   bash tools/web.sh measure  build, then print the site's sizes (tools/web_size.sh), the load
#                              time to the first interactive frame and the frame rate of a view turn
# PORT sets the port served on (default 8080).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=${SANSHI_WEB_BUILD:-$root/build-web}  # where the builds and the site go
jobs=${JOBS:-$(( $(nproc) < 4 ? $(nproc) : 4 ))}
export NODE_PATH=/usr/share/nodejs  # the toolchain's own node modules

install_missing() {
  local missing=()
  command -v emcc >/dev/null || missing+=(emscripten)
  command -v chromium >/dev/null || missing+=(chromium)
  command -v node >/dev/null || missing+=(nodejs)
  command -v npm >/dev/null || missing+=(npm)
  [ -d /usr/include/nlohmann ] || missing+=(nlohmann-json3-dev)
  [ -d /usr/include/stb ] || missing+=(libstb-dev)
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing ${missing[*]}"
    if [ "$(id -u)" -eq 0 ]; then apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
    else sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"; fi
  fi
  # The content folder is made by host tools (sound synthesis, the font subset).
  bash tools/setup.sh >/dev/null
}

# Build-time tools run on the host; the site packs the content folder they make. SANSHI_WEB_HOST
# names a native build tree to take it from (tools/test.sh passes its release build).
host=${SANSHI_WEB_HOST:-$out/host}

build() {
  # The host build is native: the game itself draws the web app's icons.
  if [ -z "${SANSHI_WEB_HOST:-}" ] || [ ! -f "$host/CMakeCache.txt" ]; then
    cmake -S . -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSANSHI_NATIVE=ON -DSANSHI_TESTS=OFF \
          -DSANSHI_BENCH=OFF >/dev/null
  fi
  cmake --build "$host" -j "$jobs" --target sanshi_content_folder sanshi-headless sanshi_web_icons
  emcmake cmake -S . -B "$out/wasm" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
          -DSANSHI_HOST_CONTENT="$(realpath "$host")/content" >/dev/null
  cmake --build "$out/wasm" -j "$jobs" --target sanshi-web sanshi-headless
  # Hashed names, the manifest, the service worker, a .br and a .gz beside each file.
  node tools/web/make_site.mjs --app "$out/wasm/app" --content "$host/content" --icons "$host/app/web-icons" \
       --out "$out/site"
}

# The browser tests' node: Debian 12's own (18.20.4) is enough for the playwright-core the lock
# file pins; an older one is named with what is needed, in one line.
check_node() {
  local version major
  version=$(node --version 2>/dev/null) || { echo "web.sh: node does not run: install Debian's nodejs" >&2; exit 1; }
  major=${version#v}
  major=${major%%.*}
  if [ "$major" -lt 18 ] 2>/dev/null; then
    echo "web.sh: the browser tests need Node.js 18 or newer (Debian 12's nodejs); $(command -v node) is $version" >&2
    exit 1
  fi
}

npm_install() {
  check_node
  # playwright-core as pinned by the lock file; it downloads no browser (the tests use Debian's).
  # Quiet when it works; npm's own account of a failure is shown in full.
  local log
  log=$(mktemp)
  if ! (cd tools/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund) >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "web.sh: npm ci in tools/web failed (above)" >&2
    exit 1
  fi
  rm -f "$log"
}

case "${1:-serve}" in
  serve)
    install_missing
    build
    node tools/web/serve.mjs "$out/site" "${PORT:-8080}"
    ;;
  build)
    install_missing
    build
    ;;
  test)
    install_missing
    build
    npm_install
    node tools/web/run_tests.mjs --site "$out/site" --wasm-headless "$out/wasm/app/sanshi-headless.js" \
         --native-headless "$host/app/sanshi-headless" --content "$host/content" \
         --app "$out/wasm/app" --icons "$host/app/web-icons"
    ;;
  measure)
    install_missing
    build
    npm_install
    bash tools/web_size.sh "$out/site"
    node tools/web/measure.mjs "$out/site" "${RUNS:-3}"
    ;;
  *)
    echo "usage: bash tools/web.sh [build|test|measure]" >&2
    exit 2
    ;;
esac
