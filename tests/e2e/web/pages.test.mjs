// pages.test.mjs — both games' pages played in Debian's headless Chromium with real mouse, wheel and keys.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
// Run by tests/e2e/web/run (GAMES_WEB_PAGES: the folder scripts/web wrote; GAMES_WEB_NODE: where npm put the driver).
// The page is judged by what it shows: screenshots of the canvas, read at known places of the designed windows.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { decodePng, launch, puppeteer, serve } from "./browser.mjs";

const pages = process.env.GAMES_WEB_PAGES;
const artifacts = process.env.GAMES_WEB_ARTIFACTS;

// The frame Qt draws round a window: the client area starts this far from the window's outer corner.
const FRAME = { x: 4, y: 26 };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const near = (c, want, tol = 40) => c.every((v, i) => Math.abs(v - want[i]) <= tol);
// How many pixels of rectangle r (x, y, w, h) match pred.
function count(img, r, pred) {
  let n = 0;
  for (let y = r.y; y < r.y + r.h; y++) for (let x = r.x; x < r.x + r.w; x++) if (pred(img.at(x, y))) n++;
  return n;
}
// The mean colour difference of rectangle r between two pictures.
function difference(a, b, r) {
  let sum = 0;
  for (let y = r.y; y < r.y + r.h; y++)
    for (let x = r.x; x < r.x + r.w; x++) {
      const p = a.at(x, y), q = b.at(x, y);
      sum += Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) + Math.abs(p[2] - q[2]);
    }
  return sum / (r.w * r.h * 3);
}

// --- the browser --------------------------------------------------------------------------------------------
let server, browser, origin;
before(async () => {
  // The pages, and beside them a copy of Arrowlark whose first arrow file is damaged.
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "games-web-"));
  fs.cpSync(pages, root, { recursive: true });
  fs.cpSync(path.join(root, "arrowlark"), path.join(root, "arrowlark-damaged"), { recursive: true });
  fs.writeFileSync(path.join(root, "arrowlark-damaged", "str_up1.jpg"), Buffer.from("not a picture"));
  server = serve(root).listen(0, "127.0.0.1");
  await new Promise((r) => server.on("listening", r));
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await launch(puppeteer);
});
after(async () => {
  await browser?.close();
  server?.close();
});

// A game's page, opened, with its first window drawn; `drawnMs` is how long that took after navigation.
async function open(game, probe, viewport = { width: 1024, height: 768 }) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.errors = [];
  page.on("pageerror", (e) => page.errors.push(e.message));
  const started = Date.now();
  await page.goto(`${origin}/${game}/`);
  const deadline = started + 10000;
  for (;;) {
    const img = await shot(page);
    if (probe(img)) break;
    assert.ok(Date.now() < deadline, `${game}: no window drawn within 10 s`);
    await sleep(20);
  }
  page.drawnMs = Date.now() - started;
  console.log(`${game}: first window drawn ${page.drawnMs} ms after navigation`);
  return page;
}
const shot = async (page, name) => {
  const png = Buffer.from(await page.screenshot({ type: "png" }));
  if (name && artifacts) fs.writeFileSync(path.join(artifacts, `${name}.png`), png);
  return decodePng(png);
};
// Waits up to ms for pred(screenshot); returns that screenshot.
async function until(page, ms, pred, what) {
  const deadline = Date.now() + ms;
  for (;;) {
    const img = await shot(page);
    if (pred(img)) return img;
    if (Date.now() > deadline) {
      await shot(page, what.replace(/\W+/g, "-"));
      assert.fail(`not seen within ${ms} ms: ${what}`);
    }
    await sleep(25);
  }
}
const scrolled = (page) => page.evaluate(() => [window.scrollX, window.scrollY, document.scrollingElement.scrollTop]);

// The active title bar Qt draws, in the colour of the main window's on load.
const TITLE = [0x2f, 0x8f, 0xd0];
// Whether a window's active title bar runs across rectangle r (a box's opens there, a window's goes grey).
const activeTitle = (img, r) => count(img, r, (c) => near(c, TITLE, 30)) > r.w * r.h * 0.5;
// A box centred on the page: its active title lies in the band above the centre, below the windows' titles.
const boxUp = (img) => {
  for (let y = 262; y < 384; y += 2) if (activeTitle(img, { x: 440, y, w: 140, h: 2 })) return y;
  return 0;
};

