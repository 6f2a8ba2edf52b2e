// The web build's tests: the site in Debian's chromium (a phone: 390x844, touch, device scale
// 3), played by taps through the browser's touch events, and the headless runner compiled to
// WebAssembly under node against the native one. Ends with the line "N passed, N failed".
//
//   node run_tests.mjs --site DIR --wasm-headless FILE.js --native-headless FILE --content DIR
//                      --app DIR --icons DIR [--only NAME-PART]
//
// --app and --icons are what the site was made of (tools/web/make_site.mjs): the update test
// makes a second build from them.
//
// The page answers read-only questions (Module._sanshi_probe_*) about where things are on the
// screen; the taps themselves always go through page.touchscreen.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { chromium } from "playwright-core";
import { makeSite } from "./make_site.mjs";
import { registerContextTests } from "./context_tests.mjs";
import { registerSaveTests } from "./save_tests.mjs";
import { buttonAt, chromiumArgs, launchPhone as launch, rectOf, state } from "./page.mjs";
import { serve } from "./serve.mjs";

const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, a, i, all) => (a.startsWith("--") ? [...pairs, [a.slice(2), all[i + 1]]] : pairs), []));
let siteUrl = "";
let host;  // the server: its root can be swapped, and it counts the bytes it sent
// Errors the page raised during a test: any one fails the test (a throw in a frame ends the game).
let pageErrors = [];

// ---- helpers -------------------------------------------------------------------------------

function check(condition, message) {
  if (!condition) throw new Error(message);
}


function freshProfile() {
  return fs.mkdtempSync(path.join(os.tmpdir(), "sanshi-web-"));
}

// The canvas's drawing buffer is the page's size at the render scale the game chose (the phone's
// 3 unless frames ran long).
const fills = (s, w, h) => s.screen[0] === Math.round(w * s.renderScale) && s.screen[1] === Math.round(h * s.renderScale);

