// The browser build played in Debian's headless Chromium on a phone-sized touch screen:
//   node tests/web/run.js [BUILD_DIR]      (default build/web; ./scripts/web builds it)
// Ends with "N passed, N failed" and exits non-zero when a test failed.
'use strict';

const path = require('path');
const zlib = require('zlib');
const { serve } = require('./serve');
const { launch, phone, open, automation, cssPoint, touch, frames, waitFor } = require('./browser');

const dir = path.resolve(process.argv[2] || path.join(__dirname, '..', '..', 'build', 'web'));
const BATTLE = 'battle=11&difficulty=1&seed=3&mute';

// Distinct colours on a grid over a PNG screenshot (8-bit RGB or RGBA, as Chromium writes).
function distinctColours(png) {
  const width = png.readUInt32BE(16);
  const height = png.readUInt32BE(20);
  const channels = { 2: 3, 6: 4 }[png[25]];
  if (png[24] !== 8 || !channels) throw new Error('unexpected PNG format');
  const chunks = [];
  for (let at = 8; at < png.length;) {
    const len = png.readUInt32BE(at);
    if (png.toString('ascii', at + 4, at + 8) === 'IDAT') chunks.push(png.subarray(at + 8, at + 8 + len));
    at += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(chunks));
  const stride = width * channels;
  const rows = [];
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = prev[i];
      const c = i >= channels ? prev[i - channels] : 0;
      const p = a + b - c;
      const paeth = Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c) ? a
        : Math.abs(p - b) <= Math.abs(p - c) ? b : c;
      line[i] = (line[i] + [0, a, b, (a + b) >> 1, paeth][filter]) & 255;
    }
    rows.push(line);
    prev = line;
  }
  const seen = new Set();
  for (let y = 0; y < height; y += 8)
    for (let x = 0; x < width; x += 8) {
      const o = x * channels;
      seen.add((rows[y][o] << 16) | (rows[y][o + 1] << 8) | rows[y][o + 2]);
    }
  return seen.size;
}

function check(condition, what) {
  if (!condition) throw new Error(what);
}

async function state(page) {
  const s = await automation(page, { cmd: 'state' });
  check(s.ok, `state: ${JSON.stringify(s)}`);
  return s;
}

// Steps the game by real frames until `done(state)` holds, or fails after `limit` frames.
async function until(page, what, done, limit = 240) {
  for (let i = 0; i < limit; i += 5) {
    const s = await state(page);
    if (done(s)) return s;
    await frames(page, 5);
  }
  throw new Error(`not within ${limit} frames: ${what}`);
}

// What IndexedDB holds for the save directory, by file name.
function storedSaves(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const req = indexedDB.open('/libsdl/mikiri/mikiri');
    req.onerror = () => reject(new Error('IndexedDB: ' + req.error));
    req.onsuccess = () => {
      const db = req.result;
      const tx = db.transaction(['FILE_DATA'], 'readonly');
      const all = tx.objectStore('FILE_DATA').getAllKeys();
      all.onsuccess = () => resolve(all.result.map((k) => String(k).split('/').pop()));
      all.onerror = () => reject(new Error('IndexedDB: ' + all.error));
    };
  }));
}

const tests = [];
const test = (name, fn) => tests.push({ name, fn });

test('the page loads on a phone and shows its first frame', async ({ page, base, log }) => {
  await open(page, base, BATTLE);
  const m = await page.evaluate(() => ({
    firstFrameMs: window.mikiri.firstFrameMs,
    loadingHidden: document.getElementById('loading').classList.contains('hidden'),
    turnShown: getComputedStyle(document.getElementById('turn')).display !== 'none',
    errorShown: !document.getElementById('error').classList.contains('hidden'),
    scrolls: document.scrollingElement.scrollHeight > innerHeight ||
      document.scrollingElement.scrollWidth > innerWidth,
    touchAction: getComputedStyle(document.getElementById('canvas')).touchAction,
    canvas: [document.getElementById('canvas').width, document.getElementById('canvas').height],
  }));
  check(m.firstFrameMs > 0, `firstFrameMs ${m.firstFrameMs}`);
  check(m.loadingHidden && !m.turnShown && !m.errorShown, `overlays ${JSON.stringify(m)}`);
  check(!m.scrolls && m.touchAction === 'none', `the page scrolls or zooms: ${JSON.stringify(m)}`);
  // The canvas has the screen's device pixels: 844×390 at scale 3.
  check(m.canvas[0] === 2532 && m.canvas[1] === 1170, `canvas ${m.canvas}`);
  const s = await state(page);
  check(s.scene === 'Battle' && s.timeScale === 1, `scene ${s.scene} at time scale ${s.timeScale}`);
  await frames(page, 10);
  const colours = distinctColours(await page.screenshot());
  check(colours > 50, `the screen is nearly blank (${colours} colours)`);
  check(!log.some((l) => l.startsWith('pageerror')), log.join('\n'));
});

