// Browser tests of a lost WebGL context (WEBGL_lose_context, as a phone's browser takes it
// under memory pressure or on a GPU reset): the game pauses, the page says so after a second,
// and the context given back draws the same picture again, in level select and mid-walk in a
// level, which is then won by touch. run_tests.mjs registers them with its own helpers.
import fs from "node:fs";

export function registerContextTests(t) {
  const { test, check, freshProfile, launch, open, until, settle, tapButton, agree, enterLevel1, state } = t;

  const lose = (page) => page.evaluate(() => {
    window.sanshiLoser = Module.canvas.getContext("webgl2").getExtension("WEBGL_lose_context");
    window.sanshiLoser.loseContext();
  });
  const restore = (page) => page.evaluate(() => window.sanshiLoser.restoreContext());

  // How much of two screenshots differs: the share of pixels with a channel off by more than 24,
  // and how many colours the second has (a blank canvas has one).
  const compare = (page, a, b) => page.evaluate(async ([a, b]) => {
    const pixels = async (png) => {
      const bmp = await createImageBitmap(await (await fetch("data:image/png;base64," + png)).blob());
      const c = new OffscreenCanvas(bmp.width, bmp.height).getContext("2d");
      c.drawImage(bmp, 0, 0);
      return c.getImageData(0, 0, bmp.width, bmp.height).data;
    };
    const [p, q] = [await pixels(a), await pixels(b)];
    let off = 0;
    const colours = new Set();
    for (let i = 0; i < p.length; i += 4) {
      if (Math.abs(p[i] - q[i]) > 24 || Math.abs(p[i + 1] - q[i + 1]) > 24 || Math.abs(p[i + 2] - q[i + 2]) > 24) off++;
      if (colours.size < 1000) colours.add((q[i] << 16) | (q[i + 1] << 8) | q[i + 2]);
    }
    return { off: off / (p.length / 4), colours: colours.size };
  }, [a.toString("base64"), b.toString("base64")]);

  // The loss held for 1.5 s: the game stands still and the page shows its line; then given back.
  async function loseAndRestore(page) {
    const restores = (await state(page)).restores;
    await lose(page);
    const lost = await until(page, "the context to be lost", (s) => s.contextLost && s.paused, 5000);
    await page.waitForTimeout(1500);
    const still = await state(page);
    check(still.time === lost.time && still.frames === lost.frames,
          `no time passes without a context (${lost.time} -> ${still.time}, frames ${lost.frames} -> ${still.frames})`);
    check(await page.locator("#lost").isVisible(), "after a second the page says the picture is coming back");
    await restore(page);
    const back = await until(page, "the context back and drawn", (s) => !s.contextLost && s.restores === restores + 1 && s.frames > still.frames + 5, 10000);
    check(!(await page.locator("#lost").isVisible()), "the line goes with the loss");
    const ms = await page.evaluate(() => Module.sanshiRestoredFrameMs - Module.sanshiRestoredAtMs);
    check(ms >= 0, `a frame is drawn after the context came back (${ms} ms)`);
    return { lost, back, ms };
  }

  test("a lost WebGL context pauses the game, and given back draws the same picture: level select, then mid-walk in level 1 won after", async () => {
    const profile = freshProfile();
    let context = await launch(profile);
    try {
      const page = await open(context);
      await agree(page);
      await tapButton(page, "StartButton");
      await until(page, "level select", (s) => s.scene === 1);
      await settle(page, 30);
      const before = await page.screenshot();
      const first = await loseAndRestore(page);
      await settle(page, 10);
      const after = await page.screenshot();
      const same = await compare(page, before, after);
      check(same.off < 0.01 && same.colours > 10,
            `level select after the loss: ${(same.off * 100).toFixed(2)}% of the pixels differ, ${same.colours} colours`);

      await tapButton(page, "Level_1");
      await until(page, "level 1", (s) => s.scene === 2 && s.level === 1);
      await settle(page, 30);
      const file = `${t.content}/levels/01.solution.json`;
      const steps = JSON.parse(fs.readFileSync(file, "utf8")).steps;
      let second;
      for (const [i, step] of steps.entries()) {
        await until(page, "the character to stand", (s) => !s.walking && !s.turning);
        const at = JSON.parse(await page.evaluate(([x, y, z]) => UTF8ToString(Module._sanshi_probe_cell(x, y, z)), step.tap));
        check(!at.error, `cell ${step.tap}: ${at.error}`);
        await page.touchscreen.tap(at.x, at.y);
        await until(page, "the walk to start", (s) => s.walking || s.dialog.length > 0, 5000);
        if (i === 0) {
          const mid = await page.screenshot();
          second = await loseAndRestore(page);
          check(second.lost.walking, "the context was lost mid-walk");
          const shown = await compare(page, mid, await page.screenshot());
          check(shown.colours > 10, `the level is drawn again (${shown.colours} colours)`);
        }
        await until(page, "the walk to end", (s) => !s.walking, 30000);
      }
      const won = await until(page, "the win dialog", (s) => s.dialog.includes("胜利"), 15000);
      check(won.levelMax === 2, `level 1 won after the loss (level max ${won.levelMax})`);
      await until(page, "the saves stored", (s) => !s.saving, 10000);
      await context.close();
      context = await launch(profile);
      const back = await state(await open(context));
      check(back.levelMax === 2 && back.energy === won.energy,
            `after a relaunch: level max ${back.levelMax}, energy ${back.energy}; held ${won.levelMax}, ${won.energy}`);
      console.log(`     first frame ${first.ms.toFixed(1)} ms (level select) and ${second.ms.toFixed(1)} ms (mid-walk) after the context came back`);
    } finally {
      await context.close().catch(() => {});
      fs.rmSync(profile, { recursive: true, force: true });
    }
  });
}