// --- Arrowlark ----------------------------------------------------------------------------------------------
describe("Arrowlark in a page", () => {
  const main = { x: 387 + FRAME.x, y: 235 + FRAME.y };  // the client area's corner: designed corner plus frame
  const at = (x, y) => ({ x: main.x + x, y: main.y + y });
  // The arrow boxes, by direction as the keys name them.
  const arrows = { ArrowUp: [184, 8, 49, 73], ArrowLeft: [40, 168, 73, 49], ArrowDown: [184, 296, 49, 73],
                   ArrowRight: [296, 160, 73, 49] };
  // A lit arrow shows on yellow.
  const lit = (img) => Object.keys(arrows).filter((k) => {
    const [x, y, w, h] = arrows[k];
    const yellow = (c) => c[0] > 190 && c[1] > 170 && c[2] < c[0] - 25;
    return count(img, { x: main.x + x + 2, y: main.y + y + 2, w: w - 4, h: h - 4 }, yellow) > (w - 4) * (h - 4) / 4;
  });
  const click = (page, x, y) => page.mouse.click(at(x, y).x, at(x, y).y);
  const START = [56, 316], HELP = [332, 356];
  const drawn = (img) => activeTitle(img, { x: main.x + 20, y: main.y - 18, w: 300, h: 8 }) &&
                         count(img, { x: main.x, y: main.y, w: 404, h: 394 }, (c) => c[0] > 150 && c[2] < 120) > 1000;

  test("the first window is drawn at its designed place", async () => {
    const page = await open("arrowlark", drawn);
    const img = await shot(page, "arrowlark-first");
    // The outer frame's corner at the designed (387, 235): frame there, page outside.
    assert.ok(!near(img.at(385, 300), img.at(389, 300), 10), "the frame's left edge is at x 387");
    assert.ok(!near(img.at(500, 233), img.at(500, 238), 10), "the frame's top edge is at y 235");
    assert.deepEqual(lit(img), [], "no arrow lit before СТАРТ");
    await page.close();
  });

  const SCORE = { x: main.x + 296, y: main.y + 8, w: 97, h: 37 };
  // Calls fn(tick, litKey, screenshot) once at every tick of the round: the first tick lights an arrow, and
  // each later one redraws the score after a key press. fn presses at most one key, or returns false to stop.
  async function everyTick(page, fn, ms = 30000) {
    const deadline = Date.now() + ms;
    let last = null;
    for (let tick = 0; ; ) {
      const img = await shot(page);
      const on = lit(img);
      if (boxUp(img) || (on.length === 1 && (tick === 0 || difference(img, last, SCORE) > 0))) {
        if ((await fn(tick++, on[0], img)) === false) return img;
        last = img;
      }
      assert.ok(Date.now() < deadline, `the round went on for ${ms} ms`);
      await sleep(20);
    }
  }
  const otherThan = (key) => Object.keys(arrows).find((k) => k !== key);

  test("on a page too small for the designed place the window moves in until it fits", async () => {
    // 404 × 394 inside, with Qt's frame 412 × 424: on a 600 × 500 page its corner goes to (188, 76).
    const corner = { x: 600 - 404 - 2 * FRAME.x, y: 500 - 394 - FRAME.y - FRAME.x };
    const page = await open("arrowlark", (img) => activeTitle(img, { x: corner.x + 30, y: corner.y + 8, w: 300, h: 8 }),
                            { width: 600, height: 500 });
    const img = await shot(page, "arrowlark-small-page");
    assert.ok(!near(img.at(corner.x - 2, corner.y + 100), img.at(corner.x + 2, corner.y + 100), 10), "the frame's left edge");
    assert.ok(!near(img.at(corner.x + 100, corner.y - 2), img.at(corner.x + 100, corner.y + 3), 10), "the frame's top edge");
    assert.deepEqual(await scrolled(page), [0, 0, 0]);
    await page.close();
  });

  test("СТАРТ lights one arrow at every tick", async () => {
    const page = await open("arrowlark", drawn);
    await click(page, ...START);
    // Each tick lights one arrow (the same one again, too): from the first tick on, every look finds one lit.
    await until(page, 2000, (i) => lit(i).length === 1, "the first tick's arrow");
    for (let i = 0; i < 8; i++) {
      const img = await shot(page);
      if (lit(img).length !== 1) await shot(page, "arrowlark-not-one-lit");
      assert.equal(lit(img).length, 1, "one arrow lit during a round");
      await sleep(150);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test("a hit scores 5 and a miss costs 2, seen at the next tick, and 100 points open the win box", async () => {
    const page = await open("arrowlark", drawn);
    await click(page, ...START);
    // Three misses make -6; then 21 hits make 99, no win yet, and the 22nd hit 104, which wins at the next
    // tick. A hit of 6 would win a tick early, a miss of 1 or of 4 a tick early or late.
    let hits = 0, winAfter = -1;
    await everyTick(page, async (tick, key, img) => {
      if (boxUp(img)) {
        winAfter = hits;
        return false;
      }
      assert.ok(hits < 22, "no win box after 22 hits");
      await page.keyboard.press(tick < 3 ? otherThan(key) : key);
      if (tick >= 3) hits++;
    });
    await shot(page, "arrowlark-win");
    assert.equal(winAfter, 22, "the win box at the tick after the 22nd hit");
    assert.deepEqual(await scrolled(page), [0, 0, 0], "the keys never scroll the page");
    // The round stopped with the win: Enter closes the box, and no arrow changes any more.
    await page.keyboard.press("Enter");
    const img = await until(page, 3000, (i) => !boxUp(i), "the win box closed by Enter");
    await sleep(1200);
    assert.ok(difference(await shot(page), img, { x: main.x, y: main.y, w: 404, h: 394 }) < 1, "the round is over");
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test("the win box over the help box during a round, and the help box again after it", async () => {
    const page = await open("arrowlark", drawn);
    await click(page, ...START);
    // Twenty hits make 100; the help box opens before the tick that sees them, which opens the win box over it.
    let help = null;
    await everyTick(page, async (tick, key) => {
      await page.keyboard.press(key);
      if (tick < 19) return true;
      await click(page, ...HELP);
      help = await until(page, 400, boxUp, "the help box before the next tick");
      return false;
    });
    const band = { x: 240, y: boxUp(help), w: 544, h: 120 };
    const win = await until(page, 2000, (i) => boxUp(i) && difference(i, help, band) > 2, "the win box over the help box");
    await shot(page, "arrowlark-win-over-help");
    await page.keyboard.press("Enter");
    // The help box again, as it was, then its second box, then none.
    let img = await until(page, 2000, (i) => boxUp(i) && difference(i, help, band) < 1, "the help box again");
    await page.keyboard.press("Enter");
    img = await until(page, 2000, (i) => boxUp(i) && difference(i, help, band) > 1, "the help's second box");
    await page.keyboard.press("Enter");
    await until(page, 2000, (i) => !boxUp(i), "no box left");
    assert.ok(win && img);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test("the help's two boxes in a row during a round, which goes on behind them", async () => {
    const page = await open("arrowlark", drawn);
    await click(page, ...START);
    await until(page, 2000, (i) => lit(i).length === 1, "the first tick's arrow");
    await click(page, ...HELP);
    let img = await until(page, 3000, boxUp, "the help box");
    const first = boxUp(img);
    await page.keyboard.press("Enter");
    // The second box of the help follows the first at once.
    img = await until(page, 3000, (i) => boxUp(i) && difference(i, img, { x: 300, y: first, w: 424, h: 100 }) > 1,
                      "the help box's second box");
    await page.keyboard.press("Enter");
    await until(page, 3000, (i) => !boxUp(i), "both help boxes closed");
    // The round went on behind the boxes: an arrow is lit still, and the keys reach the window again.
    await until(page, 2000, (i) => lit(i).length === 1, "an arrow lit after the boxes");
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test("the cue switch comes first on the page, off: turned on, the ticks are heard through Web Audio", async () => {
    const page = await open("arrowlark", drawn);
    // What a browser's screen reader finds: the switch first, then the canvas, which holds the keyboard.
    const tree = await page.accessibility.snapshot({ interestingOnly: true });
    const flat = [];
    const walk = (n) => { flat.push(n); (n.children || []).forEach(walk); };
    walk(tree);
    const sw = flat.findIndex((n) => n.role === "checkbox" && n.name === "Sound cues");
    const canvas = flat.findIndex((n) => n.role === "Canvas");
    assert.ok(sw >= 0 && canvas > sw, "the switch before the game in reading order");
    assert.equal(flat[sw].checked, false, "off by default");
    assert.equal(flat[canvas].focused, true, "the game has the keyboard once loaded");
    // Off: nothing is made to play.
    await click(page, ...START);
    await until(page, 2000, (i) => lit(i).length === 1, "the first tick's arrow");
    assert.equal(await page.evaluate(() => self.moduleConfig.cueNode === undefined), true, "no stream while off");
    // On, with the mouse as a player turns it on; what the page plays is recorded as it plays.
    const box = await (await page.$("#cues-switch")).boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    const peak = await page.evaluate(() => new Promise((resolve) => {
      const m = self.moduleConfig, ctx = m.cueContext, tap = ctx.createAnalyser();
      m.cueNode.connect(tap);
      const data = new Float32Array(tap.fftSize);
      let peak = 0;
      const look = setInterval(() => {
        tap.getFloatTimeDomainData(data);
        for (const v of data) peak = Math.max(peak, Math.abs(v));
      }, 10);
      setTimeout(() => { clearInterval(look); resolve(peak); }, 2500);
    }));
    console.log(`arrowlark: cue peak ${peak.toFixed(3)} of full scale in 2.5 s of ticks`);
    assert.ok(peak > 0.2, `the ticks' cues heard (peak ${peak})`);
    assert.equal(await page.evaluate(() => document.getElementById("cues-switch").checked), true);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test("the difficulty window sets the pace: the hardest lights an arrow every 100 ms", async () => {
    const page = await open("arrowlark", drawn);
    // How often the lit arrow changes in 3 s of a round: at most 7 at the designed 500 ms a tick (the look
    // takes a screenshot longer than 3 s), many more at 100 ms, of which a look every 50 ms sees most.
    const changes = async () => {
      let n = 0, before = null;
      for (const end = Date.now() + 3000; Date.now() < end; ) {
        const on = lit(await shot(page)).join();
        if (on && before !== null && on !== before) n++;
        if (on) before = on;
      }
      return n;
    };
    await click(page, ...START);
    await until(page, 2000, (i) => lit(i).length === 1, "the first tick's arrow");
    const designed = await changes();
    // СЛОЖНОСТЬ stops the round and opens the difficulty window; End takes its bar to сложно, Enter is OK.
    await click(page, 80, 32);
    const sl = { x: 445 + FRAME.x, y: 184 + FRAME.y };
    await until(page, 2000, (i) => activeTitle(i, { x: sl.x + 10, y: sl.y - 18, w: 60, h: 8 }) ||
                                   count(i, { x: sl.x, y: sl.y, w: 153, h: 103 }, (c) => near(c, [0xd4, 0xd0, 0xc8], 8)) > 5000,
                "the difficulty window");
    await shot(page, "arrowlark-difficulty");
    await page.keyboard.press("End");
    await page.keyboard.press("Enter");
    await sleep(300);
    await click(page, ...START);
    await until(page, 2000, (i) => lit(i).length === 1, "the first tick's arrow at the new pace");
    const hardest = await changes();
    console.log(`arrowlark: the lit arrow changed ${designed} times in 3 s at the designed pace, ${hardest} at the hardest`);
    assert.ok(designed <= 7, `${designed} changes at 500 ms a tick`);
    assert.ok(hardest >= 9, `${hardest} changes at 100 ms a tick`);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test("a damaged arrow file opens the error box, and the round goes on", async () => {
    const page = await open("arrowlark-damaged", drawn);
    await click(page, ...START);
    const img = await until(page, 5000, boxUp, "the error box of the damaged file");
    await shot(page, "arrowlark-damaged-error");
    assert.ok(img);
    await page.keyboard.press("Enter");
    await until(page, 5000, (i) => lit(i).length === 1 || boxUp(i), "the round going on after the error box");
    assert.deepEqual(page.errors, [], "no exception reached the page");
    await page.close();
  });

  test("closing the main window gives the farewell box, then the page says the game has ended", async () => {
    const page = await open("arrowlark", drawn);
    // Qt's close mark at the right end of the title bar.
    await page.mouse.click(387 + 404 + 2 * FRAME.x - 12, 235 + 12);
    await until(page, 3000, boxUp, "the farewell box");
    await shot(page, "arrowlark-farewell");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => !document.getElementById("status").hidden &&
                                     /has ended/.test(document.getElementById("status-text").textContent),
                               { timeout: 3000 });
    assert.equal(await page.evaluate(() => document.getElementById("again").hidden), false, "it offers to start again");
    await page.close();
  });
});

// --- Болтокрут ----------------------------------------------------------------------------------------------
describe("Болтокрут in a page", () => {
  const menu = { x: 300 + FRAME.x, y: 184 + FRAME.y };
  const game = { x: 339 + FRAME.x, y: 157 + FRAME.y };
  const bolts = [[8, 16], [32, 24], [120, 24], [216, 32], [360, 16], [216, 128], [328, 120], [8, 232], [32, 224],
                 [120, 216], [152, 240], [360, 232], [8, 408], [360, 408]];
  const menuDrawn = (img) => activeTitle(img, { x: menu.x + 20, y: menu.y - 18, w: 300, h: 8 });
  // The game window's title bar, active or not.
  const gameShown = (img) => count(img, { x: game.x + 140, y: game.y - 18, w: 200, h: 8 },
                                   (c) => near(c, TITLE, 30) || near(c, [0x80, 0x80, 0x80], 12)) > 1400;

  test("the menu, a new game with its instruction box, and a bolt that nineteen wheel notches make drop", async () => {
    const page = await open("boltwhirl", menuDrawn);
    const before = await shot(page, "boltwhirl-menu");
    await page.mouse.click(menu.x + 64, menu.y + 20);  // Новая Игра!!!
    await until(page, 3000, boxUp, "the instruction box");
    await page.keyboard.press("Enter");
    let img = await until(page, 3000, (i) => gameShown(i) && !boxUp(i), "the game window");
    // Active once the box is gone, as the desktop's window manager makes it.
    await until(page, 2000, (i) => activeTitle(i, { x: game.x + 140, y: game.y - 18, w: 200, h: 8 }), "the game window active");
    await shot(page, "boltwhirl-game");
    const boltAt = (b) => ({ x: game.x + b[0], y: game.y + b[1], w: 15, h: 15 });
    const intact = img;
    // Each bolt: a click picks it, nineteen notches towards the player fill the bar, and it drops.
    for (let n = 0; n < bolts.length; n++) {
      const b = boltAt(bolts[n]);
      await page.mouse.click(b.x + 7, b.y + 7);
      await page.mouse.move(game.x + 190, game.y + 300);
      for (let k = 0; k < 19; k++) {
        await page.mouse.wheel({ deltaY: 100 });
        await sleep(10);
      }
      img = await until(page, 3000, (i) => difference(i, intact, b) > 20 || boxUp(i), `bolt ${n + 1} dropped`);
      if (n === 0) assert.deepEqual(await scrolled(page), [0, 0, 0], "the wheel never scrolls the page");
    }
    // Every bolt gone: the win box with the time, then the way back to the menu.
    await until(page, 5000, boxUp, "the win box");
    await shot(page, "boltwhirl-win");
    for (let i = 0; i < 3; i++) {
      img = await shot(page);
      if (!boxUp(img)) break;
      await page.keyboard.press("Enter");
      await sleep(300);
    }
    await until(page, 3000, (i) => menuDrawn(i) && !boxUp(i), "the menu again");
    assert.ok(difference(img, before, { x: menu.x, y: menu.y, w: 401, h: 44 }) < 5, "the menu as it was");
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

describe("Болтокрут ending in a page", () => {
  const menu = { x: 300 + FRAME.x, y: 184 + FRAME.y };
  const menuDrawn = (img) => activeTitle(img, { x: menu.x + 20, y: menu.y - 18, w: 300, h: 8 });
  const ended = (page) => page.waitForFunction(
    () => !document.getElementById("status").hidden && /has ended/.test(document.getElementById("status-text").textContent),
    { timeout: 3000 });
  // The close mark at the right end of the menu's title bar, and its Выход button: one farewell each, then the end.
  for (const [how, x, y] of [["the close mark", menu.x + 401 + FRAME.x - 12, 184 + 12], ["Выход", menu.x + 336, menu.y + 20]]) {
    test(`${how} gives the farewell box, then the page says the game has ended`, async () => {
      const page = await open("boltwhirl", menuDrawn);
      await page.mouse.click(x, y);
      await until(page, 3000, boxUp, "the farewell box");
      await page.keyboard.press("Enter");
      await ended(page);
      const img = await shot(page);
      assert.equal(boxUp(img), 0, "no second farewell");
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});

// --- the zips -----------------------------------------------------------------------------------------------
describe("the portals' zips", () => {
  test("each holds its page with index.html at the root, and every file of the page's folder", () => {
    const version = fs.readdirSync(pages).map((f) => /^arrowlark-(.*)-web\.zip$/.exec(f)).find(Boolean)?.[1];
    assert.ok(version, "arrowlark-<version>-web.zip in the pages' folder");
    for (const game of ["arrowlark", "boltwhirl"]) {
      const names = execFileSync("unzip", ["-Z1", path.join(pages, `${game}-${version}-web.zip`)], { encoding: "utf8" })
        .split("\n").filter((n) => n && !n.endsWith("/")).sort();
      const files = [];
      const walk = (dir) => {
        for (const e of fs.readdirSync(path.join(pages, game, dir), { withFileTypes: true }))
          if (e.isDirectory()) walk(path.join(dir, e.name));
          else files.push(path.join(dir, e.name));
      };
      walk("");
      files.sort();
      assert.ok(names.includes("index.html"), `${game}: index.html at the zip's root`);
      assert.deepEqual(names, files, `${game}: the zip holds the page's folder`);
    }
  });
});