async function until(page, what, predicate, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  let last;
  while (Date.now() < end) {
    last = await state(page).catch(() => null);
    if (last && predicate(last)) return last;
    await page.waitForTimeout(100);
  }
  throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(last)}`);
}

async function open(context) {
  const page = context.pages()[0] || (await context.newPage());
  page.on("pageerror", (e) => pageErrors.push(e.message));
  await page.goto(siteUrl);
  await page.waitForFunction(() => window.Module && Module._sanshi_probe_state, null, { timeout: 60000 });
  await until(page, "the start screen", (s) => s.started && s.frames > 5, 60000);
  return page;
}

// Taps the named button as a finger would, once it is on screen and takes clicks.
async function tapButton(page, name, timeoutMs = 15000, tap = (x, y) => page.touchscreen.tap(x, y)) {
  const end = Date.now() + timeoutMs;
  let b;
  while (Date.now() < end) {
    b = await buttonAt(page, name);
    if (!b.error && b.interactable) break;
    await page.waitForTimeout(100);
  }
  check(b && !b.error && b.interactable, `button ${name} never became tappable: ${JSON.stringify(b)}`);
  await tap(b.x, b.y);
}

// The consent, as a player gives it: tap "同意" and wait until its panel has gone.
async function agree(page, tap = (x, y) => page.touchscreen.tap(x, y)) {
  await tapButton(page, "Agree", 15000, tap);
  const end = Date.now() + 10000;
  while (!(await buttonAt(page, "Agree")).error) {
    check(Date.now() < end, "the consent panel stayed after its button was tapped");
    await page.waitForTimeout(100);
  }
  await settle(page, 10);
}

// A frame or two of quiet: the game has drawn after the last change.
async function settle(page, frames = 20) {
  const start = (await state(page)).frames;
  await until(page, `${frames} more frames`, (s) => s.frames >= start + frames);
}

async function enterLevel1(page, tap) {
  if (!(await buttonAt(page, "Agree")).error) await agree(page, tap);
  await tapButton(page, "StartButton", 15000, tap);
  await until(page, "level select", (s) => s.scene === 1);
  await tapButton(page, "Level_1", 15000, tap);
  await until(page, "level 1", (s) => s.scene === 2 && s.level === 1);
  await settle(page, 30);
}

async function playSolution(page, level, tap = (x, y) => page.touchscreen.tap(x, y)) {
  const file = path.join(args.content, "levels", `${String(level).padStart(2, "0")}.solution.json`);
  const solution = JSON.parse(fs.readFileSync(file, "utf8"));
  for (const step of solution.steps) {
    check(step.tap, `the browser test plays taps only; step ${JSON.stringify(step)}`);
    await until(page, "the character to stand", (s) => !s.walking && !s.turning);
    const at = JSON.parse(await page.evaluate(([x, y, z]) => UTF8ToString(Module._sanshi_probe_cell(x, y, z)), step.tap));
    check(!at.error, `cell ${step.tap}: ${at.error}`);
    await tap(at.x, at.y);
    await until(page, "the walk to start", (s) => s.walking || s.dialog.length > 0, 5000);
    await until(page, "the walk to end", (s) => !s.walking, 30000);
  }
}


// A reload of the page, waiting for the start screen again.
async function reopen(page) {
  await page.reload();
  await page.waitForFunction(() => window.Module && Module._sanshi_probe_state, null, { timeout: 60000 });
  return until(page, "the start screen after a reload", (s) => s.started && s.frames > 5, 60000);
}

// The service worker of this visit is active, has the build's files and controls the page.
async function offlineReady(page) {
  const end = Date.now() + 60000;
  let last;
  while (Date.now() < end) {
    last = await page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return { active: r && r.active ? r.active.state : "none", controlled: !!navigator.serviceWorker.controller };
    });
    if (last.active === "activated" && last.controlled) return;
    await page.waitForTimeout(200);
  }
  throw new Error(`the offline copy never became ready: ${JSON.stringify(last)}`);
}

const buildOf = (page) => page.evaluate(() => window.sanshiBuild.id);
const siteBuild = (dir) => JSON.parse(fs.readFileSync(path.join(dir, "build.json"), "utf8"));

// ---- tests ---------------------------------------------------------------------------------

const tests = [];
const test = (name, fn) => tests.push({ name, fn });
// The saves and the lost GL context, in files of their own, with the helpers above.
const helpers = { test, check, freshProfile, launch, open, until, settle, tapButton, agree, enterLevel1, playSolution,
                  state, buttonAt, siteUrl: () => siteUrl, content: args.content, reopen };
registerSaveTests(helpers);
registerContextTests(helpers);

test("the headless runner as WebAssembly gives the native verify lines", async () => {
  const run = (cmd, argv) => spawnSync(cmd, argv, { encoding: "utf8", timeout: 600000 });
  // By mouse, by touch, and at a slow phone's frame step: the game is the same on both.
  for (const extra of [[], ["--touch"], ["--dt", "0.05"]]) {
    const argv = ["verify", "--content", args.content, ...extra];
    const native = run(args["native-headless"], argv);
    const wasm = run("node", [args["wasm-headless"], ...argv]);
    check(native.status === 0, `native ${argv.join(" ")} failed: ${native.stdout}${native.stderr}`);
    check(wasm.status === 0, `wasm ${argv.join(" ")} failed (${wasm.status}): ${wasm.stdout}${wasm.stderr}`);
    check(/^\d+ passed, 0 failed$/m.test(native.stdout), `no summary line in ${native.stdout}`);
    check(wasm.stdout === native.stdout,
          `${argv.join(" ")}: the lines differ:\n--- native\n${native.stdout}--- wasm\n${wasm.stdout}`);
  }
});

test("a new player wins level 1 by touch, and reload and restart keep progress and energy", async () => {
  const profile = freshProfile();
  let context = await launch(profile);
  try {
    let page = await open(context);
    check(!(await page.locator("#loading").isVisible()), "the loading bar is gone once the start screen is up");
    const fresh = await state(page);
    check(fresh.levelMax === 1, `a new player starts with level 1 open, not ${fresh.levelMax}`);
    check(!(await buttonAt(page, "Agree")).error, "a new player is asked for consent first");
    await enterLevel1(page);
    const inLevel = await state(page);
    await playSolution(page, 1);
    const won = await until(page, "the win dialog", (s) => s.dialog.includes("胜利"), 15000);
    check(won.levelMax === 2, `winning level 1 opens level 2 (level max ${won.levelMax})`);
    const saved = await until(page, "the saves to reach the browser's storage", (s) => !s.saving, 10000);

    await page.reload();
    await page.waitForFunction(() => window.Module && Module._sanshi_probe_state, null, { timeout: 60000 });
    let back = await until(page, "the start screen after a reload", (s) => s.started && s.frames > 5, 60000);
    check(back.levelMax === saved.levelMax && back.energy === saved.energy,
          `after a reload: level max ${back.levelMax}, energy ${back.energy}; saved ${saved.levelMax}, ${saved.energy}`);
    check((await buttonAt(page, "Agree")).error, "consent given once is not asked again after a reload");

    await context.close();
    context = await launch(profile);
    page = await open(context);
    back = await state(page);
    check(back.levelMax === saved.levelMax && back.energy === saved.energy,
          `after a browser restart: level max ${back.levelMax}, energy ${back.energy}; saved ${saved.levelMax}, ${saved.energy}`);
    check(inLevel.energy <= fresh.energy, `entering a level never adds energy (${fresh.energy} -> ${inLevel.energy})`);
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

test("a desktop browser plays by mouse through the same pointer", async () => {
  const profile = freshProfile();
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: "/usr/bin/chromium", headless: true, args: chromiumArgs, viewport: { width: 540, height: 960 } });
  try {
    const page = await open(context);
    const click = (x, y) => page.mouse.click(x, y);
    await enterLevel1(page, click);
    await playSolution(page, 1, click);
    const won = await until(page, "the win dialog", (s) => s.dialog.includes("胜利"), 15000);
    check(won.levelMax === 2, `winning by mouse opens level 2 (level max ${won.levelMax})`);
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

test("sound is suspended until the first tap and running after it", async () => {
  // Nothing is evaluated in the page before the tap: an evaluation counts as a gesture itself.
  const profile = freshProfile();
  const context = await launch(profile);
  try {
    const page = context.pages()[0] || (await context.newPage());
    page.on("pageerror", (e) => pageErrors.push(e.message));
    const started = page.waitForEvent("console", { predicate: (m) => m.text().startsWith("sanshi: started"), timeout: 60000 });
    await page.goto(siteUrl);
    const line = (await started).text();
    check(line === "sanshi: started, audio suspended", `before any gesture: "${line}"`);
    await page.waitForTimeout(500);
    await page.touchscreen.tap(195, 150);  // on the dimmed page around the consent window
    await page.waitForTimeout(500);
    const audio = await page.evaluate(() => AL.currentCtx.audioCtx.state);
    check(audio === "running", `after the first tap the sound is ${audio}`);
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

test("rotating the phone re-lays the canvas and the UI with nothing off screen, level select too", async () => {
  const profile = freshProfile();
  const context = await launch(profile);
  const fits = async (page, where, w, h) => {
    const s = await until(page, `a ${w}x${h} canvas`, (s) => fills(s, w, h));
    await settle(page, 5);
    const buttons = JSON.parse(await page.evaluate(() => UTF8ToString(Module._sanshi_probe_buttons())));
    check(buttons.length >= 2, `${where} shows its buttons (${buttons.length})`);
    const off = buttons.filter((b) => b.left < -0.5 || b.top < -0.5 || b.right > w + 0.5 || b.bottom > h + 0.5);
    check(off.length === 0, `${where} at ${w}x${h} (${s.screen}): off screen ${JSON.stringify(off)}`);
  };
  try {
    const page = await open(context);
    await agree(page);
    for (const [w, h] of [[844, 390], [390, 844]]) {
      await page.setViewportSize({ width: w, height: h });
      await fits(page, "the start screen", w, h);
    }
    // Level select: the fixed buttons on screen, the grid's view between the title and the quit
    // button, the first level inside it (the grid scrolls, so later levels may lie past its edge).
    await tapButton(page, "StartButton");
    await until(page, "level select", (s) => s.scene === 1);
    const rect = (name) => rectOf(page, name);
    for (const [w, h] of [[844, 390], [390, 844]]) {
      await page.setViewportSize({ width: w, height: h });
      await until(page, `a ${w}x${h} canvas`, (s) => fills(s, w, h));
      await settle(page, 5);
      const where = `level select at ${w}x${h}`;
      const buttons = JSON.parse(await page.evaluate(() => UTF8ToString(Module._sanshi_probe_buttons())));
      const fixed = buttons.filter((b) => !b.name.startsWith("Level_"));
      check(fixed.length >= 2, `${where} shows its buttons (${fixed.length})`);
      const offScreen = (b) => b.left < -0.5 || b.top < -0.5 || b.right > w + 0.5 || b.bottom > h + 0.5;
      check(fixed.filter(offScreen).length === 0, `${where}: off screen ${JSON.stringify(fixed.filter(offScreen))}`);
      const view = await rect("ScrollView"), title = await rect("Title"), first = await rect("Level_1");
      check(!view.error && !title.error && !first.error, `${where}: ${JSON.stringify([view, title, first])}`);
      check(!offScreen(view), `${where}: the grid's view off screen ${JSON.stringify(view)}`);
      check(view.top >= title.bottom - 0.5, `${where}: the grid ${JSON.stringify(view)} runs over the title ${JSON.stringify(title)}`);
      const quit = fixed.find((b) => b.name === "QuitButton");
      check(quit && view.bottom <= quit.top + 0.5, `${where}: the grid runs over the quit button`);
      check(first.top >= view.top - 0.5 && first.bottom <= view.bottom + 0.5 && first.left >= view.left - 0.5 &&
            first.right <= view.right + 0.5, `${where}: level 1 ${JSON.stringify(first)} outside the grid ${JSON.stringify(view)}`);
    }
    await tapButton(page, "Level_1");
    await until(page, "level 1", (s) => s.scene === 2 && s.level === 1);
    await settle(page, 30);
    for (const [w, h] of [[844, 390], [390, 844]]) {
      await page.setViewportSize({ width: w, height: h });
      await fits(page, "level 1", w, h);
    }
    // The level is still played where it is now seen: a tap on the first cell of its solution walks.
    await playSolution(page, 1);
    await until(page, "the win dialog after turning the phone twice", (s) => s.dialog.includes("胜利"), 15000);
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

