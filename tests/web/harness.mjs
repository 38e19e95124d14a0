// What the browser tests share: the page served on loopback from the web build, Chromium
// headless (the one on PATH, or PT_CHROMIUM) drawing WebGL 2 on its software renderer, the
// game's probe, touches through the DevTools protocol, and screenshots kept for a person to see.
import { spawn, execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
export const root = resolve(here, '../..');
export const build = resolve(process.env.PT_WEB_BUILD || join(root, 'build-web'));
export const shots = resolve(process.env.PT_WEB_SHOTS || join(build, 'test-shots'));

export function chromiumPath() {
  if (process.env.PT_CHROMIUM) return process.env.PT_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no chromium on PATH: install it or set PT_CHROMIUM');
}

// A step that would otherwise wait for ever (playwright gives some calls no timeout): it fails
// after ms with what it waited for.
export async function bounded(promise, ms, what) {
  let timer;
  const late = new Promise((_, fail) => {
    timer = setTimeout(() => fail(new Error(`${what}: nothing after ${ms / 1000} s`)), ms);
  });
  try {
    return await Promise.race([promise, late]);
  } finally {
    clearTimeout(timer);
  }
}

// The page's server, on a free loopback port; resolves to its address.
export function servePage() {
  const server = spawn(process.execPath,
    [join(root, 'app/web/serve.mjs'), join(build, 'page'), '--bind', '127.0.0.1', '--port', '0'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  return bounded(new Promise((ok, fail) => {
    let out = '';
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /serving (\S+)/.exec(out);
      if (m) ok({ url: m[1], close: () => server.kill() });
    });
    server.on('exit', (code) => fail(new Error('the page server stopped: ' + code)));
  }), 20000, 'the page server telling its address').catch((e) => {
    server.kill();
    throw e;
  });
}

// Every connection but to the page stays shut: the background services would only be refused.
export const browserOptions = () => ({
  executablePath: chromiumPath(),
  headless: true,
  args: ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
export async function launch() {
  return chromium.launch(browserOptions());
}

// A phone-shaped page at pixel ratio 1, with touch (or the viewport and ratio given).
export async function openPage(browser, { context, viewport, ratio } = {}) {
  const ctx = context || await browser.newContext({
    viewport: viewport || { width: 540, height: 960 }, deviceScaleFactor: ratio || 1,
    hasTouch: true,
  });
  const page = await ctx.newPage();
  page.log = [];
  page.on('console', (m) => page.log.push(m.text()));
  page.on('pageerror', (e) => page.log.push('pageerror: ' + e.message));
  return { context: ctx, page };
}

// A busy two-core machine takes tens of seconds to compile the game and its shaders.
export async function firstFrame(page, timeout = 90000) {
  await page.waitForFunction(() => window.ptTiming && window.ptTiming.firstFrame !== null,
    null, { timeout }).catch((e) => {
    throw new Error(`no first frame after ${timeout / 1000} s (${e.message.split('\n')[0]})`);
  });
}

export async function probe(page) {
  return page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._pt_web_probe())));
}

// The officer's place on the screen against a fixed point of the world, which the following
// camera does not hide.
export function officerOnMap(p) {
  return { x: p.officer[0] - p.origin[0], y: p.officer[1] - p.origin[1] };
}

export async function screenshot(page, name) {
  mkdirSync(shots, { recursive: true });
  const path = join(shots, name + '.png');
  const png = await page.screenshot({ path });
  return { path, png };
}

// A PNG's pixels, decoded by the browser itself: { width, height, at(x, y) -> [r, g, b] }.
export async function pixels(browser, png) {
  const page = await browser.newPage();
  try {
    const { width, height, data } = await bounded(page.evaluate(async (url) => {
      const img = new Image();
      img.src = url;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      // As base64: a list of two million numbers takes the protocol many seconds on a slow
      // machine.
      const bytes = g.getImageData(0, 0, c.width, c.height).data;
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return { width: c.width, height: c.height, data: btoa(text) };
    }, 'data:image/png;base64,' + png.toString('base64')), 30000, 'decoding a screenshot');
    const rgba = Buffer.from(data, 'base64');
    return { width, height,
      at: (x, y) => [...rgba.subarray((y * width + x) * 4, (y * width + x) * 4 + 3)] };
  } finally {
    await page.close();
  }
}

// A finger (or with by 'mouse', the mouse's button) down at from, moved to to over moveMs, held
// there holdMs (halfway through, held() runs), then lifted.
export async function drag(page, from, to, { moveMs = 400, holdMs = 1200, held, by = 'touch' } = {}) {
  const cdp = await page.context().newCDPSession(page);
  const mouse = { touchStart: 'mousePressed', touchMove: 'mouseMoved', touchEnd: 'mouseReleased' };
  let at = from;
  const touch = (type, p) => {
    at = p || at;
    if (by === 'mouse') {
      return cdp.send('Input.dispatchMouseEvent', { type: mouse[type], x: at.x, y: at.y,
        button: 'left', buttons: type === 'touchEnd' ? 0 : 1, clickCount: 1 });
    }
    return cdp.send('Input.dispatchTouchEvent',
      { type, touchPoints: p ? [{ x: p.x, y: p.y, id: 1 }] : [] });
  };
  await touch('touchStart', from);
  const steps = 10;
  for (let i = 1; i <= steps; i++) {
    await page.waitForTimeout(moveMs / steps);
    await touch('touchMove', { x: from.x + (to.x - from.x) * i / steps,
      y: from.y + (to.y - from.y) * i / steps });
  }
  for (let t = 0; t < holdMs; t += 100) {
    await page.waitForTimeout(100);
    await touch('touchMove', to);
    if (held && t === Math.floor(holdMs / 200) * 100) await held();
  }
  await touch('touchEnd', null);
  await cdp.detach();
}
