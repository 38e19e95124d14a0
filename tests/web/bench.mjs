// scripts/web.sh --bench: the web build's page in headless Chromium on its software renderer,
// 540x960 points at pixel ratio 1 (or PT_BENCH_RATIO), on the first map. Prints the compressed
// download (what the browser received, gzip as served), the time from navigation to the first
// frame drawn (the median of a few fresh loads), and the frame time over some seconds of play
// (the time between the browser's animation frames, which waits for each turn of the game's
// loop; median and p99).
import { firstFrame, launch, openPage, servePage } from './harness.mjs';

const loads = Number(process.env.PT_BENCH_LOADS || 5);
const seconds = Number(process.env.PT_BENCH_SECONDS || 10);
// A phone's screen: PT_BENCH_RATIO pixels a point (the 3-D view capped by the page's setting).
const ratio = Number(process.env.PT_BENCH_RATIO || 1);

const median = (xs) => quantile(xs, 0.5);
function quantile(xs, q) {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
}

const server = await servePage();
const browser = await launch();
try {
  const firsts = [];
  let download = null;
  for (let i = 0; i < loads; i++) {
    // A fresh context each time: nothing cached, no saved progress.
    const { context, page } = await openPage(browser, { ratio });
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
    if (i < loads - 1) await context.close();
    else {
      // The last page plays on: its frames, after a second to settle.
      await page.waitForTimeout(1000);
      const frames = await page.evaluate((s) => new Promise((done) => {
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
      const total = download.reduce((n, f) => n + f.bytes, 0);
      const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
      console.log(`compressed download: ${mb(total)} (` +
        download.map((f) => `${f.name} ${mb(f.bytes)}`).join(', ') + ')');
      console.log(`first frame: median ${median(firsts).toFixed(0)} ms after navigation ` +
        `(${loads} fresh loads: ${firsts.map((t) => t.toFixed(0)).join(', ')} ms)`);
      console.log(`frame time at pixel ratio ${ratio}, ${frames.length} frames over ${seconds} s of play: median ` +
        `${median(frames).toFixed(1)} ms, p99 ${quantile(frames, 0.99).toFixed(1)} ms`);
      await context.close();
    }
  }
} finally {
  await browser.close();
  server.close();
}
