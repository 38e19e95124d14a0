// The page as a phone app: a browser storage that refuses gives one line and a game from
// memory; the offline copy plays with the network cut and a new build is taken whole at the
// next reload; the interface keeps its size on screen at pixel ratios 1, 2 and 3; nothing is
// drawn under a notch; a phone on its side sees a card; the first finger alone drives the
// stick; the vibration call is made where the browser has one.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  bounded, build, firstFrame, launch, officerOnMap, openPage, probe, root, screenshot, servePage,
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

const gameTime = async (page) => (await probe(page)).time;
// The game's clock goes on by half a second within half a minute (a busy machine is slow).
async function plays(page, what) {
  const t0 = await gameTime(page);
  await page.waitForFunction((t) => JSON.parse(Module.UTF8ToString(Module._pt_web_probe())).time >
    t + 0.5, t0, { timeout: 30000, polling: 100 }).catch(() => assert.fail(what));
}

test('storage the page cannot use: one line on screen, and the game plays from memory',
  async (t) => {
    const cases = [
      { name: 'storage-full', why: /full|closed/, hook: () => {
        Storage.prototype.setItem = () => {
          throw new DOMException('full', 'QuotaExceededError');
        };
      } },
      { name: 'storage-foreign', why: /cannot read/, hook: () => {
        if (localStorage.getItem('patrol-town/progress/Money') === null) {
          localStorage.setItem('patrol-town/format', 'progress 1');
          localStorage.setItem('patrol-town/progress/Money', 'a lot');
        }
      } },
    ];
    for (const c of cases) {
      await t.test(c.name, async () => {
        const { context, page } = await openPage(browser);
        await page.addInitScript(c.hook);
        await page.goto(server.url);
        await firstFrame(page);
        await page.locator('#notice').waitFor({ state: 'visible', timeout: 10000 });
        const line = await page.locator('#notice').innerText();
        assert.match(line, /not being saved/);
        assert.match(line, c.why);
        await plays(page, 'the game does not play');
        await screenshot(page, c.name);
        if (c.name === 'storage-foreign')
          assert.equal(await page.evaluate(() => localStorage.getItem('patrol-town/progress/Money')),
            'a lot', 'what was there was overwritten');
        await context.close();
      });
    }
  });

// The earlier build kept an SQLite file in a folder emscripten wrote to IndexedDB: its
// progress is copied to the browser's storage at the first start, and never again.
test('progress of the earlier build is copied over once', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'pt-legacy-'));
  const file = join(dir, 'progress.db');
  execFileSync('sqlite3', [file, 'CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT ' +
    "NULL); INSERT INTO progress VALUES ('Money', 4321);"]);
  const bytes = [...readFileSync(file)];
  rmSync(dir, { recursive: true, force: true });
  const { context, page } = await openPage(browser);
  // Any page of the origin writes its IndexedDB as that folder's file system keeps it.
  await page.goto(server.url + 'manifest.webmanifest');
  await bounded(page.evaluate((bytes) => new Promise((done, fail) => {
    const open = indexedDB.open('/progress', 21);
    open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA')
      .createIndex('timestamp', 'timestamp', { unique: false });
    open.onerror = () => fail(open.error);
    open.onsuccess = () => {
      const tx = open.result.transaction('FILE_DATA', 'readwrite');
      tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 0o100666,
        contents: new Uint8Array(bytes) }, '/progress/progress.db');
      tx.oncomplete = () => { open.result.close(); done(); };
      tx.onerror = () => fail(tx.error);
    };
  }), bytes), 30000, 'writing the earlier build\'s file to IndexedDB');
  // The balance once the town has loaded (the officer is in it), given some seconds to become
  // the one expected: on a busy machine the first frames can show it before the store is read.
  const balance = async (expected) => {
    await page.waitForFunction((want) => {
      const p = JSON.parse(Module.UTF8ToString(Module._pt_web_probe()));
      return 'officer' in p && p.balance === want;
    }, expected, { timeout: 30000, polling: 100 }).catch(() => {});
    return (await probe(page)).balance;
  };
  await page.goto(server.url);
  await firstFrame(page);
  assert.equal(await balance(4321), 4321, `the old progress was not copied (the page said: ${page.log})`);
  assert.deepEqual(await page.evaluate(() => [localStorage.getItem('patrol-town/format'),
    localStorage.getItem('patrol-town/progress/Money')]), ['progress 1', '4321']);
  // The old file is still there; what the game stores now wins at the next start.
  await page.evaluate(() => localStorage.setItem('patrol-town/progress/Money', '77'));
  await page.reload();
  await firstFrame(page);
  assert.equal(await balance(77), 77, 'the old progress was copied again');
  await context.close();
});

