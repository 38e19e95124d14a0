// Saved progress against a killed tab: the autopilot plays, the page's renderer process is
// killed (SIGKILL) at a random moment, and the next page must find every set the game was told
// was stored. The page reports each write to a loopback server by a synchronous request, before
// and after the browser's storage takes it, so the log is complete up to the kill: the value
// found must be the last one acknowledged or the one write under way. At the end the browser
// itself is closed and opened again on the same profile.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { bounded, browserOptions, firstFrame, screenshot, servePage } from './harness.mjs';

const kills = Number(process.env.PT_KILLS || 20);

// Where the page's writes are told: "set KEY VALUE" and "stored KEY VALUE" lines, in order.
function writeLog() {
  const lines = [];
  const server = createServer((req, res) => {
    let body = '';
    req.on('data', (c) => (body += c));
    req.on('end', () => {
      lines.push(body);
      res.writeHead(204, { 'access-control-allow-origin': '*' });
      res.end();
    });
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () =>
    ok({ lines, url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() })));
}

// Before the page's scripts: what the storage holds as the page opens, and the write reports.
function pageHooks(logUrl) {
  const snapshot = {};
  for (let i = 0; i < localStorage.length; i++) {
    const k = localStorage.key(i);
    if (k.startsWith('patrol-town/progress/'))
      snapshot[k.slice('patrol-town/progress/'.length)] = localStorage.getItem(k);
  }
  window.ptSnapshot = snapshot;
  const tell = (line) => {
    const x = new XMLHttpRequest();
    x.open('POST', logUrl, false);
    x.send(line);
  };
  // The snapshot's place in the log: this page's own writes come after it.
  tell('open');
  globalThis.ptStoreObserver = (phase, key, value) => tell(`${phase} ${key} ${value}`);
}

// For each key, the values the storage may hold after the log's last line: the last one
// acknowledged, or one written since without its acknowledgement.
function allowed(lines) {
  const may = new Map();
  for (const line of lines) {
    const [phase, key, value] = line.split(' ');
    if (phase === 'open') continue;
    const v = value === 'null' ? null : value;
    if (phase === 'stored') may.set(key, [v]);
    else may.set(key, [...(may.get(key) || [undefined]).slice(0, 1), v]);
  }
  return may;
}

function check(snapshot, lines, when) {
  let acknowledged = 0;
  for (const [key, values] of allowed(lines)) {
    const found = key in snapshot ? snapshot[key] : null;
    const ok = values.some((v) => v === found || (v === undefined && found === null));
    assert.ok(ok, `${when}: ${key} is ${found}, acknowledged ${values[0]}` +
      (values.length > 1 ? ` (or ${values[1]} under way)` : ''));
    if (values[0] !== undefined) acknowledged++;
  }
  return acknowledged;
}

// The renderers of the browser whose profile is in dir: the browser's descendants that are
// renderer processes for pages.
function renderers(dir) {
  const procs = readdirSync('/proc').filter((n) => /^\d+$/.test(n)).map((pid) => {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      return { pid: Number(pid), ppid, cmd: readFileSync(`/proc/${pid}/cmdline`, 'utf8') };
    } catch {
      return null;
    }
  }).filter(Boolean);
  const family = new Set(procs.filter((p) => p.cmd.includes(dir) && !p.cmd.includes('--type='))
    .map((p) => p.pid));
  for (let grew = true; grew;) {
    grew = false;
    for (const p of procs)
      if (family.has(p.ppid) && !family.has(p.pid)) family.add(p.pid), grew = true;
  }
  // The browser's own interface has a renderer too: a tab swiped away leaves it be.
  return procs.filter((p) => family.has(p.pid) && p.cmd.includes('--type=renderer') &&
    !p.cmd.includes('--top-chrome-webui')).map((p) => p.pid);
}

// The killed processes gone from /proc: the browser has seen them die, and gives the next tab
// a new one.
async function reaped(pids) {
  const alive = () => pids.filter((pid) => {
    try {
      readFileSync(`/proc/${pid}/stat`);
      return true;
    } catch {
      return false;
    }
  });
  for (const end = Date.now() + 10000; alive().length && Date.now() < end;)
    await new Promise((done) => setTimeout(done, 50));
  if (alive().length) console.log(`renderers ${alive()} still there 10 s after the kill`);
}

