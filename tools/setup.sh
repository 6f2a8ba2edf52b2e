#!/usr/bin/env bash
# Installs the Debian 12 packages Sanshi needs to build, test and run, and only those missing.
# Run as root (or with sudo). Nothing is fetched from anywhere but Debian's archive.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build pkg-config git ca-certificates
  # libraries
  libsdl2-dev libgles-dev libegl-dev libopenal-dev libstb-dev nlohmann-json3-dev zlib1g-dev
  # tests and benchmarks (Recast/Detour is the navigation reference)
  libgtest-dev libgmock-dev libbenchmark-dev librecast-dev
  # build-time content: font subset and software GL for screenshots
  python3 python3-fonttools fonts-wqy-microhei libgl1-mesa-dri libegl-mesa0
  # the measuring scripts: a real window on a private X server, pinning to cores (taskset), and
  # the run time of whole commands
  xvfb util-linux time
  # the install check: the Debian package (cpack's shlibdeps), lintian, desktop entry and
  # AppStream checks
  dpkg-dev file binutils desktop-file-utils appstream lintian
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} packages present"
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
