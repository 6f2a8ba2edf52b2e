// Browser tests of the saves: each file's record written by itself at once, a browser killed
// right after a win, a full, refused or missing storage, damaged records. The storage faults
// are made through the DevTools protocol and init scripts; each case ends with what the player
// holds after a relaunch. run_tests.mjs registers them with its own helpers.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";

const kNotSaved = "进度未能保存";
const kSavedAgain = "进度已保存";

// Every record of the saves' database, by key: its kind and, for a file, its text.
export function storedRecords(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const req = indexedDB.open("/saves");
    req.onerror = () => reject(String(req.error));
    req.onsuccess = () => {
      const db = req.result, out = {};
      if (!db.objectStoreNames.contains("FILE_DATA")) return resolve(out);
      const c = db.transaction(["FILE_DATA"], "readonly").objectStore("FILE_DATA").openCursor();
      c.onsuccess = () => {
        const cur = c.result;
        if (!cur) { db.close(); return resolve(out); }
        const v = cur.value;
        out[cur.key] = v && v.contents instanceof Uint8Array ? { file: new TextDecoder().decode(v.contents) }
                     : v && typeof v.mode === "number" && !("contents" in v) ? { folder: true } : { other: typeof v };
        cur.continue();
      };
    };
  }));
}

// Puts (or, with value undefined, deletes) one record as a fault would leave it.
function damageRecord(page, key, how) {
  return page.evaluate(([key, how]) => new Promise((resolve, reject) => {
    const req = indexedDB.open("/saves");
    req.onsuccess = () => {
      const db = req.result;
      const tx = db.transaction(["FILE_DATA"], "readwrite");
      const store = tx.objectStore("FILE_DATA");
      const file = (text) => ({ timestamp: new Date(), mode: 33206, contents: new TextEncoder().encode(text) });
      if (how === "deleted") store.delete(key);
      else if (how === "string") store.put("4", key);
      else if (how === "number") store.put(0, key);
      else if (how === "text contents") store.put({ timestamp: new Date(), mode: 33206, contents: "4" }, key);
      else if (how === "folder") store.put({ timestamp: new Date(), mode: 16893 }, key);
      else if (how === "garbage") store.put(file("\u0000\u00ff garbage"), key);
      tx.oncomplete = () => { db.close(); resolve(); };
      tx.onabort = () => reject(String(tx.error));
    };
    req.onerror = () => reject(String(req.error));
  }), [key, how]);
}

// The pids of the browser of this profile (its main process and every child of it).
function browserPids(profile) {
  const pids = [];
  for (const pid of fs.readdirSync("/proc").filter((d) => /^\d+$/.test(d))) {
    let cmd = "";
    try { cmd = fs.readFileSync(`/proc/${pid}/cmdline`, "utf8"); } catch { continue; }
    if (cmd.includes(`--user-data-dir=${profile}`)) pids.push(Number(pid));
  }
  return pids;
}

