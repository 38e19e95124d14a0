// The web build's page in headless Chromium: it shows its download, draws the map, a touch or the
// mouse walks the officer, the balance survives a reload, a hidden tab stops the game's clock,
// and a broken content file or a browser without WebGL 2 gets a message, not a blank page.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  bounded, build, drag, firstFrame, launch, officerOnMap, openPage, pixels, probe, screenshot, servePage,
} from './harness.mjs';

let server, browser;
before(async () => {
  server = await servePage();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.close();
});

test('the page draws the map: the officer near the centre, the money counter', async () => {
  const { context, page } = await openPage(browser);
  await page.goto(server.url);
  await firstFrame(page);
  await page.waitForTimeout(1500);
  const p = await probe(page);
  assert.ok(p.officer, 'no officer in the scene');
  assert.ok(Math.abs(p.officer[0] - 270) < 80 && Math.abs(p.officer[1] - 480) < 120,
    `officer at ${p.officer}, not near the centre`);
  const { png } = await screenshot(page, 'map');
  const img = await pixels(browser, png);
  // The counter's gold coin, top left of the middle; the map's blue-grey road and green grass.
  let coin = 0, road = 0, grass = 0;
  for (let y = 0; y < img.height; y += 4) {
    for (let x = 0; x < img.width; x += 4) {
      const [r, g, b] = img.at(x, y);
      if (y < 110 && r > 200 && g > 150 && b < 90) coin++;
      if (b > g && g > r && b - r < 50 && r > 90 && r < 170) road++;
      if (g > r + 30 && g > b + 30) grass++;
    }
  }
  const cells = (img.width / 4) * (img.height / 4);
  assert.ok(coin > 20, `no money counter (${coin} gold cells at the top)`);
  assert.ok(road > cells * 0.1 && grass > cells * 0.05, `no map (road ${road}, grass ${grass})`);
  await context.close();
});

test('a progress bar fills while the data downloads', async () => {
  const { context, page } = await openPage(browser);
  // A slow line, so that the download takes a few seconds.
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions',
    { offline: false, latency: 20, downloadThroughput: 200 * 1024, uploadThroughput: -1 });
  const loaded = page.goto(server.url);
  const seen = [];
  for (let i = 0; i < 100 && !seen.some((w) => w > 0 && w < 100); i++) {
    await page.waitForTimeout(100);
    seen.push(parseFloat(await page.locator('#loading-bar').evaluate((e) => e.style.width)) || 0);
  }
  await screenshot(page, 'loading');
  assert.ok(seen.some((w) => w > 0 && w < 100), `the bar went ${seen.join(' ')}`);
  assert.match(await page.locator('#loading-text').innerText(), /Loading Patrol Town… \d+%/);
  await loaded;
  await cdp.send('Network.emulateNetworkConditions',
    { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await firstFrame(page);
  assert.ok(await page.locator('#loading').isHidden(), 'the bar stays after the start');
  await context.close();
});

for (const by of ['touch', 'mouse']) {
  test(`a ${by} dragged up walks the officer up the screen`, async () => {
    const { context, page } = await openPage(browser);
    await page.goto(server.url);
    await firstFrame(page);
    await page.waitForTimeout(1000);
    // The game's sound plays once the player has touched the page. (Headless Chromium lets
    // sound start before that, so only the after is seen here.)
    const sound = () => page.evaluate(() => Module.SDL2.audioContext.state);
    const before = officerOnMap(await probe(page));
    await drag(page, { x: 270, y: 700 }, { x: 270, y: 560 },
      { by, held: () => screenshot(page, `walking-up-${by}`) });
    await page.waitForTimeout(300);
    const after = officerOnMap(await probe(page));
    const up = before.y - after.y, across = Math.abs(after.x - before.x);
    assert.ok(up > 60, `the officer went ${up.toFixed(0)} px up the screen`);
    assert.ok(across < up / 2, `the officer went ${across.toFixed(0)} px across for ${up.toFixed(0)} up`);
    assert.equal(await sound(), 'running');
    await context.close();
  });
}

test('the balance is kept across a reload', async () => {
  const { context, page } = await openPage(browser);
  await page.goto(server.url + '?autopilot&seed=1');
  await firstFrame(page);
  // The autopilot's first verdicts pay out after about 40 s of play: the bound is the game's
  // own clock, which a slow machine runs slower.
  await page.waitForFunction(() => {
    const p = JSON.parse(Module.UTF8ToString(Module._pt_web_probe()));
    return p.balance > 0 || p.time > 150;
  }, null, { timeout: 480000, polling: 500 }).catch(() => assert.fail('no balance after 480 s'));
  const paid = await probe(page);
  assert.ok(paid.balance > 0, `no balance after ${paid.time.toFixed(0)} s of autopilot play`);
  // Stopped, so that the balance read is the one saved.
  const balance = await bounded(page.evaluate(() => new Promise((done) => {
    Module.pauseMainLoop();
    const b = JSON.parse(Module.UTF8ToString(Module._pt_web_probe())).balance;
    Module.ptSaved = () => done(b);
    Module.ptSave();
  })), 30000, 'the game saying it saved');
  await page.goto(server.url);
  await firstFrame(page);
  await page.waitForTimeout(500);
  assert.equal((await probe(page)).balance, balance);
  await screenshot(page, 'reloaded');
  await context.close();
});

test('a hidden tab stops the game clock, and a shown one starts it again', async () => {
  const { context, page } = await openPage(browser);
  await page.goto(server.url);
  await firstFrame(page);
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true,
      get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  const hidden = await probe(page);
  await page.waitForTimeout(1000);
  const later = await probe(page);
  assert.ok(hidden.paused && later.paused, 'not paused');
  assert.ok(later.time - hidden.time < 0.05, `game time went on ${later.time - hidden.time} s`);
  await setHidden(false);
  // However slowly this machine draws, the clock goes on again.
  await page.waitForFunction((t) => {
    const p = JSON.parse(Module.UTF8ToString(Module._pt_web_probe()));
    return !p.paused && p.time > t + 0.3;
  }, later.time, { timeout: 20000, polling: 100 });
  await context.close();
});

// The content file's place in the data package, as the loader in patrol-town.js lists it.
function packedFile(name) {
  const js = readFileSync(join(build, 'page/patrol-town.js'), 'utf8');
  const m = new RegExp(`"filename":\\s*"${name}",\\s*"start":\\s*(\\d+),\\s*"end":\\s*(\\d+)`).exec(js);
  assert.ok(m, `${name} is not in the data package`);
  return { start: Number(m[1]), end: Number(m[2]) };
}

test('a broken content file shows the error, not a blank page', async () => {
  const { start, end } = packedFile('/content/project.json');
  const { context, page } = await openPage(browser);
  await page.route('**/patrol-town.data', async (route) => {
    const response = await route.fetch();
    const body = Buffer.from(await response.body());
    body.fill('x'.charCodeAt(0), start, end);
    await route.fulfill({ status: 200, contentType: 'application/octet-stream', body });
  });
  await page.goto(server.url);
  await page.locator('#message').waitFor({ state: 'visible', timeout: 30000 });
  const text = await page.locator('#message').innerText();
  await screenshot(page, 'broken-content');
  assert.match(text, /could not start/);
  assert.match(text, /project\.json/);
  await context.close();
});

test('a browser without WebGL 2 is told so', async () => {
  const { context, page } = await openPage(browser);
  await page.addInitScript(() => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
    };
  });
  await page.goto(server.url);
  const text = await page.locator('#message').innerText();
  await screenshot(page, 'no-webgl2');
  assert.match(text, /no WebGL 2/);
  await context.close();
});
