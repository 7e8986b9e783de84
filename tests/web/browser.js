// What the browser tests and the browser benchmark share: a small HTTP server for the built
// page on 127.0.0.1, Debian's Chromium through playwright-core, a phone-sized touch context,
// the page's automation and real touches on the game's objects.
'use strict';

const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');
const { serve } = require('./serve');

// Debian's chromium from PATH; the sandbox needs an unprivileged user, so root goes without.
async function launch() {
  let executablePath;
  try {
    executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch {
    throw new Error('chromium is not on PATH: run ./scripts/setup');
  }
  const args = [
    // WebGL through the CPU: there is no GPU in the test machines.
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--autoplay-policy=no-user-gesture-required',
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath, headless: true, args });
}

// A phone held sideways: 844×390 CSS pixels at device scale 3, with touch.
async function phone(browser) {
  const context = await browser.newContext({
    viewport: { width: 844, height: 390 },
    deviceScaleFactor: 3,
    isMobile: true,
    hasTouch: true,
  });
  const page = await context.newPage();
  const log = [];
  page.on('console', (m) => log.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => log.push(`pageerror: ${e.message}`));
  return { context, page, log, cdp: await context.newCDPSession(page) };
}

async function waitFor(page, what, expression, timeoutMs, arg = null) {
  try {
    await page.waitForFunction(expression, arg, { timeout: timeoutMs, polling: 50 });
  } catch (e) {
    throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}`);
  }
}

// Loads the page with its options and waits for the first frame.
async function open(page, base, query, timeoutMs = 60000) {
  await page.goto(base + 'index.html' + (query ? '?' + query : ''));
  await waitFor(page, 'the first frame', () => window.mikiri && window.mikiri.firstFrameMs !== null,
    timeoutMs);
}

// One automation line through the page; the answer parsed.
async function automation(page, command) {
  const line = await page.evaluate((c) => window.mikiri.automation(c), JSON.stringify(command));
  return JSON.parse(line);
}

// Where an object of the game is, in the page's CSS pixels.
async function cssPoint(page, name) {
  const found = await automation(page, { cmd: 'find', name });
  if (!found.ok || !found.screen) throw new Error(`${name}: ${JSON.stringify(found)}`);
  const [x, y] = found.screen;
  return page.evaluate(([sx, sy]) => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { x: r.left + (sx * r.width) / c.width, y: r.top + (sy * r.height) / c.height };
  }, [x, y]);
}

// Real touch events through the browser's input pipeline, each finger {x, y, id}:
// touchStart and touchMove list every finger down (the new one too), touchEnd the fingers
// that lift (Chromium lifts only those).
async function touch(cdp, type, touches) {
  await cdp.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: touches.map((t) => ({ x: t.x, y: t.y, id: t.id, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

// Waits for `frames` more frames of the page (the game steps in them).
async function frames(page, n) {
  await page.evaluate((count) => new Promise((resolve) => {
    let left = count;
    const tick = () => (--left <= 0 ? resolve() : requestAnimationFrame(tick));
    requestAnimationFrame(tick);
  }), n);
}

module.exports = { serve, launch, phone, open, automation, cssPoint, touch, frames, waitFor };