test("the page neither scrolls, zooms nor selects under the fingers", async () => {
  const profile = freshProfile();
  const context = await launch(profile);
  try {
    const page = await open(context);
    await agree(page);
    const cdp = await context.newCDPSession(page);
    const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
    // A pinch spreading two fingers apart, then a long drag down from the top (pull-to-refresh).
    await touch("touchStart", [{ x: 180, y: 400, id: 1 }, { x: 210, y: 430, id: 2 }]);
    for (let i = 1; i <= 10; ++i)
      await touch("touchMove", [{ x: 180 - 12 * i, y: 400 - 12 * i, id: 1 }, { x: 210 + 12 * i, y: 430 + 12 * i, id: 2 }]);
    await touch("touchEnd", []);
    await touch("touchStart", [{ x: 195, y: 20, id: 3 }]);
    for (let i = 1; i <= 10; ++i) await touch("touchMove", [{ x: 195, y: 20 + 60 * i, id: 3 }]);
    await touch("touchEnd", []);
    await settle(page, 10);
    const view = await page.evaluate(() => ({ scale: visualViewport.scale, x: scrollX, y: scrollY,
                                              selected: String(getSelection()), url: location.href }));
    check(view.scale === 1 && view.x === 0 && view.y === 0, `the page moved: ${JSON.stringify(view)}`);
    check(view.selected === "", `text got selected: "${view.selected}"`);
    check((await state(page)).started, "the game is still running");
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

test("a hidden page pauses the game and a shown one goes on", async () => {
  const profile = freshProfile();
  const context = await launch(profile);
  try {
    const page = await open(context);
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
    await setHidden(true);
    const paused = await until(page, "the pause", (s) => s.paused);
    await page.waitForTimeout(600);
    const later = await state(page);
    check(later.paused && later.time === paused.time, `game time went on while hidden: ${paused.time} -> ${later.time}`);
    await setHidden(false);
    await until(page, "the game to go on", (s) => !s.paused && s.time > later.time + 0.2);
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

test("the back gesture and Escape ask before quitting, and the page stays", async () => {
  const profile = freshProfile();
  const context = await launch(profile);
  try {
    const page = await open(context);
    await agree(page);
    await page.goBack();
    let s = await until(page, "the quit dialog", (s) => s.dialog.includes("退出游戏？"), 10000);
    check(s.started && page.url().startsWith(siteUrl), `the page left: ${page.url()}`);
    await settle(page, 40);  // the dialog takes taps once it has opened
    await tapButton(page, "Button1");  // "算了", the main-place button: stay
    await until(page, "the dialog to close", (s) => s.dialog.length === 0, 10000);
    await page.keyboard.press("Escape");
    s = await until(page, "the quit dialog from Escape", (s) => s.dialog.includes("退出游戏？"), 10000);
    check(s.started, "Escape quit at once");
    await settle(page, 40);
    await tapButton(page, "Button2");  // "是的": the game ends and the page says so
    await page.locator("#message").waitFor({ state: "visible", timeout: 10000 });
    const text = (await page.locator("#message").innerText()).trim();
    check(text.includes("游戏已退出"), `after quitting the page shows "${text}"`);
    check(!(await page.locator("#canvas").isVisible()), "the ended game's canvas is gone");
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

test("without WebGL 2 the page shows one line instead of the game", async () => {
  const profile = freshProfile();
  const context = await launch(profile);
  try {
    await context.addInitScript(() => {
      const real = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === "webgl2" ? null : real.call(this, kind, ...rest);
      };
    });
    const page = context.pages()[0] || (await context.newPage());
    page.on("pageerror", (e) => pageErrors.push(e.message));
    await page.goto(siteUrl);
    const text = (await page.locator("#message").innerText({ timeout: 10000 })).trim();
    check(text.includes("WebGL 2") && !text.includes("\n"), `the message: "${text}"`);
    check(await page.locator("#message").isVisible(), "the message is shown");
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

// A plain GET of the site, as any client sends it.
function get(pathname, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(siteUrl + pathname, { headers }, (res) => {
      const chunks = [];
      res.on("data", (c) => chunks.push(c));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on("error", reject);
  });
}

test("the server sends the build's .br or .gz by Accept-Encoding, with a static host's types and cache headers", async () => {
  const build = siteBuild(args.site);
  const wasm = build.first.find((f) => f.endsWith(".wasm"));
  const raw = fs.readFileSync(path.join(args.site, wasm));
  const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, none: (b) => b };
  for (const [accept, sent] of [["gzip, deflate, br", "br"], ["gzip, deflate", "gzip"], ["br;q=0, gzip", "gzip"],
                                ["", "none"], ["identity", "none"], ["*", "br"]]) {
    const r = await get(wasm, { "accept-encoding": accept });
    const where = `${wasm} for "${accept}"`;
    check(r.status === 200 && r.headers["content-type"] === "application/wasm", `${where}: ${r.status} ${r.headers["content-type"]}`);
    check((r.headers["content-encoding"] || "none") === sent, `${where} came as ${r.headers["content-encoding"]}, not ${sent}`);
    check(decode[sent](r.body).equals(raw), `${where}: the body is not the file`);
    check(r.headers["cache-control"] === "public, max-age=31536000, immutable" && r.headers.vary === "Accept-Encoding",
          `${where}: ${r.headers["cache-control"]}, vary ${r.headers.vary}`);
  }
  for (const [file, type] of [["", "text/html; charset=utf-8"], ["index.html", "text/html; charset=utf-8"],
                              ["manifest.webmanifest", "application/manifest+json"], ["sw.js", "text/javascript; charset=utf-8"]]) {
    const r = await get(file, { "accept-encoding": "br" });
    check(r.status === 200 && r.headers["content-type"] === type && r.headers["cache-control"] === "no-cache",
          `/${file}: ${r.status} ${r.headers["content-type"]} ${r.headers["cache-control"]}`);
    const again = await get(file, { "accept-encoding": "br", "if-none-match": r.headers.etag });
    check(again.status === 304 && again.body.length === 0, `/${file} unchanged: ${again.status}`);
  }
  for (const [file, status] of [["hints/..%2f..%2f..%2fetc%2fpasswd", 403], [`${wasm}.br`, 404], ["no-such-file.js", 404]])
    check((await get(file)).status === status, `/${file} is not ${status}`);
});

test("the manifest parses with no errors, the site is installable, and the icons are the game's", async () => {
  const profile = freshProfile();
  const context = await launch(profile);
  try {
    const page = await open(context);
    await offlineReady(page);
    const cdp = await context.newCDPSession(page);
    const m = await cdp.send("Page.getAppManifest");
    check(m.errors.length === 0, `manifest errors: ${JSON.stringify(m.errors)}`);
    check(m.url === `${siteUrl}manifest.webmanifest`, `the page links ${m.url}`);
    const data = JSON.parse(m.data);
    check(data.name === "三视" && data.short_name === "三视", `names ${data.name}, ${data.short_name}`);
    check(["standalone", "fullscreen"].includes(data.display) && data.start_url === "./", `${data.display} from ${data.start_url}`);
    check(/^#[0-9a-f]{6}$/.test(data.background_color) && /^#[0-9a-f]{6}$/.test(data.theme_color), "its colours");
    const installable = await cdp.send("Page.getInstallabilityErrors");
    check(installable.installabilityErrors.length === 0, `not installable: ${JSON.stringify(installable.installabilityErrors)}`);
    // Every icon at its stated size; the plain ones rounded (a see-through corner), the maskable
    // one the whole square for the phone to cut; the game's picture in the middle of each.
    const icons = await page.evaluate((list) => Promise.all(list.map(async (icon) => {
      const bitmap = await createImageBitmap(await (await fetch(icon.src)).blob());
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const g = canvas.getContext("2d");
      g.drawImage(bitmap, 0, 0);
      const alpha = (x, y) => g.getImageData(x, y, 1, 1).data[3];
      return { ...icon, size: `${bitmap.width}x${bitmap.height}`, corner: alpha(0, 0), middle: alpha(bitmap.width >> 1, bitmap.height >> 1) };
    })), data.icons);
    for (const need of ["192x192 any", "512x512 any", "512x512 maskable"])
      check(icons.some((i) => `${i.sizes} ${i.purpose}` === need), `no ${need} icon in ${JSON.stringify(icons)}`);
    for (const i of icons) {
      check(i.size === i.sizes, `${i.src} is ${i.size}, not ${i.sizes}`);
      check(i.middle === 255 && i.corner === (i.purpose === "maskable" ? 255 : 0), `${i.src}: ${JSON.stringify(i)}`);
    }
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

test("after one visit the game starts offline, level 1 is won by touch and the progress is kept", async () => {
  const profile = freshProfile();
  const context = await launch(profile);
  try {
    const page = await open(context);
    await offlineReady(page);
    await context.setOffline(true);
    check(!(await page.evaluate(() => fetch("sw.js?online").then(() => true, () => false))), "the context is offline");
    await reopen(page);
    await enterLevel1(page);
    await playSolution(page, 1);
    const won = await until(page, "the win dialog", (s) => s.dialog.includes("胜利"), 15000);
    check(won.levelMax === 2, `winning level 1 offline opens level 2 (level max ${won.levelMax})`);
    await until(page, "the saves to reach the browser's storage", (s) => !s.saving, 10000);
    const back = await reopen(page);
    check(back.levelMax === 2 && back.energy === won.energy,
          `offline after a reload: level max ${back.levelMax}, energy ${back.energy}; won ${won.levelMax}, ${won.energy}`);
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

// A second build of the same game, its code and its WebAssembly changed (a comment, a custom
// section): every file of it that changed has a new name, and the build a new id.
function secondBuild() {
  const app = fs.mkdtempSync(path.join(os.tmpdir(), "sanshi-second-app-"));
  for (const f of ["sanshi.html", "sanshi.js", "sanshi.wasm", "sanshi.data"]) fs.copyFileSync(path.join(args.app, f), path.join(app, f));
  fs.appendFileSync(path.join(app, "sanshi.js"), "\n// the second build\n");
  const name = Buffer.from("sanshi-second-build");
  fs.appendFileSync(path.join(app, "sanshi.wasm"), Buffer.concat([Buffer.from([0, name.length + 1, name.length]), name]));
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "sanshi-second-site-"));
  makeSite({ app, content: args.content, icons: args.icons, out: dir });
  fs.rmSync(app, { recursive: true, force: true });
  return { dir, build: siteBuild(dir) };
}

test("a second build served in place of the first is taken at the next start, never mixed with it", async () => {
  const profile = freshProfile();
  const second = secondBuild();
  const first = siteBuild(args.site);
  let context = await launch(profile);
  try {
    check(first.id !== second.build.id, "the two builds have one id");
    let page = await open(context);
    await offlineReady(page);
    check((await buildOf(page)) === first.id, "the first visit runs the first build");
    await enterLevel1(page);
    // A hint picture fetched under the first build (the two builds share the pictures).
    const picture = first.later.find((f) => f.startsWith("hints/level-1."));
    check(await page.evaluate((p) => fetch(p).then((r) => r.ok), picture), `${picture} could not be fetched`);
    host.setRoot(second.dir);
    await page.evaluate(async () => {
      await (await navigator.serviceWorker.getRegistration()).update();
    });
    const end = Date.now() + 60000;
    let waiting;
    while ((waiting = await page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return r.waiting ? r.waiting.state : r.installing ? "installing" : "none";
    })) !== "installed") {
      check(Date.now() < end, `the second build never got ready beside the first (${waiting})`);
      await page.waitForTimeout(200);
    }
    // Mid-level nothing changes: the same build plays on.
    await settle(page, 30);
    const mid = await state(page);
    check(mid.scene === 2 && mid.level === 1 && (await buildOf(page)) === first.id, `mid-level: ${JSON.stringify(mid)}`);

    await context.close();
    context = await launch(profile);
    page = await open(context);
    check((await buildOf(page)) === second.build.id, `the next start runs build ${await buildOf(page)}, not ${second.build.id}`);
    const loaded = await page.evaluate(() => performance.getEntriesByType("resource").map((e) => new URL(e.name).pathname.slice(1)));
    const mine = second.build.first, old = first.first.filter((f) => !mine.includes(f));
    for (const f of mine.filter((f) => f.startsWith("sanshi.")))
      check(loaded.includes(f), `the second build's ${f} was not loaded: ${loaded.join(", ")}`);
    check(old.every((f) => !loaded.includes(f)), `a file of the first build was loaded: ${loaded.join(", ")}`);
    const caches = await page.evaluate(async () => {
      for (let i = 0; i < 50; ++i) {
        const keys = await window.caches.keys();
        if (keys.length === 1) return keys;
        await new Promise((r) => setTimeout(r, 100));
      }
      return window.caches.keys();
    });
    check(JSON.stringify(caches) === JSON.stringify([`sanshi-${second.build.id}`]), `caches left: ${caches}`);
    const kept = await page.evaluate(async ([c, p]) => !!(await (await window.caches.open(c)).match(p)),
                                     [`sanshi-${second.build.id}`, picture]);
    check(kept, `the picture fetched under the first build is not in the second's cache`);
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
    fs.rmSync(second.dir, { recursive: true, force: true });
  }
});

test("a new service worker that finds another build's page installs nothing, and the old build plays on whole", async () => {
  // A host caught between two uploads: the second build's worker, the first build's page.
  const profile = freshProfile();
  const second = secondBuild();
  const first = siteBuild(args.site);
  for (const f of ["index.html", "index.html.br", "index.html.gz"]) fs.copyFileSync(path.join(args.site, f), path.join(second.dir, f));
  let context = await launch(profile);
  try {
    let page = await open(context);
    await offlineReady(page);
    host.setRoot(second.dir);
    const outcome = await page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      const ended = await r.update().then(() => "resolved", (e) => `rejected: ${e.message}`);
      for (let i = 0; i < 50 && r.installing; ++i) await new Promise((done) => setTimeout(done, 100));
      return { ended, waiting: !!r.waiting, installing: !!r.installing };
    });
    check(!outcome.waiting && !outcome.installing, `the second worker got ready on the first page: ${JSON.stringify(outcome)}`);
    await context.close();
    context = await launch(profile);
    host.setRoot(args.site);
    page = await open(context);
    check((await buildOf(page)) === first.id, `the next start runs build ${await buildOf(page)}`);
    const loaded = await page.evaluate(() => performance.getEntriesByType("resource").map((e) => new URL(e.name).pathname.slice(1)));
    const strangers = second.build.first.filter((f) => !first.first.includes(f));
    check(strangers.every((f) => !loaded.includes(f)), `a file of the second build was loaded: ${loaded.join(", ")}`);
    const caches = await page.evaluate(() => window.caches.keys());
    check(JSON.stringify(caches) === JSON.stringify([`sanshi-${first.id}`]), `caches: ${caches}`);
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
    fs.rmSync(second.dir, { recursive: true, force: true });
  }
});

test("a hint bought offline before its pictures came says so and takes no energy; fetched once they stay offline", async () => {
  const profile = freshProfile();
  const context = await launch(profile);
  try {
    const page = await open(context);
    await offlineReady(page);
    await enterLevel1(page);
    await context.setOffline(true);
    const before = await state(page);
    await tapButton(page, "Hint");
    const said = await until(page, "the line", (s) => s.dialog.includes("没有网络，本关提示尚未下载"), 15000);
    check(!said.video && said.energy === before.energy, `offline: ${JSON.stringify(said)}`);
    check((await buttonAt(page, "Button2")).error, "the line has one button");
    await settle(page, 40);
    await tapButton(page, "Button1");
    const closed = await until(page, "the line to close", (s) => s.dialog.length === 0, 10000);
    check(!closed.video && closed.energy === before.energy, `after the line: ${JSON.stringify(closed)}`);

    // Online the pictures come, the video is offered and, watched, shows them.
    await context.setOffline(false);
    await tapButton(page, "Hint");
    await until(page, "the offer", (s) => s.dialog.includes("观看广告获得提示"), 15000);
    await settle(page, 40);
    await tapButton(page, "Button1");
    await until(page, "the video", (s) => s.video, 10000);
    await until(page, "the video's end", (s) => !s.video, 30000);
    const shown = JSON.parse(await page.evaluate(() => UTF8ToString(Module._sanshi_probe_pictures())));
    check(shown.length === 1 && shown[0].name === "Level 1/1" && shown[0].size[0] > 100,
          `after the video the panel shows ${JSON.stringify(shown)}`);

    // Offline again and after a reload, from the offline copy.
    await context.setOffline(true);
    await reopen(page);
    await enterLevel1(page);
    // The hint is kept, bought, until the level is won: its pictures open at once, from the offline copy.
    const again = await state(page);
    await tapButton(page, "Hint");
    const shownNow = async () => JSON.parse(await page.evaluate(() => UTF8ToString(Module._sanshi_probe_pictures())));
    let pictures = await shownNow();
    for (let i = 0; i < 150 && !(pictures.length === 1 && pictures[0].size[0] > 100); ++i) {
      await page.waitForTimeout(100);
      pictures = await shownNow();
    }
    check(pictures.length === 1 && pictures[0].name === "Level 1/1" && pictures[0].size[0] > 100,
          `offline after a reload the kept hint shows ${JSON.stringify(pictures)}`);
    const after = await state(page);
    check(!after.video && after.energy === again.energy, `the kept hint asked for a video or energy: ${JSON.stringify(after)}`);
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

test("a first visit downloads at most 450 KB, counted by the browser, and the offline copy adds nothing", async () => {
  const goal = 450000;
  const profile = freshProfile();
  const context = await launch(profile);
  try {
    const page = context.pages()[0] || (await context.newPage());
    const cdp = await context.newCDPSession(page);
    await cdp.send("Network.enable");
    let counted = 0;
    cdp.on("Network.loadingFinished", (e) => (counted += e.encodedDataLength));
    host.site.sent = 0;
    host.site.requests = [];
    await open(context);
    await offlineReady(page);
    const sent = host.site.sent;  // the page's and the service worker's fetches
    const encodings = [...new Set(host.site.requests.map((r) => r.encoding))].join(", ");
    console.log(`     first visit: ${counted} bytes counted by the browser, ${sent} sent by the server (${encodings})`);
    check(counted <= goal, `the browser counted ${counted} bytes`);
    check(sent <= goal, `the server sent ${sent} bytes: the offline copy downloaded the site again`);
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

// ---- every screen shape: a whole level by touch upright and sideways, the consent sideways ----

// A finger's tap that must land on the w x h screen.
const onScreenTap = (page, w, h) => async (x, y) => {
  check(x >= 0 && y >= 0 && x <= w && y <= h, `a tap at ${x.toFixed(1)},${y.toFixed(1)} is off the ${w}x${h} screen`);
  await page.touchscreen.tap(x, y);
};

// A recorded solution with its view presses and waits, every tap through `tap`.
async function playWholeSolution(page, level, tap) {
  const file = path.join(args.content, "levels", `${String(level).padStart(2, "0")}.solution.json`);
  const views = { right: "Right", top: "Top", forward: "Forward", orig: "Orig" };
  for (const step of JSON.parse(fs.readFileSync(file, "utf8")).steps) {
    await until(page, "the character to stand", (s) => !s.walking && !s.turning);
    if (step.wait) {
      await page.waitForTimeout(step.wait * 1000 + 200);
    } else if (step.view) {
      await tapButton(page, views[step.view], 15000, tap);
      await until(page, "the turn to start", (s) => s.turning, 5000).catch(() => {});
      await until(page, "the turn to end", (s) => !s.turning, 15000);
    } else {
      const at = JSON.parse(await page.evaluate(([x, y, z]) => UTF8ToString(Module._sanshi_probe_cell(x, y, z)), step.tap));
      check(!at.error, `level ${level}, cell ${step.tap}: ${at.error}`);
      await tap(at.x, at.y);
      await until(page, "the walk to start", (s) => s.walking || s.dialog.length > 0, 5000).catch(() => {});
      await until(page, "the walk to end", (s) => !s.walking, 30000);
    }
  }
}

// A new player plays levels 1 to 6 by touch on a w x h phone, taking the video for energy when
// it runs out, every tap on screen.
async function winLevel6At(w, h) {
  const profile = freshProfile();
  const context = await launch(profile);
  try {
    const page = await open(context);
    await page.setViewportSize({ width: w, height: h });
    await until(page, `a ${w}x${h} canvas`, (s) => fills(s, w, h));
    const tap = onScreenTap(page, w, h);
    await enterLevel1(page, tap);
    for (let level = 1; level <= 6; ++level) {
      await until(page, `level ${level}`, (s) => s.scene === level + 1 && s.level === level, 30000);
      await settle(page, 30);
      await playWholeSolution(page, level, tap);
      await until(page, `the win of level ${level} at ${w}x${h}`, (s) => s.dialog.includes("胜利"), 15000);
      if (level === 6) break;
      await settle(page, 40);  // the dialog has opened
      await tapButton(page, "Button1", 15000, tap);  // 下一关
      const next = await until(page, `level ${level + 1} or the energy offer`,
                               (s) => s.scene === level + 2 || s.dialog.some((t) => t.includes("观看广告获得10体力")), 15000);
      if (next.scene !== level + 2) {
        await settle(page, 40);
        await tapButton(page, "Button1", 15000, tap);  // 好的: the video
        await until(page, "the energy after the video", (s) => s.dialog.includes("恭喜获得10点体力"), 30000);
        await settle(page, 40);
        await tapButton(page, "Button1", 15000, tap);  // 下一关
      }
    }
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

test("every shape: a new player wins level 6 by touch on a tall phone held upright, 390x844", () => winLevel6At(390, 844));
test("every shape: a new player wins level 6 by touch on a phone held sideways, 844x390", () => winLevel6At(844, 390));

test("every shape: the consent fits a phone held sideways, 844x390, and is given by touch", async () => {
  const profile = freshProfile();
  const context = await launch(profile);
  try {
    const page = await open(context);
    await page.setViewportSize({ width: 844, height: 390 });
    await until(page, "an 844x390 canvas", (s) => fills(s, 844, 390));
    await settle(page, 5);
    for (const name of ["Agree", "DontAgree"]) {
      const b = await buttonAt(page, name);
      check(!b.error && b.top >= -0.5 && b.left >= -0.5 && b.bottom <= 390.5 && b.right <= 844.5,
            `${name} is not wholly on the 844x390 screen: ${JSON.stringify(b)}`);
      check(b.bottom - b.top >= 44 && b.right - b.left >= 44, `${name} is smaller than 44x44: ${JSON.stringify(b)}`);
    }
    await agree(page, onScreenTap(page, 844, 390));
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

// The render scale's step-down, fed frame intervals through the page's test hook so that the
// verdict does not hang on how fast this machine draws: a second of long frames takes a quarter
// off, many take it to the floor (1.5) and never below, the canvas follows, and the page says
// the scale; with "?render-scale=fixed" it stays at the phone's 3.
test("a render scale that steps down on long frames to its floor, and stays fixed when asked", async () => {
  const profile = freshProfile();
  const context = await launch(profile, {}, { adaptiveScale: true });
  try {
    const page = await open(context);
    const fed = (seconds, count) => page.evaluate(([t, n]) => {
      const before = Module.sanshiRenderScale;
      Module._sanshi_test_feed_frame_intervals(t, n);
      return { before, after: Module.sanshiRenderScale, floor: Module.sanshiRenderScaleFloor,
               shown: Number(document.documentElement.dataset.renderScale) };
    }, [seconds, count]);
    const one = await fed(1 / 30, 31);
    check(one.floor === 1.5, `the floor is ${one.floor}, not 1.5`);
    check(one.after === Math.max(1.5, one.before - 0.25), `a slow second took ${one.before} to ${one.after}`);
    check(one.shown === one.after, `the page shows ${one.shown}, the game chose ${one.after}`);
    const many = await fed(1 / 30, 31 * 12);
    check(many.after === 1.5, `twelve slow seconds end at ${many.after}, not the floor 1.5`);
    await until(page, "the canvas at the floor's size", (s) => s.renderScale === 1.5 && fills(s, 390, 844));
    await page.goto(siteUrl + "?render-scale=fixed");
    await page.waitForFunction(() => window.Module && Module._sanshi_test_feed_frame_intervals, null, { timeout: 60000 });
    await until(page, "the start screen", (s) => s.started && s.frames > 5, 60000);
    const fixed = await fed(1 / 30, 31 * 4);
    check(fixed.before === 3 && fixed.after === 3, `fixed, the scale went from ${fixed.before} to ${fixed.after}`);
    await until(page, "a full 1170x2532 canvas", (s) => s.screen[0] === 1170 && s.screen[1] === 2532);
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

// ---- runner --------------------------------------------------------------------------------

host = await serve(args.site, 0);
const { server, url } = host;
siteUrl = url;
let passed = 0, failed = 0;
for (const t of tests.filter((t) => !args.only || t.name.includes(args.only))) {
  const start = Date.now();
  pageErrors = [];
  host.setRoot(args.site);
  try {
    await t.fn();
    check(pageErrors.length === 0, `the page raised: ${pageErrors.join("; ")}`);
    passed++;
    console.log(`ok   ${t.name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
  } catch (e) {
    failed++;
    console.log(`FAIL ${t.name} (${((Date.now() - start) / 1000).toFixed(1)} s)\n     ${String(e.message).split("\n").join("\n     ")}`);
  }
}
server.close();
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
