// The web build's tests: the site in Debian's chromium (a phone: 390x844, touch, device scale
// 3), played by taps through the browser's touch events, and the headless runner compiled to
// WebAssembly under node against the native one. Ends with the line "N passed, N failed".
//
//   node run_tests.mjs --site DIR --wasm-headless FILE.js --native-headless FILE --content DIR
//                      [--only NAME-PART]
//
// The page answers read-only questions (Module._sanshi_probe_*) about where things are on the
// screen; the taps themselves always go through page.touchscreen.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";
import { buttonAt, chromiumArgs, launchPhone as launch, rectOf, state } from "./page.mjs";
import { serve } from "./serve.mjs";

const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, a, i, all) => (a.startsWith("--") ? [...pairs, [a.slice(2), all[i + 1]]] : pairs), []));
let siteUrl = "";
// Errors the page raised during a test: any one fails the test (a throw in a frame ends the game).
let pageErrors = [];

// ---- helpers -------------------------------------------------------------------------------

function check(condition, message) {
  if (!condition) throw new Error(message);
}


function freshProfile() {
  return fs.mkdtempSync(path.join(os.tmpdir(), "sanshi-web-"));
}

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

// ---- tests ---------------------------------------------------------------------------------

const tests = [];
const test = (name, fn) => tests.push({ name, fn });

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
    const s = await until(page, `a ${w}x${h} canvas`, (s) => s.screen[0] === w * 3 && s.screen[1] === h * 3);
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
      await until(page, `a ${w}x${h} canvas`, (s) => s.screen[0] === w * 3 && s.screen[1] === h * 3);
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
    await tapButton(page, "Button2");  // "算了": stay
    await until(page, "the dialog to close", (s) => s.dialog.length === 0, 10000);
    await page.keyboard.press("Escape");
    s = await until(page, "the quit dialog from Escape", (s) => s.dialog.includes("退出游戏？"), 10000);
    check(s.started, "Escape quit at once");
    await settle(page, 40);
    await tapButton(page, "Button1");  // "是的": the game ends and the page says so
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
    await until(page, `a ${w}x${h} canvas`, (s) => s.screen[0] === w * 3 && s.screen[1] === h * 3);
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
                               (s) => s.scene === level + 2 || s.dialog.includes("观看广告获得10体力"), 15000);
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
    await until(page, "an 844x390 canvas", (s) => s.screen[0] === 844 * 3 && s.screen[1] === 390 * 3);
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

// ---- runner --------------------------------------------------------------------------------

const { server, url } = await serve(args.site, 0);
siteUrl = url;
let passed = 0, failed = 0;
for (const t of tests.filter((t) => !args.only || t.name.includes(args.only))) {
  const start = Date.now();
  pageErrors = [];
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
