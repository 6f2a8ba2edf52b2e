// Makes the web site from the WebAssembly build's page, code and packed content, the content
// folder's hint pictures and the game's icons:
//
//   index.html             the page, its build description written in (id, file names, late files)
//   manifest.webmanifest   the installable app: names, icons, colours of the game's sky
//   sw.js                  the service worker: this build's files as one cache named by the build
//   sanshi.HASH.js/.wasm/.data, icons/*.HASH.png, hints/level-N.HASH.bin (a level's pictures)
//   build.json             what the first download is and what comes later (tools/web_size.sh)
//
// and a .gz and a .br beside every file they make smaller, for the server to send by the
// browser's Accept-Encoding. Files named by their content's hash never change, so a host may keep
// them forever; index.html, the manifest and the service worker are asked for again each time.
//
//   node make_site.mjs --app DIR --content DIR --icons DIR --out DIR
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

// The game's sky (the camera's background colour, engine/render/camera.h) and the gradient's
// top, as the renderer lightens it: the splash screen and the phone's bars match the game.
const sky = "#bfe3f0";
const skyTop = "#d6fafe";

const hash = (bytes) => crypto.createHash("sha256").update(bytes).digest("hex").slice(0, 12);

function hashedName(file, dir, bytes) {
  const ext = path.extname(file);
  return path.posix.join(dir, `${path.basename(file, ext)}.${hash(bytes)}${ext}`);
}

// Each level's hint pictures as one file, the pictures one after another: one request for a
// hint, and the pictures of one level, much alike, compress better together. The page learns
// which pictures make a level's folder and how long each is.
function hintPictures(content) {
  const root = path.join(content, "pictures");
  const late = {}, files = [];
  if (!fs.existsSync(root)) return { late, files };
  for (const folder of fs.readdirSync(root).sort()) {
    const m = /^Level (\d+)$/.exec(folder);
    if (!m) continue;
    const names = fs.readdirSync(path.join(root, folder)).filter((n) => n.endsWith(".png")).sort();
    if (!names.length) continue;
    const pictures = names.map((name) => fs.readFileSync(path.join(root, folder, name)));
    const bytes = Buffer.concat(pictures);
    const url = hashedName(`level-${m[1]}.bin`, "hints", bytes);
    late[folder] = { url, files: names.map((name, i) => ({ name, size: pictures[i].length })) };
    files.push({ url, bytes });
  }
  return { late, files };
}

function manifest(icons) {
  return JSON.stringify({
    name: "三视",
    short_name: "三视",
    lang: "zh-CN",
    start_url: "./",
    scope: "./",
    id: "./",
    display: "fullscreen",
    orientation: "any",
    background_color: sky,
    theme_color: skyTop,
    icons: [
      { src: icons["icon-192.png"], sizes: "192x192", type: "image/png", purpose: "any" },
      { src: icons["icon-512.png"], sizes: "512x512", type: "image/png", purpose: "any" },
      { src: icons["icon-maskable.png"], sizes: "512x512", type: "image/png", purpose: "maskable" },
    ],
  }, null, 2) + "\n";
}

// The page with the build written into it: the script's hashed name, the description the page
// reads (window.sanshiBuild), the manifest and the icon.
function page(html, build, icons) {
  const head = [
    `<link rel="manifest" href="manifest.webmanifest">`,
    `<link rel="icon" type="image/png" sizes="192x192" href="${icons["icon-192.png"]}">`,
    `<link rel="apple-touch-icon" href="${icons["icon-192.png"]}">`,
    `<script>window.sanshiBuild = ${JSON.stringify(build)};</script>`,
  ].join("\n");
  const marker = "<!-- the site's build -->";
  if (!html.includes(marker) || !html.includes('src="sanshi.js"'))
    throw new Error("the page has no place for the build (its marker or sanshi.js is missing)");
  return html.replace(marker, head).replace('<link rel="icon" href="data:,">\n', "")
             .replace('src="sanshi.js"', `src="${build.files["sanshi.js"]}"`);
}

function compressBeside(file) {
  const raw = fs.readFileSync(file);
  const gz = zlib.gzipSync(raw, { level: 9 });
  const br = zlib.brotliCompressSync(raw, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: raw.length },
  });
  // An already packed picture gains nothing: the server then sends it as it is.
  if (gz.length < raw.length) fs.writeFileSync(`${file}.gz`, gz);
  if (br.length < raw.length) fs.writeFileSync(`${file}.br`, br);
}

export function makeSite({ app, content, icons: iconDir, out }) {
  fs.rmSync(out, { recursive: true, force: true });
  fs.mkdirSync(out, { recursive: true });
  const write = (name, bytes) => {
    fs.mkdirSync(path.dirname(path.join(out, name)), { recursive: true });
    fs.writeFileSync(path.join(out, name), bytes);
  };

  const files = {};
  for (const name of ["sanshi.js", "sanshi.wasm", "sanshi.data"]) {
    const bytes = fs.readFileSync(path.join(app, name));
    files[name] = hashedName(name, "", bytes);
    write(files[name], bytes);
  }
  const icons = {};
  for (const name of ["icon-192.png", "icon-512.png", "icon-maskable.png"]) {
    const bytes = fs.readFileSync(path.join(iconDir, name));
    icons[name] = hashedName(name, "icons", bytes);
    write(icons[name], bytes);
  }
  const hints = hintPictures(content);
  for (const f of hints.files) write(f.url, f.bytes);

  const html = fs.readFileSync(path.join(app, "sanshi.html"), "utf8");
  const manifestText = manifest(icons);
  // The build is named by everything it serves: any changed file gives a new id, a new cache.
  const id = hash([html, manifestText, ...Object.values(files), ...Object.values(icons),
                   ...hints.files.map((f) => f.url)].join("\n"));
  const build = { id, files, late: hints.late };
  write("index.html", page(html, build, icons));
  write("manifest.webmanifest", manifestText);

  // The first download: what the start screen, level select and every level need. The icons are
  // fetched by the browser when the game is installed; the hint pictures when first needed.
  const first = ["index.html", "manifest.webmanifest", ...Object.values(files)];
  const later = [...Object.values(icons), ...hints.files.map((f) => f.url)];
  const worker = fs.readFileSync(new URL("./sw.js", import.meta.url), "utf8");
  write("sw.js", `const BUILD = ${JSON.stringify(id)};\nconst FIRST = ${JSON.stringify(first)};\n` +
                 `const LATER = ${JSON.stringify(later)};\n${worker}`);
  write("build.json", JSON.stringify({ id, first: [...first, "sw.js"], later }, null, 1) + "\n");

  for (const name of [...first, "sw.js", ...later]) compressBeside(path.join(out, name));
  return build;
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const args = Object.fromEntries(process.argv.slice(2).reduce(
    (pairs, a, i, all) => (a.startsWith("--") ? [...pairs, [a.slice(2), all[i + 1]]] : pairs), []));
  for (const need of ["app", "content", "icons", "out"])
    if (!args[need]) {
      console.error("usage: node make_site.mjs --app DIR --content DIR --icons DIR --out DIR");
      process.exit(2);
    }
  const build = makeSite(args);
  console.log(`The site of build ${build.id} is in ${args.out}/`);
}