test('without a battle asked for, the page opens on the title', async ({ page, base }) => {
  await open(page, base, 'mute');
  const s = await state(page);
  check(s.scene === 'Title', `scene ${s.scene}`);
});

test('the page gives the home screen a manifest and icons', async ({ page, base }) => {
  await page.goto(base + 'index.html?mute');
  const r = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    const manifest = await (await fetch(link.href)).json();
    const icons = [];
    for (const i of manifest.icons) {
      const res = await fetch(new URL(i.src, link.href));
      icons.push([i.src, res.status, res.headers.get('content-type')]);
    }
    return { manifest, icons };
  });
  check(r.manifest.display === 'fullscreen' && r.manifest.orientation === 'landscape',
    JSON.stringify(r.manifest));
  check(r.icons.length >= 2 && r.icons.every((i) => i[1] === 200 && /^image\//.test(i[2])),
    JSON.stringify(r.icons));
});

test('held upright, the game stops under a notice and comes back paused', async ({ page, base }) => {
  await open(page, base, BATTLE);
  await until(page, 'the battle running', (s) => s.timeScale === 1 && s.step > 10);
  const notice = () => getComputedStyle(document.getElementById('turn')).display !== 'none';
  check(!(await page.evaluate(notice)), 'a notice in landscape');
  await page.setViewportSize({ width: 390, height: 844 });
  await frames(page, 5);
  check(await page.evaluate(notice), 'no notice in portrait');
  const stopped = (await state(page)).step;
  await frames(page, 20);
  check((await state(page)).step === stopped, 'the game ran on under the notice');
  await page.setViewportSize({ width: 844, height: 390 });
  const back = await until(page, 'the game back', (s) => s.step > stopped, 60);
  check(back.timeScale === 0, `back at time scale ${back.timeScale}, not paused`);
  check(!(await page.evaluate(notice)), 'the notice stayed');
});

test('a bad page option shows what is wrong and starts nothing', async ({ page, base }) => {
  await page.goto(base + 'index.html?battle=11&difficulty=9&mute');
  await waitFor(page, 'the error notice',
    () => !document.getElementById('error').classList.contains('hidden'), 60000);
  const text = await page.evaluate(() => document.getElementById('error-text').textContent);
  check(/difficulty/.test(text), `error text: ${text}`);
  check(await page.evaluate(() => window.mikiri.firstFrameMs === null), 'a frame was shown');
});

test('a second tab on the same saves is refused, the first plays on', async ({ page, base }) => {
  await open(page, base, BATTLE);
  const second = await page.context().newPage();
  await second.goto(base + 'index.html?' + BATTLE);
  await waitFor(second, 'the notice in the second tab',
    () => !document.getElementById('error').classList.contains('hidden'), 60000);
  const text = await second.evaluate(() => document.getElementById('error-text').textContent);
  check(/another tab/.test(text), `second tab: ${text}`);
  check(await second.evaluate(() => window.mikiri.firstFrameMs === null), 'the second tab started');
  await second.close();
  const s = await state(page);
  await frames(page, 10);
  check((await state(page)).step > s.step, 'the first tab stopped');
});

test('a real touch on ATKButton hits the monster', async ({ page, base, cdp }) => {
  await open(page, base, BATTLE);
  const before = await until(page, 'a monster to fight', (s) => s.enemy && s.enemy.EHP > 0 &&
    s.player.PATKPossible);
  const at = await cssPoint(page, 'ATKButton');
  await touch(cdp, 'touchStart', [{ ...at, id: 1 }]);
  await frames(page, 2);
  await touch(cdp, 'touchEnd', [{ ...at, id: 1 }]);
  await until(page, `the monster's HP to fall from ${before.enemy.EHP}`,
    (s) => s.enemy && s.enemy.EHP < before.enemy.EHP, 120);
});