export function registerSaveTests(t) {
  const { test, check, freshProfile, launch, open, until, settle, tapButton, agree, enterLevel1, playSolution,
          state, buttonAt, siteUrl, reopen } = t;

  // The line shown in the game now, waited for.
  const noticeShown = (page, text, ms = 10000) => until(page, `the line "${text}"`, (s) => s.notice === text, ms);

  // The dialog has grown to its size: its buttons stand still where a finger finds them.
  async function dialogOpen(page) {
    const end = Date.now() + 10000;
    let last = {};
    for (;;) {
      const b = await buttonAt(page, "Button2");
      if (!b.error && b.right - b.left > 50 && b.left === last.left && b.top === last.top && b.right === last.right) return;
      check(Date.now() < end, `the dialog never opened: ${JSON.stringify(b)}`);
      last = b;
      await page.waitForTimeout(150);
    }
  }

  // A profile whose player agreed, switched the sound off and won level 1: progress 2.
  async function playedProfile() {
    const profile = freshProfile();
    const context = await launch(profile);
    try {
      const page = await open(context);
      await agree(page);
      await tapButton(page, "SoundButton");
      await until(page, "the sound off", (s) => !s.soundOn);
      await enterLevel1(page);
      await playSolution(page, 1);
      await until(page, "the win dialog", (s) => s.dialog.includes("胜利"), 15000);
      await until(page, "the saves stored", (s) => !s.saving, 10000);
    } finally {
      await context.close();
    }
    return profile;
  }

  // Ways a visit ends right after a win, each 50 ms after the progress appears, and how many
  // times each is tried: the browser killed (SIGKILL of its processes) or closed, the tab
  // closed, the page left for another.
  const ends = [
    ["the browser killed", 6, async (context, page, profile) => {
      const pids = browserPids(profile);
      check(pids.length > 0, "the browser's processes are found by their profile");
      for (const pid of pids) try { process.kill(pid, "SIGKILL"); } catch {}
      await context.close().catch(() => {});
      return launch(profile);
    }],
    ["the browser closed", 2, async (context, page, profile) => {
      await context.close();
      return launch(profile);
    }],
    ["the tab closed", 2, async (context, page) => {
      await page.close();
      return context;
    }],
    ["the page left", 2, async (context, page) => {
      await page.goto("about:blank");
      return context;
    }],
  ];

  test("each save is its own record, stored at once: a win is kept when the browser is killed, closed, or the tab closed or left 50 ms after", async () => {
    const durable = [];
    const kept = [];
    for (const [end, tries, finish] of ends) {
      let count = 0;
      for (let i = 0; i < tries; i++) {
        const profile = freshProfile();
        let context = await launch(profile);
        try {
          const page = await open(context);
          await enterLevel1(page);
          const before = await storedRecords(page);
          check(before["/saves/data/pl.b"] && before["/saves/data/pl.b"].file === "", "the consent is stored");
          check(before["/saves/data/data.da"] && before["/saves/data/data.da"].file.endsWith("1"), "the progress 1 is stored");
          // The moment the progress appears, seen from the page itself at every frame.
          await page.evaluate(() => {
            const look = () => {
              const s = JSON.parse(UTF8ToString(Module._sanshi_probe_state()));
              if (s.levelMax >= 2) window.sanshiWonAt = performance.now(); else requestAnimationFrame(look);
            };
            requestAnimationFrame(look);
          });
          const solving = playSolution(page, 1).catch(() => {});
          await page.waitForFunction(() => window.sanshiWonAt !== undefined, null, { timeout: 60000, polling: 5 });
          const sinceWin = await page.evaluate(() => performance.now() - window.sanshiWonAt);
          await new Promise((r) => setTimeout(r, Math.max(0, 50 - sinceWin)));
          context = await finish(context, page, profile);
          await solving;
          const again = await open(context);
          const back = await state(again);
          check(back.levelMax === 2, `${end} 50 ms after the win, try ${i + 1}: level max ${back.levelMax}`);
          check((await buttonAt(again, "Agree")).error, `${end}, try ${i + 1}: the consent is kept`);
          count++;
          // The time from a save to its record stored, as the page measured it.
          await tapButton(again, "SoundButton");
          await until(again, "the sound setting stored", (s) => !s.soundOn && !s.saving);
          durable.push(...(await again.evaluate(() => Module.sanshiStorage.durableMs)));
        } finally {
          await context.close().catch(() => {});
          fs.rmSync(profile, { recursive: true, force: true });
        }
      }
      kept.push(`${end} ${count} of ${tries}`);
    }
    durable.sort((a, b) => a - b);
    console.log(`     kept: ${kept.join(", ")}; a save stored in ${durable[durable.length >> 1].toFixed(1)} ms` +
                ` (median of ${durable.length}), at most ${durable[durable.length - 1].toFixed(1)} ms`);
  });

  test("the browser is asked to keep the saves once the player agreed, not before", async () => {
    const profile = freshProfile();
    const context = await launch(profile);
    try {
      const page = await open(context);
      await settle(page, 10);
      check(!(await page.evaluate(() => Module.sanshiStorage.persistAsked)), "not asked before the consent");
      await agree(page);
      check(await page.evaluate(() => Module.sanshiStorage.persistAsked), "asked at the consent");
      const answer = await page.evaluate(async () => {
        for (let i = 0; i < 50 && Module.sanshiStorage.persisted === null; i++) await new Promise((r) => setTimeout(r, 100));
        return Module.sanshiStorage.persisted;
      });
      check(typeof answer === "boolean", `the browser's answer is kept: ${answer}`);
      check(answer === (await page.evaluate(() => navigator.storage.persisted())), "the answer is the browser's own");
    } finally {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    }
  });

  test("a storage full to one byte tells the player once, play goes on, and saving comes back once lifted", async () => {
    const profile = freshProfile();
    let context = await launch(profile);
    try {
      // The browser takes a site's quota when its storage opens: it is set before the game's.
      const first = context.pages()[0] || (await context.newPage());
      await first.goto(new URL("build.json", siteUrl()).href);
      const cdp = await context.newCDPSession(first);
      const origin = new URL(siteUrl()).origin;
      await cdp.send("Storage.overrideQuotaForOrigin", { origin, quotaSize: 1 });
      const told = [];
      first.on("console", (m) => /saves cannot be stored|saves are stored again/.test(m.text()) && told.push(m.text()));
      const page = await open(context);
      await agree(page);
      await noticeShown(page, kNotSaved);
      await enterLevel1(page);
      await playSolution(page, 1);
      const won = await until(page, "the win dialog", (s) => s.dialog.includes("胜利"), 15000);
      check(won.levelMax === 2 && won.saving, `the win is held but not stored: ${JSON.stringify(won)}`);
      const error = await page.evaluate(() => Module.sanshiStorage.error);
      check(/QuotaExceeded/.test(error), `the failure is the full storage: ${error}`);
      await cdp.send("Storage.overrideQuotaForOrigin", { origin });
      await dialogOpen(page);
      await tapButton(page, "Button2");  // 选关: back to level select
      await until(page, "level select", (s) => s.scene === 1);
      await tapButton(page, "SoundButton");  // a save: the ones that failed go with it
      await noticeShown(page, kSavedAgain);
      await until(page, "every save stored", (s) => !s.saving, 10000);
      check(told.length === 2 && /cannot/.test(told[0]) && /again/.test(told[1]),
            `told once when saving stopped and once when it came back: ${told.join(" | ")}`);
      await context.close();
      context = await launch(profile);
      const back = await state(await open(context));
      check(back.levelMax === 2 && !back.soundOn && back.energy === won.energy,
            `after a relaunch: ${JSON.stringify(back)}; held ${won.levelMax}, energy ${won.energy}`);
      check((await buttonAt(context.pages()[0], "Agree")).error, "the consent given while the storage was full is kept");
    } finally {
      await context.close().catch(() => {});
      fs.rmSync(profile, { recursive: true, force: true });
    }
  });

  // Storage the browser refuses, three ways, and none at all: the game starts, plays, wins, and
  // says once that progress is not kept. The relaunch finds the browser as it was.
  const refusals = [
    ["indexedDB.open throws", `IDBFactory.prototype.open = function () { throw new DOMException("refused", "SecurityError"); };`],
    ["the open request fails", `IDBFactory.prototype.open = function () {
       const req = { result: undefined, error: new DOMException("refused", "UnknownError") };
       setTimeout(() => req.onerror && req.onerror({ preventDefault() {} }), 0);
       return req; };`],
    ["no IndexedDB", `Object.defineProperty(window, "indexedDB", { get: () => undefined, configurable: true });`],
  ];
  for (const [name, script] of refusals) {
    test(`refused storage (${name}): the game plays, says once that progress is not kept, and starts again after`, async () => {
      const profile = freshProfile();
      let context = await launch(profile);
      try {
        await context.addInitScript({ content: script });
        const page = await open(context);
        await noticeShown(page, kNotSaved);
        await enterLevel1(page);
        await playSolution(page, 1);
        const won = await until(page, "the win dialog", (s) => s.dialog.includes("胜利"), 15000);
        check(won.levelMax === 2, `the win counts in play: level max ${won.levelMax}`);
        await context.close();
        context = await launch(profile);
        await context.addInitScript({ content: script });
        const again = await open(context);
        const back = await state(again);
        check(back.levelMax === 1, `nothing could be stored, so a relaunch starts at level 1 (${back.levelMax})`);
        await noticeShown(again, kNotSaved);
      } finally {
        await context.close().catch(() => {});
        fs.rmSync(profile, { recursive: true, force: true });
      }
    });
  }

  test("a write that throws is told, retried by the next save, and stored once the browser takes it", async () => {
    const profile = freshProfile();
    let context = await launch(profile);
    try {
      await context.addInitScript({ content: `
        const put = IDBObjectStore.prototype.put;
        IDBObjectStore.prototype.put = function (...a) {
          if (window.sanshiRefusePut) throw new DOMException("refused", "UnknownError");
          return put.apply(this, a); };` });
      const page = await open(context);
      await page.evaluate(() => (window.sanshiRefusePut = true));
      await agree(page);
      await noticeShown(page, kNotSaved);
      await page.evaluate(() => (window.sanshiRefusePut = false));
      await tapButton(page, "SoundButton");
      await noticeShown(page, kSavedAgain);
      await until(page, "every save stored", (s) => !s.saving, 10000);
      await context.close();
      context = await launch(profile);
      const again = await open(context);
      check((await buttonAt(again, "Agree")).error, "the consent whose write threw was stored by the next save");
      check(!(await state(again)).soundOn, "the sound setting is stored");
    } finally {
      await context.close().catch(() => {});
      fs.rmSync(profile, { recursive: true, force: true });
    }
  });

  test("an energy record whose merged write throws is told, and the spend is stored by the next save", async () => {
    const profile = freshProfile();
    let context = await launch(profile);
    try {
      await context.addInitScript({ content: `
        const put = IDBObjectStore.prototype.put;
        IDBObjectStore.prototype.put = function (value, key) {
          if (window.sanshiRefuseEnergy && key === "/saves/data/data.er") throw new DOMException("refused", "UnknownError");
          return put.apply(this, arguments); };` });
      const page = await open(context);
      await agree(page);
      await page.evaluate(() => (window.sanshiRefuseEnergy = true));
      await enterLevel1(page);
      await noticeShown(page, kNotSaved);
      const spent = await state(page);
      check(spent.energy === 4 && spent.saving, `the spend is held, not stored: ${JSON.stringify(spent)}`);
      await page.evaluate(() => (window.sanshiRefuseEnergy = false));
      await tapButton(page, "Back");  // 选关
      await until(page, "level select", (s) => s.scene === 1);
      await tapButton(page, "SoundButton");  // any save: the one that failed goes with it
      await noticeShown(page, kSavedAgain);
      await until(page, "every save stored", (s) => !s.saving, 10000);
      await context.close();
      context = await launch(profile);
      const back = await state(await open(context));
      check(back.energy === 4, `after a relaunch energy ${back.energy}; the spend is kept once`);
    } finally {
      await context.close().catch(() => {});
      fs.rmSync(profile, { recursive: true, force: true });
    }
  });

  test("a damaged record is named and skipped, the others load, and none is deleted", async () => {
    const base = await playedProfile();
    // The record damaged, how; and what the player holds after the relaunch.
    const cases = [
      ["/saves/data", "deleted", { levelMax: 2, soundOn: false, consent: true }],
      ["/saves/data", "string", { levelMax: 2, soundOn: false, consent: true }],
      ["/saves/data/data.da", "garbage", { levelMax: 1, soundOn: false, consent: true }],
      ["/saves/data/data.da", "string", { levelMax: 1, soundOn: false, consent: true }],
      ["/saves/data/data.da", "text contents", { levelMax: 1, soundOn: false, consent: true }],
      ["/saves/data/data.da", "folder", { levelMax: 1, soundOn: false, consent: true }],
      ["/saves/data/data.er", "number", { levelMax: 2, soundOn: false, consent: true, energy: 5 }],
      ["/saves/data/sound.da", "number", { levelMax: 2, soundOn: true, consent: true }],
      ["/saves/data/pl.b", "string", { levelMax: 2, soundOn: false, consent: false }],
    ];
    try {
      for (const [key, how, holds] of cases) {
        const profile = freshProfile();
        fs.cpSync(base, profile, { recursive: true });
        let context = await launch(profile);
        try {
          let page = await open(context);
          const stored = await storedRecords(page);
          await damageRecord(page, key, how);
          const warnings = [];
          page.on("console", (m) => warnings.push(m.text()));
          await page.reload();
          await page.waitForFunction(() => window.Module && Module._sanshi_probe_state, null, { timeout: 60000 });
          const s = await until(page, "the start screen", (s) => s.started && s.frames > 5, 60000);
          const what = `${key} ${how}`;
          check(s.levelMax === holds.levelMax && s.soundOn === holds.soundOn,
                `${what}: level max ${s.levelMax}, sound ${s.soundOn}; expected ${JSON.stringify(holds)}`);
          if (holds.energy !== undefined) check(s.energy === holds.energy, `${what}: energy ${s.energy}`);
          const asked = !(await buttonAt(page, "Agree")).error;
          check(asked !== holds.consent, `${what}: the consent ${asked ? "asked again" : "kept"}`);
          check(how === "deleted" || how === "folder" || warnings.some((w) => w.includes(key)),
                `${what}: the damaged record is named in the log: ${warnings.join(" | ")}`);
          const after = await storedRecords(page);
          for (const k of Object.keys(stored))
            check(k in after || (k === key && how === "deleted"), `${what}: the record ${k} is still stored`);
          // A second start reads the same: what was written again is well formed.
          await until(page, "the saves stored", (s) => !s.saving, 10000);
          await context.close();
          context = await launch(profile);
          const later = [];
          context.on("console", (m) => later.push(m.text()));
          page = await open(context);
          const third = await state(page);
          check(third.levelMax === holds.levelMax && third.soundOn === holds.soundOn,
                `${what}, a second relaunch: ${JSON.stringify(third)}`);
          // The energy record is written again at the start that named it: named once only.
          if (holds.energy !== undefined)
            check(!later.some((w) => w.includes(key)) && third.energy === holds.energy,
                  `${what}, a second relaunch: named again (${later.filter((w) => w.includes(key)).join(" | ")}), energy ${third.energy}`);
        } finally {
          await context.close().catch(() => {});
          fs.rmSync(profile, { recursive: true, force: true });
        }
      }
    } finally {
      fs.rmSync(base, { recursive: true, force: true });
    }
  });

  // A level's recorded solution, its view turns through the view buttons ("右视" and the others)
  // and its taps as in playSolution.
  async function playLevel(page, level) {
    const file = path.join(t.content, "levels", `${String(level).padStart(2, "0")}.solution.json`);
    const steps = JSON.parse(fs.readFileSync(file, "utf8")).steps;
    for (const step of steps) {
      await until(page, "the character to stand", (s) => !s.walking && !s.turning);
      if (step.view) {
        await tapButton(page, step.view[0].toUpperCase() + step.view.slice(1));
        await until(page, "the turn to start", (s) => s.turning, 5000);
        await until(page, "the turn to end", (s) => !s.turning, 15000);
        continue;
      }
      const at = JSON.parse(await page.evaluate(([x, y, z]) => UTF8ToString(Module._sanshi_probe_cell(x, y, z)), step.tap));
      check(!at.error, `cell ${step.tap}: ${at.error}`);
      await page.touchscreen.tap(at.x, at.y);
      await until(page, "the walk to start", (s) => s.walking || s.dialog.length > 0, 5000);
      await until(page, "the walk to end", (s) => !s.walking, 30000);
    }
  }

  // Another tab of the same browser, at the start screen.
  async function openTab(context) {
    const page = await context.newPage();
    await page.goto(siteUrl());
    await page.waitForFunction(() => window.Module && Module._sanshi_probe_state, null, { timeout: 60000 });
    await until(page, "the start screen", (s) => s.started && s.frames > 5, 60000);
    return page;
  }

  test("three tabs agree: progress never goes down, settings and the consent follow the latest, energy spent stays spent", async () => {
    const profile = freshProfile();
    let context = await launch(profile);
    try {
      // B and C open first and stay at the consent; A plays.
      const b = await open(context);
      const c = await openTab(context);
      const a = await openTab(context);
      await agree(a);
      for (const [name, tab] of [["B", b], ["C", c]]) {
        const end = Date.now() + 5000;
        while (!(await buttonAt(tab, "Agree")).error) {
          check(Date.now() < end, `the consent given in A is given in ${name}`);
          await tab.waitForTimeout(100);
        }
      }
      await tapButton(a, "SoundButton");
      await until(b, "the sound setting in B", (s) => !s.soundOn, 5000);
      await enterLevel1(a);
      await until(b, "the energy spent in A, in B", (s) => s.energy === 4, 5000);
      await playSolution(a, 1);
      await until(a, "the win dialog", (s) => s.dialog.includes("胜利"), 15000);
      await until(b, "the progress of A, in B", (s) => s.levelMax === 2, 5000);
      await until(c, "the progress of A, in C", (s) => s.levelMax === 2, 5000);
      await dialogOpen(a);
      await tapButton(a, "Button1");  // 下一关
      await until(a, "level 2", (s) => s.scene === 3 && s.level === 2);
      await settle(a, 30);
      await playLevel(a, 2);
      await until(a, "the win dialog of level 2", (s) => s.dialog.includes("胜利"), 15000);
      await until(c, "the progress 3 in C", (s) => s.levelMax === 3, 5000);
      // B, which never saw a win of its own, wins level 1 now: the progress stays 3.
      await enterLevel1(b);
      await until(a, "the energy spent in B, in A", (s) => s.energy === 2, 5000);
      await playSolution(b, 1);
      const bWon = await until(b, "B's win dialog", (s) => s.dialog.includes("胜利"), 15000);
      check(bWon.levelMax === 3, `B after its win of level 1 holds ${bWon.levelMax}`);
      // C switches the sound back on: the latest change wins in every tab.
      await tapButton(c, "SoundButton");
      await until(a, "the sound on again in A", (s) => s.soundOn, 5000);
      for (const tab of [a, b, c]) await until(tab, "every save stored", (s) => !s.saving, 10000);
      const records = await storedRecords(a);
      check(records["/saves/data/data.da"].file.endsWith("3"), `stored progress: ${records["/saves/data/data.da"].file}`);
      await context.close();
      context = await launch(profile);
      const back = await state(await open(context));
      check(back.levelMax === 3 && back.energy === 2 && back.soundOn,
            `after a relaunch: level max ${back.levelMax}, energy ${back.energy}, sound ${back.soundOn}; expected 3, 2, on`);
      check((await buttonAt(context.pages()[0], "Agree")).error, "the consent is kept");
    } finally {
      await context.close().catch(() => {});
      fs.rmSync(profile, { recursive: true, force: true });
    }
  });

  // Records put in the saves' database before any game page opens, as a site file's page.
  async function seedRecords(context, texts) {
    const page = context.pages()[0] || (await context.newPage());
    await page.goto(new URL("build.json", siteUrl()).href);
    await page.evaluate((texts) => new Promise((resolve, reject) => {
      const req = indexedDB.open("/saves", 21);
      req.onupgradeneeded = () => req.result.createObjectStore("FILE_DATA").createIndex("timestamp", "timestamp");
      req.onsuccess = () => {
        const db = req.result, tx = db.transaction(["FILE_DATA"], "readwrite"), st = tx.objectStore("FILE_DATA");
        const t = new Date();
        st.put({ timestamp: t, mode: 16877 }, "/saves/data");
        for (const [name, text] of Object.entries(texts)) {
          // "NOW": the local date and time of this moment, as the energy record writes it.
          const now = `${t.getFullYear()} ${t.getMonth() + 1} ${t.getDate()} ${t.getHours()} ${t.getMinutes()} ${t.getSeconds()}`;
          st.put({ timestamp: t, mode: 33188, contents: new TextEncoder().encode("\ufeff" + text.replace("NOW", now)) },
                 `/saves/data/${name}`);
        }
        tx.oncomplete = () => { db.close(); resolve(); };
        tx.onabort = () => reject(String(tx.error));
      };
      req.onerror = () => reject(String(req.error));
    }), texts);
  }

  // A tab that hears nothing of the others (frozen in the background, or a page of the older
  // build): its saves still merge with what the store holds when they reach it.
  const deaf = `Object.defineProperty(window, "BroadcastChannel", { value: undefined, configurable: true });`;

  test("two tabs: a video's ten in one and a level start in the other, at nearly the same moment, both count", async () => {
    const tries = 3;
    let kept = 0;
    for (let i = 0; i < tries; i++) {
      const profile = freshProfile();
      let context = await launch(profile);
      try {
        await seedRecords(context, { "pl.b": "", "data.da": "2", "data.er": "NOW 1" });
        const b = await open(context);
        const a = await context.newPage();
        await a.addInitScript({ content: deaf });
        await a.goto(siteUrl());
        await a.waitForFunction(() => window.Module && Module._sanshi_probe_state, null, { timeout: 60000 });
        await until(a, "the start screen in A", (s) => s.started && s.frames > 5, 60000);
        check((await state(a)).energy === 1 && (await state(b)).energy === 1, "both tabs start with 1");
        await tapButton(a, "StartButton");
        await until(a, "level select in A", (s) => s.scene === 1);
        // B spends its point, comes back, and takes the video for ten more.
        await enterLevel1(b);
        await until(b, "the point spent in B", (s) => s.energy === 0 && !s.saving, 10000);
        await reopen(b);
        await tapButton(b, "StartButton");
        await until(b, "level select in B", (s) => s.scene === 1);
        await tapButton(b, "Level_1");
        await until(b, "the energy offer in B", (s) => s.dialog.some((t) => t.includes("观看广告获得10体力")), 10000);
        await dialogOpen(b);
        await tapButton(b, "Button1");  // 好的: the video
        await until(b, "the video in B", (s) => s.video, 10000);
        // The moment B's video ends and its ten are saved, A, which still shows 1, starts a level.
        await b.waitForFunction(() => !JSON.parse(UTF8ToString(Module._sanshi_probe_state())).video, null,
                                { timeout: 30000, polling: 5 });
        await tapButton(a, "Level_1");
        await until(a, "level 1 in A", (s) => s.scene === 2 && s.level === 1, 10000);
        // A video taken from a level's button opens that level, for a point of the ten.
        await until(b, "level 1 in B after its video", (s) => s.scene === 2 && s.level === 1, 10000);
        for (const tab of [a, b]) await until(tab, "every save stored", (s) => !s.saving, 10000);
        const records = await storedRecords(b);
        await context.close();
        context = await launch(profile);
        const back = await state(await open(context));
        check(back.energy === 8, `try ${i + 1}: after a relaunch energy ${back.energy} (stored ` +
              `"${records["/saves/data/data.er"].file}"); 1, less B's point, plus B's ten, less the point of ` +
              `the level its video opened, less A's point is 8`);
        kept++;
      } finally {
        await context.close().catch(() => {});
        fs.rmSync(profile, { recursive: true, force: true });
      }
    }
    console.log(`     both changes kept in ${kept} of ${tries}`);
  });

  // A private window gives its storage for the visit only: persist() is refused and the quota is
  // a small one in memory. Both must hold before the player is told; one alone says nothing.
  const windows = [
    ["persist refused and a small quota", false, 100 * 1024 * 1024, true],
    ["persist refused and a large quota", false, 10 * 1024 * 1024 * 1024, false],
    ["persist granted and a small quota", true, 100 * 1024 * 1024, false],
  ];
  for (const [name, kept, quota, told] of windows) {
    test(`a window whose storage ends with it is told once, only when both signs say so (${name})`, async () => {
      const profile = freshProfile();
      const context = await launch(profile);
      try {
        await context.addInitScript({ content: `
          StorageManager.prototype.persist = () => Promise.resolve(${kept});
          StorageManager.prototype.persisted = () => Promise.resolve(${kept});
          StorageManager.prototype.estimate = () => Promise.resolve({ quota: ${quota}, usage: 0 });` });
        const page = await open(context);
        const seen = [];
        const watch = setInterval(() => state(page).then((s) => seen.push(s.notice)).catch(() => {}), 100);
        await agree(page);
        await page.waitForFunction(() => Module.sanshiStorage.persisted !== null, null, { timeout: 10000 });
        await settle(page, 60);
        await enterLevel1(page);
        await settle(page, 60);
        clearInterval(watch);
        const ephemeral = await page.evaluate(() => Module.sanshiStorage.ephemeral);
        check(ephemeral === told, `the storage taken as ending with the window: ${ephemeral}`);
        const line = "关闭窗口后进度不会保留";
        const shown = seen.filter((n, i) => n === line && seen[i - 1] !== line).length;
        check(shown === (told ? 1 : 0), `the line shown ${shown} times: ${JSON.stringify([...new Set(seen)])}`);
      } finally {
        await context.close().catch(() => {});
        fs.rmSync(profile, { recursive: true, force: true });
      }
    });
  }

  test("the saves of the older build's storage are read and carried over", async () => {
    // The older build copied the whole folder with the toolchain's IDBFS: the same database,
    // a folder record and a record per file with its mode and time stamp.
    const profile = freshProfile();
    let context = await launch(profile);
    try {
      // A file of the site, so that the records are the site's and no game holds them open.
      let page = context.pages()[0] || (await context.newPage());
      await page.goto(new URL("build.json", siteUrl()).href);
      await page.evaluate(() => new Promise((resolve, reject) => {
        const req = indexedDB.open("/saves", 21);
        req.onupgradeneeded = () => req.result.createObjectStore("FILE_DATA").createIndex("timestamp", "timestamp");
        req.onsuccess = () => {
          const db = req.result, tx = db.transaction(["FILE_DATA"], "readwrite"), st = tx.objectStore("FILE_DATA");
          const t = new Date(2026, 5, 1);
          const f = (text) => ({ timestamp: t, mode: 33188, contents: new TextEncoder().encode(text) });
          st.put({ timestamp: t, mode: 16877 }, "/saves/data");
          st.put(f("4"), "/saves/data/data.da");
          st.put(f(""), "/saves/data/pl.b");
          st.put(f("0"), "/saves/data/sound.da");
          tx.oncomplete = () => { db.close(); resolve(); };
          tx.onabort = () => reject(String(tx.error));
        };
        req.onerror = () => reject(String(req.error));
      }));
      await context.close();
      context = await launch(profile);
      page = await open(context);
      const s = await state(page);
      check(s.levelMax === 4 && !s.soundOn && (await buttonAt(page, "Agree")).error,
            `the older build's progress, sound and consent: ${JSON.stringify(s)}`);
    } finally {
      await context.close().catch(() => {});
      fs.rmSync(profile, { recursive: true, force: true });
    }
  });
}
