// Browser figures of the build in build/web (./scripts/web --no-serve builds it; the node
// packages come from ./tests/web/install), in Debian's headless Chromium on the phone-sized
// touch screen of the browser tests (844×390 at device scale 3, WebGL on the CPU):
//  - page load to first frame: navigation start to the first frame on the canvas, median of
//    the loads (each in a fresh context, so nothing is cached);
//  - frame times over 600 frames of a Grassland boss battle (stage 15, difficulty 1): the
//    time between animation frames, and the game's own work in a frame (events, steps,
//    drawing calls; the GPU's part is not in it), median and 99th percentile;
//  - the sizes of index.wasm, index.js and index.data, raw and gzipped.
// Usage: node bench/web.js [build dir] [loads]
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { serve } = require('../tests/web/serve');
const { launch, phone, open, frames } = require('../tests/web/browser');

const dir = path.resolve(process.argv[2] || path.join(__dirname, '..', 'build', 'web'));
const loads = Number(process.argv[3] || 7);

const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(s.length * q))];
};
const f1 = (x) => x.toFixed(1);

async function main() {
  for (const f of ['index.wasm', 'index.js', 'index.data']) {
    const body = fs.readFileSync(path.join(dir, f));
    const gz = zlib.gzipSync(body, { level: 9 }).length;
    console.log(`size ${f}: ${(body.length / 1024).toFixed(0)} KiB raw, ${(gz / 1024).toFixed(0)} KiB gzipped`);
  }
  const server = await serve(dir);
  const browser = await launch();
  const first = [];
  for (let i = 0; i < loads; i++) {
    const { context, page } = await phone(browser);
    await open(page, server.url, 'battle=15&difficulty=1&seed=3&mute');
    first.push(await page.evaluate(() => window.mikiri.firstFrameMs));
    await context.close();
  }
  console.log(`first frame: median ${f1(quantile(first, 0.5))} ms over ${loads} loads ` +
    `(${first.map(f1).join(', ')})`);

  const { context, page } = await phone(browser);
  await open(page, server.url, 'battle=15&difficulty=1&seed=3&mute');
  await frames(page, 60);
  const intervals = await page.evaluate((n) => new Promise((resolve) => {
    const out = [];
    let last = null;
    const tick = (t) => {
      if (last !== null) out.push(t - last);
      last = t;
      if (out.length < n) requestAnimationFrame(tick);
      else resolve(out);
    };
    requestAnimationFrame(tick);
  }), 600);
  const work = await page.evaluate(() => window.mikiri.frameWorkMs.slice(-600));
  const state = JSON.parse(await page.evaluate(() => window.mikiri.automation('{"cmd":"state"}')));
  console.log(`boss battle (stage 15), ${intervals.length} frames: between frames median ` +
    `${f1(quantile(intervals, 0.5))} ms, p99 ${f1(quantile(intervals, 0.99))} ms; game work ` +
    `median ${quantile(work, 0.5).toFixed(2)} ms, p99 ${quantile(work, 0.99).toFixed(2)} ms ` +
    `(${work.length} frames; scene ${state.scene}, step ${state.step})`);
  await context.close();
  await browser.close();
  server.close();
}

main().catch((e) => {
  console.error(`bench/web.js: ${e.message}`);
  process.exitCode = 1;
});