// The guard holds the player still, so the other finger pauses the game: each finger is its
// own pointer, and the second one lifting leaves the guard held.
test('two fingers: the guard stays held while the other finger taps', async ({ page, base, cdp }) => {
  await open(page, base, BATTLE);
  await until(page, 'the player free to guard', (s) => s.player.PATKPossible);
  const guard = await cssPoint(page, 'Skill2');
  const pause = await cssPoint(page, 'TimeStopButton');
  await touch(cdp, 'touchStart', [{ ...guard, id: 1 }]);
  await until(page, 'the guard', (s) => s.player.GuardDamageCut < 1, 30);
  await touch(cdp, 'touchStart', [{ ...guard, id: 1 }, { ...pause, id: 2 }]);
  await frames(page, 2);
  await touch(cdp, 'touchEnd', [{ ...pause, id: 2 }]);  // a click: the release over the button
  const paused = await until(page, 'the pause', (s) => s.timeScale === 0, 30);
  check(paused.player.GuardDamageCut < 1, 'the guard dropped when the other finger lifted');
  await touch(cdp, 'touchEnd', [{ ...guard, id: 1 }]);
  await until(page, 'the guard to end', (s) => s.player.GuardDamageCut === 1, 30);
});

test('a cleared battle is saved to IndexedDB and a reload brings it back', async ({ page, base, cdp }) => {
  await open(page, base, BATTLE);
  const before = await state(page);
  const played = await automation(page, { cmd: 'autoplay', seconds: 600 });
  check(played.ok && played.outcome === 'clear', `autoplay: ${JSON.stringify(played)}`);
  const after = await state(page);
  const [progress, gold] = [after.save.SaveDataValue[0], after.save.SaveDataValue[41]];
  check(progress > before.save.SaveDataValue[0], `progress ${progress}`);
  // Leaving the battle writes both save files, in one write-back.
  await frames(page, 5);
  const written = await page.evaluate(() => window.mikiri.savesWritten);
  const again = await cssPoint(page, 'CombatAgainButton');
  await touch(cdp, 'touchStart', [{ ...again, id: 1 }]);
  await frames(page, 2);
  await touch(cdp, 'touchEnd', [{ ...again, id: 1 }]);
  await waitFor(page, 'the saves to reach IndexedDB', (w) => window.mikiri.savesWritten > w &&
    window.mikiri.savesPending === 0 && window.mikiri.saveError === null, 20000, written);
  const files = await storedSaves(page);
  check(files.includes('savedata.json') && files.includes('savedataver1.json'),
    `IndexedDB holds ${files}`);

  await page.reload();
  await waitFor(page, 'the first frame after the reload',
    () => window.mikiri && window.mikiri.firstFrameMs !== null, 60000);
  const back = await state(page);
  check(back.save.SaveDataValue[0] === progress && back.save.SaveDataValue[41] === gold,
    `after the reload: progress ${back.save.SaveDataValue[0]}, gold ${back.save.SaveDataValue[41]}`);
  check(!back.save.SaveBreak && !back.save.SaveBreakVer1, 'the reloaded save reads as damaged');
});

async function main() {
  const server = await serve(dir);
  const browser = await launch();
  let passed = 0;
  let failed = 0;
  for (const t of tests) {
    // Each test has a page of its own, with storage of its own.
    const { context, page, log, cdp } = await phone(browser);
    const started = Date.now();
    try {
      await t.fn({ page, base: server.url, log, cdp });
      passed++;
      console.log(`ok   ${t.name} (${Date.now() - started} ms)`);
    } catch (e) {
      failed++;
      console.log(`FAIL ${t.name}: ${e.message}`);
      if (log.length) console.log('     page log:\n     ' + log.slice(-15).join('\n     '));
    }
    await context.close();
  }
  await browser.close();
  server.close();
  console.log(`${passed} passed, ${failed} failed`);
  process.exitCode = failed ? 1 : 0;
}

main().catch((e) => {
  console.error(`web tests: ${e.message}`);
  console.log('0 passed, 1 failed');
  process.exitCode = 1;
});
