// scripts/web.sh --bench: the web build's page in headless Chromium on its software renderer,
// 540x960 points at pixel ratio 1 (or PT_BENCH_RATIO), on the first map. Prints the compressed
// download (what the browser received, gzip as served), the time from navigation to the first
// frame drawn (the median of a few fresh loads), and the frame time over some seconds of play
// (the time between the browser's animation frames, which waits for each turn of the game's
// loop; median, mean and p99).
// PT_BENCH_RATIO=1,3 measures each ratio in turn, PT_BENCH_ROUNDS times over (on a busy machine
// the rounds share its load alike), and prints each against the first.
import { firstFrame, launch, openPage, servePage } from './harness.mjs';

const loads = Number(process.env.PT_BENCH_LOADS || 5);
const seconds = Number(process.env.PT_BENCH_SECONDS || 10);
const rounds = Number(process.env.PT_BENCH_ROUNDS || 1);
// A phone's screen: pixels a point (the canvas capped by the page's render scale).
const ratios = String(process.env.PT_BENCH_RATIO || 1).split(',').map(Number);
// More of the page's options for the frame times, e.g. PT_BENCH_QUERY=render-scale=3.
const query = '?scene=1' + (process.env.PT_BENCH_QUERY ? '&' + process.env.PT_BENCH_QUERY : '');

const median = (xs) => quantile(xs, 0.5);
const mean = (xs) => xs.reduce((a, b) => a + b, 0) / xs.length;
function quantile(xs, q) {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
}

// The gaps between animation frames over some seconds of play, after a second to settle.
async function frameGaps(page) {
  await page.waitForTimeout(1000);
  return page.evaluate((s) => new Promise((done) => {
    const gaps = [];
    let last = performance.now();
    const end = last + s * 1000;
    const tick = (now) => {
      gaps.push(now - last);
      last = now;
      if (now < end) requestAnimationFrame(tick);
      else done(gaps);
    };
    requestAnimationFrame(tick);
  }), seconds);
}

const server = await servePage();
const browser = await launch();
try {
  const firsts = [];
  let download = null;
  for (let i = 0; i < loads; i++) {
    // A fresh context each time: nothing cached, no saved progress.
    const { context, page } = await openPage(browser, { ratio: ratios[0] });
    await page.goto(server.url + '?scene=1');
    await firstFrame(page);
    firsts.push(await page.evaluate(() => window.ptTiming.firstFrame));
    if (download === null) {
      download = await page.evaluate(() => {
        const nav = performance.getEntriesByType('navigation')[0];
        const files = [nav, ...performance.getEntriesByType('resource')];
        return files.map((e) => ({ name: e === nav ? 'index.html' : e.name.replace(/^.*\//, ''),
          bytes: e.encodedBodySize }));
      });
    }
    await context.close();
  }
  const total = download.reduce((n, f) => n + f.bytes, 0);
  const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
  console.log(`compressed download: ${mb(total)} (` +
    download.map((f) => `${f.name} ${mb(f.bytes)}`).join(', ') + ')');
  console.log(`first frame: median ${median(firsts).toFixed(0)} ms after navigation ` +
    `(${loads} fresh loads: ${firsts.map((t) => t.toFixed(0)).join(', ')} ms)`);

  const gaps = new Map(ratios.map((r) => [r, []]));
  for (let round = 0; round < rounds; round++) {
    for (const ratio of ratios) {
      const { context, page } = await openPage(browser, { ratio });
      await page.goto(server.url + query);
      await firstFrame(page);
      gaps.get(ratio).push(...await frameGaps(page));
      await context.close();
    }
  }
  const first = gaps.get(ratios[0]);
  for (const ratio of ratios) {
    const g = gaps.get(ratio);
    const against = ratio === ratios[0] ? '' : `; against ratio ${ratios[0]}: median ` +
      `${(median(g) / median(first)).toFixed(2)}x, mean ${(mean(g) / mean(first)).toFixed(2)}x`;
    console.log(`frame time at pixel ratio ${ratio}, ${g.length} frames over ` +
      `${rounds * seconds} s of play: median ${median(g).toFixed(1)} ms, mean ` +
      `${mean(g).toFixed(1)} ms, p99 ${quantile(g, 0.99).toFixed(1)} ms${against}`);
  }
} finally {
  await browser.close();
  server.close();
}
