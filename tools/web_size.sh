#!/usr/bin/env bash
# The web build's download: every file of the site, raw and gzipped (gzip -9, as a server
# would send it), and the total. The goal for the whole first download is 1 MB gzipped.
#   bash tools/web_size.sh [SITE_DIR]      (default build-web/site, made by tools/web.sh build)
set -euo pipefail
cd "$(dirname "$0")/.."
site=${1:-build-web/site}
[ -d "$site" ] || { echo "no site in $site: run bash tools/web.sh build" >&2; exit 1; }
printf '%-16s %12s %12s\n' file raw gzipped
raw_total=0 gz_total=0
for f in "$site"/*; do
  raw=$(stat -c %s "$f")
  gz=$(gzip -9 -c "$f" | wc -c)
  raw_total=$((raw_total + raw)) gz_total=$((gz_total + gz))
  printf '%-16s %12d %12d\n' "$(basename "$f")" "$raw" "$gz"
done
printf '%-16s %12d %12d\n' total "$raw_total" "$gz_total"
awk -v g="$gz_total" 'BEGIN { printf "first download: %.2f MB gzipped (goal 1 MB)\n", g / 1e6 }'