// A tab opened just after a kill is now and then handed a renderer the browser has not yet
// seen die, and never starts (more often on a busy machine): the next one does.
async function newPageAfterKill(context, kill) {
  for (let attempt = 1; ; attempt++) {
    try {
      return await bounded(context.newPage(), 30000, `a new page after kill ${kill}`);
    } catch (e) {
      if (attempt === 2) throw e;
      console.log(`${e.message}: opening another`);
    }
  }
}

test(`${kills} renderer kills at random moments of autopilot play lose no acknowledged set`,
  { timeout: 900000 }, async () => {
    const server = await servePage();
    const log = await writeLog();
    const dir = mkdtempSync(join(tmpdir(), 'pt-kill-'));
    let context = await chromium.launchPersistentContext(dir, {
      ...browserOptions(), viewport: { width: 540, height: 960 }, hasTouch: true,
    });
    await context.addInitScript(pageHooks, log.url);
    try {
      let page = context.pages()[0] ||
        await bounded(context.newPage(), 30000, 'the first page');
      // A balance to spend from the start, so that the autopilot buys (and the store writes)
      // all through the rounds. The page that sets it is not the game's.
      await page.goto(server.url + 'no-game-here');
      await page.evaluate(() => {
        localStorage.setItem('patrol-town/format', 'progress 1');
        localStorage.setItem('patrol-town/progress/Money', '20000');
      });
      log.lines.push('stored Money 20000');
      let acknowledged = 0;
      const plays = [];
      for (let round = 0; round <= kills; round++) {
        await page.goto(server.url + `?scene=1&autopilot&seed=${round + 1}`);
        await firstFrame(page);
        const snapshot = await page.evaluate(() => window.ptSnapshot);
        const upTo = log.lines.lastIndexOf('open');
        acknowledged = check(snapshot, log.lines.slice(0, upTo), `after kill ${round}`);
        if (round === kills) break;
        const ms = 1000 + Math.floor(Math.random() * 12000);
        plays.push(ms);
        await page.waitForTimeout(ms);
        if (round === 0) await screenshot(page, 'kill-before-first');
        const pids = renderers(dir);
        assert.ok(pids.length > 0, 'no renderer process found');
        const crashed = page.waitForEvent('crash', { timeout: 10000 }).catch(() => null);
        for (const pid of pids) process.kill(pid, 'SIGKILL');
        await crashed;
        await reaped(pids);
        await bounded(page.close(), 30000, `closing the killed page (kill ${round + 1})`)
          .catch(() => {});
        page = await newPageAfterKill(context, round + 1);
      }
      const sets = log.lines.filter((l) => l.startsWith('stored')).length;
      console.log(`${kills} kills after ${plays.map((ms) => (ms / 1000).toFixed(1)).join(', ')}` +
        ` s of play: ${sets} acknowledged sets, ${acknowledged} keys checked, 0 lost`);
      assert.ok(sets > kills, `only ${sets} sets acknowledged: the kills tested little`);
      await screenshot(page, 'kill-after-last');

      // The browser closed and opened again on its profile: the same progress.
      await bounded(context.close(), 60000, 'closing the browser');
      context = await chromium.launchPersistentContext(dir, {
        ...browserOptions(), viewport: { width: 540, height: 960 }, hasTouch: true,
      });
      await context.addInitScript(pageHooks, log.url);
      page = context.pages()[0] ||
        await bounded(context.newPage(), 30000, 'a page in the browser opened again');
      await page.goto(server.url);
      await firstFrame(page);
      check(await page.evaluate(() => window.ptSnapshot),
        log.lines.slice(0, log.lines.lastIndexOf('open')), 'after the browser closed');
    } finally {
      await bounded(context.close(), 60000, 'closing the browser').catch(() => {});
      log.close();
      server.close();
      rmSync(dir, { recursive: true, force: true });
    }
  });