// The page's server on a port of our choosing, from a folder of our choosing.
function serveFolder(dir, port) {
  const child = spawn(process.execPath,
    [join(root, 'app/web/serve.mjs'), dir, '--bind', '127.0.0.1', '--port', String(port)],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  return bounded(new Promise((ok) => child.stdout.on('data', (c) => {
    const m = /serving (\S+)/.exec(String(c));
    if (m) {
      ok({ url: m[1], close: () => bounded(new Promise((done) => {
        child.on('exit', done);
        child.kill();
      }), 10000, 'the page server stopping') });
    }
  })), 20000, `the page server on port ${port} telling its address`);
}

// A copy of the built page that says which build it is, in its page and in its script, with
// its worker written for it.
function pageCopy(label) {
  const dir = mkdtempSync(join(tmpdir(), `pt-page-${label}-`));
  cpSync(join(build, 'page'), dir, { recursive: true });
  const html = join(dir, 'index.html');
  writeFileSync(html, readFileSync(html, 'utf8').replace('<head>',
    `<head>\n<meta name="pt-test-build" content="${label}">`));
  writeFileSync(join(dir, 'patrol-town.js'),
    readFileSync(join(dir, 'patrol-town.js'), 'utf8') + `\nwindow.ptTestBuild = '${label}';\n`);
  execFileSync(process.execPath,
    [join(root, 'app/web/make_worker.mjs'), join(root, 'app/web/service-worker.js'), dir]);
  return dir;
}

const whichBuild = (page) => page.evaluate(() => [
  document.querySelector('meta[name=pt-test-build]')?.content, window.ptTestBuild]);

test('offline after the first visit, and a new build taken whole at the next reload',
  { timeout: 240000 },
  async () => {
  const a = pageCopy('A'), b = pageCopy('B');
  const port = 20000 + Math.floor(Math.random() * 20000);
  let site = await serveFolder(a, port);
  const { context, page } = await openPage(browser);
  try {
    await page.goto(site.url);
    await firstFrame(page);
    // The worker has kept the whole build once it controls the page.
    await bounded(page.evaluate(() => navigator.serviceWorker.ready), 30000,
      'the service worker getting ready');
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
      { timeout: 30000 });
    assert.deepEqual(await whichBuild(page), ['A', 'A']);

    await context.setOffline(true);
    await page.reload();
    await firstFrame(page);
    await plays(page, 'offline, the game does not play');
    await screenshot(page, 'offline');
    await context.setOffline(false);

    // Build B under the same address: the reload that finds it plays A and keeps B whole...
    await site.close();
    site = await serveFolder(b, port);
    await page.reload();
    await firstFrame(page);
    assert.deepEqual(await whichBuild(page), ['A', 'A'], 'half of a build');
    const waiting = () => bounded(page.evaluate(async () =>
      (await navigator.serviceWorker.getRegistration())?.waiting != null), 10000,
      'the service worker registration');
    for (let i = 0; !(await waiting()); i++) {
      assert.ok(i < 120, 'build B was not kept');
      await page.waitForTimeout(500);
    }
    // ...and the next one starts on B, every file of it, also offline.
    await page.reload();
    await page.waitForFunction(() => window.ptTestBuild !== undefined && window.ptTiming &&
      window.ptTiming.firstFrame !== null, null, { timeout: 60000 }).catch(async () => {
      const state = await bounded(page.evaluate(async () => {
        const r = await navigator.serviceWorker.getRegistration();
        return { controlled: !!navigator.serviceWorker.controller, waiting: !!r?.waiting,
          build: window.ptTestBuild, ready: document.readyState };
      }), 10000, 'the page state').catch((e) => String(e));
      assert.fail(`build B did not start: ${JSON.stringify(state)}`);
    });
    assert.deepEqual(await whichBuild(page), ['B', 'B']);
    await context.setOffline(true);
    await page.reload();
    await firstFrame(page);
    assert.deepEqual(await whichBuild(page), ['B', 'B']);
    await plays(page, 'build B, offline, does not play');
    await screenshot(page, 'new-build');
  } finally {
    await context.close();
    await site.close();
    rmSync(a, { recursive: true, force: true });
    rmSync(b, { recursive: true, force: true });
  }
});

