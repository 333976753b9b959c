// web_cpu.mjs — Arrowlark's processor use in headless Chromium: between rounds, and in a round at 100 ms a tick.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
// Run by `tests/e2e/web/run --bench` after scripts/web. Prints the page's own processor time (Chromium's
// TaskDuration: script, layout, paint) per second of wall time; the GPU and audio processes are not counted.
import { launch, puppeteer, serve } from "../tests/e2e/web/browser.mjs";

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const server = serve(process.env.GAMES_WEB_PAGES).listen(0, "127.0.0.1");
await new Promise((r) => server.on("listening", r));
const browser = await launch(puppeteer);
const page = await browser.newPage();
await page.setViewport({ width: 1024, height: 768 });
const cdp = await page.createCDPSession();
await cdp.send("Performance.enable");
const busy = async () => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
// Processor seconds per wall second over ms.
const over = async (ms) => {
  const b = await busy(), t = Date.now();
  await sleep(ms);
  return (await busy() - b) / ((Date.now() - t) / 1000);
};

await page.goto(`http://127.0.0.1:${server.address().port}/arrowlark/`);
await sleep(3000);  // loaded, first window drawn
const client = (x, y) => [387 + 4 + x, 235 + 26 + y];
const idle = await over(5000);
// The hardest pace: СЛОЖНОСТЬ, End, Enter; then СТАРТ.
await page.mouse.click(...client(80, 32));
await sleep(500);
await page.keyboard.press("End");
await page.keyboard.press("Enter");
await sleep(300);
await page.mouse.click(...client(56, 316));
await sleep(500);
const round = await over(5000);
console.log(`arrowlark in Chromium: between rounds ${(idle * 1000).toFixed(1)} ms of processor per second; ` +
            `a 100 ms round ${(round * 1000).toFixed(1)} ms per second (${(round * 100).toFixed(2)} ms a tick)`);
await browser.close();
server.close();
