// browser.mjs — what the pages' tests and benchmarks share: the driver, a local server, Chromium, screenshots.
// SPDX-FileCopyrightText: 2026 Zorvane
// SPDX-License-Identifier: GPL-3.0-or-later
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import zlib from "node:zlib";
import { createRequire } from "node:module";

// npm installed the driver into the cache (tests/e2e/web/run); GAMES_WEB_NODE names the folder.
const require = createRequire(path.join(process.env.GAMES_WEB_NODE, "node_modules", "x.js"));
export const puppeteer = require("puppeteer-core");

const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
                ".jpg": "image/jpeg" };
// A static server of folder root, as any web server serves the pages (uncompressed).
export function serve(root) {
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

// Debian's Chromium, headless, drawing WebGL in software.
export function launch(driver) {
  const args = ["--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--autoplay-policy=no-user-gesture-required"];
  // Chromium's sandbox needs user namespaces, which it refuses to use as root.
  if (process.getuid() === 0) args.push("--no-sandbox");
  return driver.launch({ executablePath: "/usr/bin/chromium", headless: true, args });
}

// --- pictures -----------------------------------------------------------------------------------------------
// Screenshots are PNG, 8-bit RGB(A), not interlaced, as Chromium writes them.
export function decodePng(buf) {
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

