// Figures of the web build in headless Chromium as a phone (390x844, scale 3, software WebGL):
// the time from navigation to the first interactive frame (the start screen drawn and taking
// taps) on a first visit, at the machine's own speed and with the CPU slowed 4 times (the
// DevTools protocol's Emulation.setCPUThrottlingRate, a slower phone) and on a slow phone network
// (the loopback itself costs nothing, whatever the download's size), and frames a second while
// the view turns in level 1: at scale 3 with the render scale adaptive (with the scale it
// settled at), and held at the device's density at scales 2 and 3. A measurement, not a test.
//   node tools/web/measure.mjs [SITE_DIR] [RUNS]     (bash tools/web.sh measure runs it)
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { buttonAt as button, launchPhone, state } from "./page.mjs";
import { serve } from "./serve.mjs";

const site = process.argv[2] || "build-web/site";
const runs = Number(process.argv[3] || 3);
const { server, url } = await serve(site, 0);

async function until(page, predicate, ms = 30000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const s = await state(page).catch(() => null);
    if (s && predicate(s)) return s;
    await page.waitForTimeout(50);
  }
  throw new Error("timed out");
}
async function tap(page, name) {
  for (let i = 0; i < 200; ++i) {
    const b = await button(page, name);
    if (!b.error && b.interactable) return page.touchscreen.tap(b.x, b.y);
    await page.waitForTimeout(50);
  }
  throw new Error(`no ${name}`);
}
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// A phone's slow network (the DevTools protocol's emulation): what the download's size costs.
const slowNetwork = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 };

// A first visit (a fresh profile) with the CPU slowed `rate` times, on the loopback's own speed
// or on `network`: ms to the first interactive frame.
async function firstLoad(rate, network) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "sanshi-measure-"));
  const context = await launchPhone(profile);
  try {
    const page = context.pages()[0] || (await context.newPage());
    const cdp = await context.newCDPSession(page);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate });
    if (network) {
      await cdp.send("Network.enable");
      await cdp.send("Network.emulateNetworkConditions", network);
    }
    await page.goto(url);
    await page.waitForFunction(() => window.sanshiFirstFrameMs !== undefined, null, { timeout: 180000 });
    return await page.evaluate(() => window.sanshiFirstFrameMs);
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

const loads = [], slowLoads = [], networkLoads = [];
for (let run = 0; run < runs; ++run) slowLoads.push(await firstLoad(4));
for (let run = 0; run < runs; ++run) networkLoads.push(await firstLoad(1, slowNetwork));
// A view turn in level 1 on a phone of pixel density `scale`, the render scale adaptive or held
// ("?render-scale=fixed"): frames a second while the camera turns, and the scale drawn at.
async function turn(scale, query, loads) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "sanshi-measure-"));
  const context = await launchPhone(profile, { deviceScaleFactor: scale }, { adaptiveScale: !query });
  try {
    const page = context.pages()[0] || (await context.newPage());
    await page.goto(url + query);
    await page.waitForFunction(() => window.sanshiFirstFrameMs !== undefined, null, { timeout: 60000 });
    if (loads) loads.push(await page.evaluate(() => window.sanshiFirstFrameMs));
    await tap(page, "Agree");
    await tap(page, "StartButton");
    await until(page, (s) => s.scene === 1);
    await tap(page, "Level_1");
    await until(page, (s) => s.scene === 2);
    await page.waitForTimeout(query ? 1500 : 5000);  // an adaptive scale settles first
    await tap(page, "Right");
    // Frames and page time while the camera turns.
    const samples = [];
    const end = Date.now() + 10000;
    while (Date.now() < end) {
      const [s, t] = await page.evaluate(() => [UTF8ToString(Module._sanshi_probe_state()), performance.now()]);
      const st = JSON.parse(s);
      samples.push({ t, frames: st.frames, turning: st.turning, scale: st.renderScale });
      if (samples.some((x) => x.turning) && !st.turning) break;
      await page.waitForTimeout(20);
    }
    const turning = samples.filter((x) => x.turning);
    if (turning.length < 2) return null;
    const a = turning[0], b = turning[turning.length - 1];
    return { fps: (1000 * (b.frames - a.frames)) / (b.t - a.t), scale: Math.min(...turning.map((x) => x.scale)) };
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

const turns = [
  { name: "device scale 3, render scale adaptive", scale: 3, query: "" },
  { name: "device scale 2, render scale fixed", scale: 2, query: "?render-scale=fixed" },
  { name: "device scale 3, render scale fixed", scale: 3, query: "?render-scale=fixed" },
];
for (const t of turns) t.results = [];
for (let run = 0; run < runs; ++run)
  for (const t of turns) {
    const r = await turn(t.scale, t.query, t === turns[0] ? loads : null);
    if (r) t.results.push(r);
  }
server.close();
const loadLine = (what, xs) =>
  console.log(`load to first interactive frame${what}: median ${median(xs).toFixed(0)} ms over ${xs.length} loads (${xs.map((x) => x.toFixed(0)).join(", ")})`);
loadLine("", loads);
loadLine(", CPU slowed 4x", slowLoads);
loadLine(", on a 1.6 Mbit/s network with 150 ms latency", networkLoads);
for (const t of turns) {
  const fps = t.results.map((r) => r.fps), scales = t.results.map((r) => r.scale);
  if (fps.length)
    console.log(`frames a second while the view turns, ${t.name}: median ${median(fps).toFixed(1)} over ${fps.length} turns (${fps.map((x) => x.toFixed(1)).join(", ")}), drawn at render scale ${scales.join(", ")}`);
  else console.log(`frames a second while the view turns, ${t.name}: no turn was seen`);
}