test('the gear and the stick keep their size on screen at pixel ratios 1, 2 and 3', async () => {
  const sizes = [];
  for (const ratio of [1, 2, 3]) {
    const { context, page } = await openPage(browser, { ratio });
    await page.goto(server.url);
    await firstFrame(page);
    // A finger down shows the stick where it touched.
    const cdp = await context.newCDPSession(page);
    await cdp.send('Input.dispatchTouchEvent',
      { type: 'touchStart', touchPoints: [{ x: 270, y: 700, id: 1 }] });
    await page.waitForTimeout(400);
    const p = await probe(page);
    await screenshot(page, `ratio-${ratio}`);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    // The canvas holds no more than 1.5 pixels a point (the default cap), stretched to the
    // screen by the browser.
    const perPoint = Math.min(ratio, 1.5);
    assert.equal(p.screen[0], 540 * perPoint, 'the canvas is not capped at 1.5 pixels a point');
    assert.equal(await page.evaluate(() => document.querySelector('#canvas').width), p.screen[0]);
    assert.ok(p.gear && p.stick, 'no gear or stick in the probe');
    sizes.push({ ratio, gear: p.gear[2] / perPoint, stick: p.stick[2] / perPoint });
    await context.close();
  }
  for (const s of sizes.slice(1))
    for (const part of ['gear', 'stick'])
      assert.ok(Math.abs(s[part] / sizes[0][part] - 1) < 0.05,
        `the ${part} is ${s[part].toFixed(1)} points at ratio ${s.ratio}, ` +
        `${sizes[0][part].toFixed(1)} at 1`);
});

