// Serves a built site on 127.0.0.1 as a real static host should: the .br or .gz the build wrote
// beside a file when the browser's Accept-Encoding takes it, the MIME types a browser needs
// (application/wasm for streaming compilation, the manifest's own), and the cache headers:
// files named by their content's hash are immutable for a year; the page, the manifest and the
// service worker are asked for again every time (no-cache, answered 304 while unchanged).
// Usage: node serve.mjs SITE_DIR [PORT]; PORT 0 picks a free one.
import crypto from "node:crypto";
import http from "node:http";
import fs from "node:fs";
import path from "node:path";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
};

// name.0123456789ab.ext: written once by one build, never changed.
export const isHashed = (file) => /\.[0-9a-f]{12}\.[a-z]+$/.test(file);

// The encoding to send: brotli, then gzip, as the browser accepts them (a q=0 refuses one).
export function pickEncoding(acceptEncoding, has) {
  const accepted = new Map();
  for (const part of String(acceptEncoding || "").split(",")) {
    const [name, ...params] = part.trim().toLowerCase().split(";");
    if (!name) continue;
    const q = params.map((p) => /^\s*q=([\d.]+)/.exec(p)).find(Boolean);
    accepted.set(name, q ? Number(q[1]) : 1);
  }
  const ok = (e) => (accepted.has(e) ? accepted.get(e) > 0 : accepted.get("*") > 0);
  for (const [encoding, ext] of [["br", ".br"], ["gzip", ".gz"]]) if (ok(encoding) && has(ext)) return { encoding, ext };
  return null;
}

// `root` may be swapped while serving (setRoot): the tests serve a second build in place of the
// first. `sent` counts the bytes of the bodies sent since the last reset.
export function serve(root, port = 0) {
  const site = { root: path.resolve(root), sent: 0, requests: [] };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    let file;
    try {
      file = path.normalize(path.join(site.root, decodeURIComponent(url.pathname)));
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (file !== site.root && !file.startsWith(site.root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    if (file === site.root || file.endsWith(path.sep)) file = path.join(file, "index.html");
    fs.stat(file, (err, st) => {
      if (err || !st.isFile() || /\.(br|gz)$/.test(file)) {
        res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
        return;
      }
      const picked = pickEncoding(req.headers["accept-encoding"], (ext) => fs.existsSync(file + ext));
      const body = fs.readFileSync(picked ? file + picked.ext : file);
      const tag = `"${crypto.createHash("sha1").update(body).digest("base64url").slice(0, 16)}${picked ? "-" + picked.encoding : ""}"`;
      const headers = {
        "Content-Type": types[path.extname(file)] || "application/octet-stream",
        "Cache-Control": isHashed(file) ? "public, max-age=31536000, immutable" : "no-cache",
        "Vary": "Accept-Encoding",
        "ETag": tag,
      };
      if (picked) headers["Content-Encoding"] = picked.encoding;
      site.requests.push({ path: url.pathname, encoding: picked ? picked.encoding : "identity" });
      if (req.headers["if-none-match"] === tag) {
        res.writeHead(304, headers).end();
        return;
      }
      headers["Content-Length"] = body.length;
      res.writeHead(200, headers);
      if (req.method === "HEAD") {
        res.end();
        return;
      }
      site.sent += body.length;
      res.end(body);
    });
  });
  return new Promise((resolve) => {
    server.listen(port, "127.0.0.1", () => resolve({
      server,
      url: `http://127.0.0.1:${server.address().port}/`,
      site,
      setRoot: (dir) => { site.root = path.resolve(dir); },
    }));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [root, port] = process.argv.slice(2);
  if (!root) {
    console.error("usage: node serve.mjs SITE_DIR [PORT]");
    process.exit(2);
  }
  const { url } = await serve(root, Number(port || 8080));
  console.log(`Sanshi is served at ${url} (Ctrl+C ends)`);
}
