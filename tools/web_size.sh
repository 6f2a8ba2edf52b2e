#!/usr/bin/env bash
# The web build's download: every file of the site raw, gzipped (gzip -9) and in brotli (quality
# 11), as a server sends them, grouped into the first download (what a first visit fetches before
# the game can be played: the page, the code, the packed content, the service worker and the
# manifest, as the site's build.json lists them) and what comes later (the hint pictures, fetched
# when first needed, and the icons, fetched when the game is installed), with the totals. The goal
# for the first download is 450 KB in brotli. A site without build.json counts every file as first.
#   bash tools/web_size.sh [SITE_DIR]      (default build-web/site, made by tools/web.sh build)
set -euo pipefail
cd "$(dirname "$0")/.."
site=${1:-build-web/site}
[ -d "$site" ] || { echo "no site in $site: run bash tools/web.sh build" >&2; exit 1; }
node - "$site" <<'EOF'
const fs = require("node:fs"), path = require("node:path"), zlib = require("node:zlib");
const site = process.argv[2];
const all = [];
(function walk(dir) {
  for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
    const p = path.join(dir, e.name);
    if (e.isDirectory()) walk(p);
    else if (!/\.(br|gz)$/.test(e.name) && e.name !== "build.json") all.push(path.relative(site, p));
  }
})(site);
all.sort();
const described = fs.existsSync(path.join(site, "build.json"));
const first = new Set(described ? JSON.parse(fs.readFileSync(path.join(site, "build.json"), "utf8")).first : all);
const size = (f) => {
  const raw = fs.readFileSync(path.join(site, f));
  const br = zlib.brotliCompressSync(raw, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
                                                      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: raw.length } });
  // A server sends a packed picture as it is when compressing gains nothing.
  return [raw.length, Math.min(raw.length, zlib.gzipSync(raw, { level: 9 }).length), Math.min(raw.length, br.length)];
};
const row = (name, s) => console.log(name.padEnd(40) + s.map((n) => String(n).padStart(10)).join(""));
const totals = { first: [0, 0, 0], later: [0, 0, 0] };
console.log("file".padEnd(40) + ["raw", "gzip", "brotli"].map((h) => h.padStart(10)).join(""));
for (const group of ["first", "later"]) {
  const files = all.filter((f) => (group === "first") === first.has(f));
  if (!files.length) continue;
  console.log(group === "first" ? "-- first download" : "-- later (hint pictures when first needed, icons on install)");
  // The hint pictures as one row: a file per level would fill the screen.
  const hints = files.filter((f) => f.startsWith("hints/"));
  const rows = files.filter((f) => !f.startsWith("hints/")).map((f) => [f, size(f)]);
  if (hints.length) rows.push([`hints/ (${hints.length} levels)`, hints.map(size).reduce((a, b) => a.map((n, i) => n + b[i]))]);
  for (const [name, s] of rows) {
    s.forEach((n, i) => (totals[group][i] += n));
    row(name, s);
  }
}
row("first download", totals.first);
row("total", totals.first.map((n, i) => n + totals.later[i]));
console.log(`first download: ${(totals.first[2] / 1000).toFixed(0)} KB brotli, ${(totals.first[1] / 1000).toFixed(0)} KB gzip ` +
            `(goal 450 KB brotli)`);
EOF