test('nothing is drawn under a notch or the home bar', async () => {
  const { context, page } = await openPage(browser, { viewport: { width: 390, height: 844 }, ratio: 2 });
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setSafeAreaInsetsOverride',
    { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
  await page.goto(server.url);
  await firstFrame(page);
  const box = await page.locator('#canvas').boundingBox();
  await screenshot(page, 'notch');
  assert.ok(box.y >= 47 - 0.5, `the game starts ${box.y} px from the top, under the notch`);
  assert.ok(box.y + box.height <= 844 - 34 + 0.5,
    `the game ends ${box.y + box.height} px down, under the home bar`);
  await context.close();
});

test('a phone on its side sees the card, and the game waits', async () => {
  const { context, page } = await openPage(browser, { viewport: { width: 844, height: 390 } });
  await page.goto(server.url);
  await firstFrame(page).catch(() => {});
  await page.locator('#turn').waitFor({ state: 'visible', timeout: 10000 });
  assert.match(await page.locator('#turn').innerText(), /Turn your phone/);
  await page.waitForFunction(() => window.Module && Module.calledRun, null, { timeout: 30000 });
  const t0 = await gameTime(page);
  await page.waitForTimeout(800);
  assert.ok(await gameTime(page) - t0 < 0.05, 'the game plays behind the card');
  await screenshot(page, 'landscape');
  // Upright again: the game goes on.
  await page.setViewportSize({ width: 390, height: 844 });
  await plays(page, 'the game did not go on upright');
  assert.ok(!(await page.locator('#turn').isVisible()));
  await context.close();
});

// Fingers down, moved and lifted through the DevTools protocol (one session follows the
// fingers it put down); each step is a list of points.
const sessions = new WeakMap();
async function touches(page, steps, gapMs = 100) {
  if (!sessions.has(page)) sessions.set(page, await page.context().newCDPSession(page));
  const cdp = sessions.get(page);
  for (const [type, points] of steps) {
    await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    await page.waitForTimeout(gapMs);
  }
}

test('the first finger drives the stick: a second is ignored, and a lift outside ends the drag',
  async (t) => {
    await t.test('a second finger does not move the officer', async () => {
      const { context, page } = await openPage(browser);
      await page.goto(server.url);
      await firstFrame(page);
      await page.waitForTimeout(800);
      const start = officerOnMap(await probe(page));
      const still = { x: 270, y: 800, id: 1 };
      const steps = [['touchStart', [still]], ['touchStart', [still, { x: 100, y: 600, id: 2 }]]];
      for (let i = 1; i <= 15; i++)
        steps.push(['touchMove', [still, { x: 100, y: 600 - i * 10, id: 2 }]]);
      await touches(page, steps);
      const end = officerOnMap(await probe(page));
      await screenshot(page, 'second-finger');
      await touches(page, [['touchEnd', []]]);
      const moved = Math.hypot(end.x - start.x, end.y - start.y);
      assert.ok(moved < 15, `the officer moved ${moved.toFixed(0)} px for the second finger`);
      await context.close();
    });
    await t.test('the first finger still drives while a second is down', async () => {
      const { context, page } = await openPage(browser);
      await page.goto(server.url);
      await firstFrame(page);
      await page.waitForTimeout(800);
      const start = officerOnMap(await probe(page));
      const other = { x: 100, y: 300, id: 2 };
      const steps = [['touchStart', [{ x: 270, y: 700, id: 1 }]]];
      steps.push(['touchStart', [{ x: 270, y: 700, id: 1 }, other]]);
      for (let i = 1; i <= 15; i++) steps.push(['touchMove', [{ x: 270, y: 700 - i * 10, id: 1 }, other]]);
      await touches(page, steps);
      await touches(page, [['touchEnd', []]]);
      const end = officerOnMap(await probe(page));
      assert.ok(start.y - end.y > 40, `the officer went ${(start.y - end.y).toFixed(0)} px up`);
      await context.close();
    });
    await t.test('a finger lifted outside the canvas ends the drag', async () => {
      // A wide window: the portrait canvas is a column in the middle, with page either side.
      const { context, page } = await openPage(browser, { viewport: { width: 1000, height: 960 } });
      await page.goto(server.url);
      await firstFrame(page);
      await page.waitForTimeout(800);
      const box = await page.locator('#canvas').boundingBox();
      const x0 = box.x + box.width / 2;
      const steps = [['touchStart', [{ x: x0, y: 700, id: 1 }]]];
      for (let i = 1; i <= 10; i++)
        steps.push(['touchMove', [{ x: x0 + i * (box.width / 2 + 60) / 10, y: 700, id: 1 }]]);
      steps.push(['touchEnd', []]);
      await touches(page, steps);
      await page.waitForTimeout(300);
      const lifted = officerOnMap(await probe(page));
      await page.waitForTimeout(800);
      const later = officerOnMap(await probe(page));
      await screenshot(page, 'lifted-outside');
      const moved = Math.hypot(later.x - lifted.x, later.y - lifted.y);
      assert.ok(moved < 10, `the officer walked on ${moved.toFixed(0)} px after the lift`);
      await context.close();
    });
  });

test('feedback goes to the vibration call, and a browser without one stays still', async (t) => {
  // The game time of the first buzz: the page without the call plays past it.
  let firstBuzz = 20;
  await t.test('vibrates', async () => {
    const { context, page } = await openPage(browser);
    await page.addInitScript(() => {
      window.ptBuzzes = [];
      navigator.vibrate = (ms) => (window.ptBuzzes.push(ms), true);
    });
    await page.goto(server.url + '?scene=1&autopilot&seed=1');
    await firstFrame(page);
    // The autopilot's first handcuffs, arrests and coins.
    await page.waitForFunction(() => window.ptBuzzes.length > 0, null,
      { timeout: 120000, polling: 500 });
    firstBuzz = await gameTime(page);
    const buzzes = await page.evaluate(() => window.ptBuzzes);
    assert.ok(buzzes.every((ms) => Number.isInteger(ms) && ms > 0 && ms <= 1000), `${buzzes}`);
    await context.close();
  });
  await t.test('without the call', async () => {
    const { context, page } = await openPage(browser);
    await page.addInitScript(() => { delete Navigator.prototype.vibrate; });
    await page.goto(server.url + '?scene=1&autopilot&seed=1');
    await firstFrame(page);
    await page.waitForFunction((t) => JSON.parse(Module.UTF8ToString(Module._pt_web_probe())).time >
      t, firstBuzz + 2, { timeout: 120000, polling: 250 })
      .catch(() => assert.fail(`the game did not play past ${firstBuzz + 2} s`));
    assert.deepEqual(page.log.filter((l) => /pageerror|vibrat/i.test(l)), []);
    await plays(page, 'the game stopped');
    await context.close();
  });
});
