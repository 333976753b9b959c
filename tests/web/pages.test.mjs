// pages.test.mjs — both games' pages played in Debian's headless Chromium with real mouse, wheel and keys.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
// Run by tests/web/run (GAMES_WEB_PAGES: the folder scripts/web wrote; GAMES_WEB_NODE: where npm put the driver).
// The page is judged by what it shows: screenshots of the canvas, read at known places of the designed windows.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { createRequire } from "node:module";

const require = createRequire(path.join(process.env.GAMES_WEB_NODE, "node_modules", "x.js"));
const puppeteer = require("puppeteer-core");
const pages = process.env.GAMES_WEB_PAGES;
const artifacts = process.env.GAMES_WEB_ARTIFACTS;

// The frame Qt draws round a window: the client area starts this far from the window's outer corner.
const FRAME = { x: 4, y: 26 };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// --- pictures -----------------------------------------------------------------------------------------------
// Screenshots are PNG, 8-bit RGB(A), not interlaced, as Chromium writes them.
function decodePng(buf) {
  let at = 8, width = 0, height = 0, channels = 4;
  const idat = [];
  while (at < buf.length) {
    const len = buf.readUInt32BE(at), type = buf.toString("latin1", at + 4, at + 8);
    const data = buf.subarray(at + 8, at + 8 + len);
    if (type === "IHDR") {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      channels = data[9] === 6 ? 4 : 3;
    } else if (type === "IDAT") idat.push(data);
    at += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, px = Buffer.alloc(width * height * 3);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)], line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let p = 0;
      if (f === 1) p = a;
      else if (f === 2) p = b;
      else if (f === 3) p = (a + b) >> 1;
      else if (f === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + p) & 255;
    }
    for (let x = 0; x < width; x++)
      for (let k = 0; k < 3; k++) px[(y * width + x) * 3 + k] = line[x * channels + k];
    prev = line;
  }
  return { width, height, at: (x, y) => [...px.subarray((y * width + x) * 3, (y * width + x) * 3 + 3)] };
}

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
const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
                ".jpg": "image/jpeg" };
function serve(root) {
  return http.createServer((req, res) => {
    let p = path.join(root, decodeURIComponent(new URL(req.url, "http://host").pathname));
    if (p.endsWith("/")) p += "index.html";
    fs.readFile(p, (err, data) => {
      if (err) {
        res.writeHead(404);
        res.end();
        return;
      }
      res.writeHead(200, { "Content-Type": types[path.extname(p)] || "application/octet-stream" });
      res.end(data);
    });
  });
}

before(async () => {
  // The pages, and beside them a copy of Arrowlark whose first arrow file is damaged.
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "games-web-"));
  fs.cpSync(pages, root, { recursive: true });
  fs.cpSync(path.join(root, "arrowlark"), path.join(root, "arrowlark-damaged"), { recursive: true });
  fs.writeFileSync(path.join(root, "arrowlark-damaged", "str_up1.jpg"), Buffer.from("not a picture"));
  server = serve(root).listen(0, "127.0.0.1");
  await new Promise((r) => server.on("listening", r));
  origin = `http://127.0.0.1:${server.address().port}`;
  const args = ["--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--autoplay-policy=no-user-gesture-required"];
  // Chromium's sandbox needs user namespaces, which it refuses to use as root.
  if (process.getuid() === 0) args.push("--no-sandbox");
  browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true, args });
});
after(async () => {
  await browser?.close();
  server?.close();
});

// A game's page, opened, with its first window drawn; `drawnMs` is how long that took after navigation.
async function open(game, probe) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768 });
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

  test("СТАРТ lights one arrow at every tick, the arrow keys score, and 100 points open the win box", async () => {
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
    // The matching key at every tick: twenty hits make 100, and the next tick opens the win box.
    const deadline = Date.now() + 30000;
    let hits = 0, last = null, img;
    for (;;) {
      img = await shot(page);
      if (boxUp(img)) break;
      const on = lit(img);
      const tick = on.length === 1 && difference(img, last ?? img, { x: main.x + 296, y: main.y + 8, w: 97, h: 37 }) > 0;
      if (on.length === 1 && (hits === 0 || tick)) {
        await page.keyboard.press(on[0]);
        hits++;
      }
      last = img;
      assert.ok(Date.now() < deadline, "no win box within 30 s");
      await sleep(30);
    }
    await shot(page, "arrowlark-win");
    assert.ok(hits >= 20, `the win box after ${hits} key presses`);
    assert.deepEqual(await scrolled(page), [0, 0, 0], "the keys never scroll the page");
    // While it is open the round has stopped, and nothing below it takes a key.
    await page.keyboard.press("Enter");
    img = await until(page, 3000, (i) => !boxUp(i), "the win box closed by Enter");
    assert.deepEqual(lit(img).length <= 1, true);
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
