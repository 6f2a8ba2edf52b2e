// What the web tests and the measuring script share about the page: the phone they open it as,
// the browser's flags, and the page's read-only questions (Module._sanshi_probe_*), each
// answering JSON text.
import { chromium } from "playwright-core";

export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// SwiftShader gives WebGL 2 without a GPU.
export const chromiumArgs = ["--enable-unsafe-swiftshader", "--use-angle=swiftshader",
                             "--no-first-run", "--no-default-browser-check"];

// Debian's chromium as the phone, with its own profile folder (kept across a browser restart).
// `overrides` changes the phone (deviceScaleFactor, viewport, ...). The game's render scale is
// held at the phone's density unless `adaptiveScale` (window.sanshiRenderScaleFixed, read at
// start): what a test sees on the canvas then does not hang on how fast this machine draws.
export async function launchPhone(userDataDir, overrides = {}, { adaptiveScale = false } = {}) {
  const context = await chromium.launchPersistentContext(userDataDir, { executablePath: "/usr/bin/chromium",
                                                                        headless: true, args: chromiumArgs,
                                                                        ...phone, ...overrides });
  if (!adaptiveScale) await context.addInitScript(() => { window.sanshiRenderScaleFixed = true; });
  return context;
}

// The game's state now: scene, screen size, what is running.
export async function state(page) {
  return JSON.parse(await page.evaluate(() => UTF8ToString(Module._sanshi_probe_state())));
}

// A probe that takes a name (an object of the scene): the name goes into the page's memory as
// a C string for the call.
async function probeNamed(page, probe, name) {
  return JSON.parse(await page.evaluate(([p, n]) => {
    const bytes = new TextEncoder().encode(n + "\0");
    const ptr = Module._malloc(bytes.length);
    HEAPU8.set(bytes, ptr);
    const text = UTF8ToString(Module[p](ptr));
    Module._free(ptr);
    return text;
  }, [probe, name]));
}

// Where a button is on the screen now, in CSS pixels (or { error }).
export const buttonAt = (page, name) => probeNamed(page, "_sanshi_probe_button", name);
// The screen rectangle of a named UI object.
export const rectOf = (page, name) => probeNamed(page, "_sanshi_probe_rect", name);
