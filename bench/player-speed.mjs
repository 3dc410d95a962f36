// The published player's speed goals, measured beside APlayer 1.10 (npm) with the same 500
// tracks and beside an empty page (the harness's own cost), in one run of headless Chromium:
//  - start-up: main-thread time (CDP TaskDuration) from navigation until the frame after the
//    player's construction, at 1x and 4x CPU throttling, and its long tasks;
//    goal: at most 0.6 x APlayer's at both rates, no long task;
//  - while playing: main-thread ms per second over 10 s of the first track;
//    goal: at most 3 ms/s.
// The machine may be busy: the ratios of one run are what counts.
// Usage: node bench/player-speed.mjs [runs]   (needs the build's lumifrost, like the tests)
import fs from 'node:fs';
import path from 'node:path';
import { scratchDir, SOURCE_DIR } from '../tests/webruntime/lib/paths.mjs';
import { wavBytes } from '../tests/webruntime/lib/fixtures.mjs';
import { startServer } from '../tests/webruntime/lib/server.mjs';
import { launchBrowser, openPage, closePage } from '../tests/webruntime/lib/browser.mjs';
import { publishSite } from '../tests/webruntime/lib/site.mjs';

const TRACKS = 500;
const RUNS = Number(process.argv[2] || 5);
const PLAYING_S = 10;

const dir = scratchDir('bench-player-speed');
const media = path.join(dir, 'fixtures');
fs.mkdirSync(media, { recursive: true });
const tracks = [];
for (let i = 0; i < TRACKS; i++) {
   const file = path.join(media, `track-${String(i).padStart(3, '0')}.wav`);
   fs.writeFileSync(file, wavBytes(i === 0 ? 30 : 1 + (i % 5), 8000));
   tracks.push({ file, title: `Track ${i + 1}`, artist: `Artist ${i + 1}` });
}
const siteRoot = path.join(dir, 'site');
const lumifrostPage = await publishSite(path.join(siteRoot, 'lumifrost'), [
   { id: 'lumi1', tracks: tracks.map((t) => `${t.file}|${t.title}|${t.artist}|`) },
]);

// APlayer and the empty page, started the same way: once the document is loaded.
function page(name, head, start) {
   fs.mkdirSync(path.join(siteRoot, name, 'media'), { recursive: true });
   for (const t of tracks) {
      fs.copyFileSync(t.file, path.join(siteRoot, name, 'media', path.basename(t.file)));
   }
   const audio = tracks.map((t) => ({ name: t.title, artist: t.artist, url: 'media/' + path.basename(t.file), cover: '' }));
   fs.writeFileSync(path.join(siteRoot, name, 'index.html'), `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>${name}</title>${head}
<script>
var audio = ${JSON.stringify(audio)};
document.addEventListener('DOMContentLoaded', function () { window.__player = ${start}; });
</script></head><body><div id="player"></div></body></html>
`);
}
const APLAYER_DIR = path.join(SOURCE_DIR, 'node_modules', 'aplayer', 'dist');
page('aplayer', '<link rel="stylesheet" href="APlayer.min.css"><script src="APlayer.min.js"></script>',
   "new APlayer({ container: document.getElementById('player'), audio: audio })");
for (const name of ['APlayer.min.js', 'APlayer.min.css']) {
   fs.copyFileSync(path.join(APLAYER_DIR, name), path.join(siteRoot, 'aplayer', name));
}
page('empty', '', "{ audio: Object.assign(new Audio(audio[0].url), { preload: 'auto' }) }");

// Each page hands its audio element out and says when the frame after its player's start is done.
function hook(page, globalName) {
   return page.addInitScript((globalName) => {
      window.__lt = [];
      new PerformanceObserver((list) => window.__lt.push(...list.getEntries().map((e) => e.duration))).observe({ type: 'longtask', buffered: true });
      document.addEventListener('DOMContentLoaded', () => {
         requestAnimationFrame(() => setTimeout(() => (window.__ready = true)));
      }, { once: true });
      if (globalName) {
         let wrapped;
         Object.defineProperty(window, globalName, {
            configurable: true,
            get: () => wrapped,
            set(constructor) {
               wrapped = new Proxy(constructor, {
                  construct(target, args, newTarget) {
                     return (window.__player = Reflect.construct(target, args, newTarget));
                  },
               });
            },
         });
      }
   }, globalName);
}

const metric = (list, name) => list.find((m) => m.name === name).value;

async function measure(browser, server, variant, throttle) {
   const page = await openPage(browser, server, { width: 1280, height: 800, fonts: true });
   const cdp = await page.context().newCDPSession(page);
   await cdp.send('Performance.enable');
   await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
   await hook(page, variant.global);
   const before = (await cdp.send('Performance.getMetrics')).metrics;
   await page.goto(server.origin + variant.page, { waitUntil: 'commit' });
   await page.waitForFunction(() => window.__ready === true, null, { timeout: 120000, polling: 'raf' });
   const ready = (await cdp.send('Performance.getMetrics')).metrics;
   const out = { startMs: (metric(ready, 'TaskDuration') - metric(before, 'TaskDuration')) * 1000 };
   out.longTasks = await page.evaluate(() => window.__lt.length);
   if (throttle === 1) {
      await page.evaluate(() => {
         const audio = window.__player.audio;
         return new Promise((resolve) => {
            audio.addEventListener('playing', resolve, { once: true });
            audio.play();
         });
      });
      await new Promise((resolve) => setTimeout(resolve, 1000));
      const from = (await cdp.send('Performance.getMetrics')).metrics;
      await new Promise((resolve) => setTimeout(resolve, PLAYING_S * 1000));
      const to = (await cdp.send('Performance.getMetrics')).metrics;
      out.playingMsPerS = ((metric(to, 'TaskDuration') - metric(from, 'TaskDuration')) * 1000) /
         (metric(to, 'Timestamp') - metric(from, 'Timestamp'));
   }
   if (page.problems.length > 0) {
      throw new Error(`${variant.name}: ${page.problems.join('; ')}`);
   }
   await closePage(page);
   return out;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const variants = [
   { name: 'Lumifrost', global: 'LumifrostPlayer', page: `/lumifrost/${lumifrostPage}` },
   { name: 'APlayer 1.10', global: 'APlayer', page: '/aplayer/index.html' },
   { name: 'empty page', global: null, page: '/empty/index.html' },
];
const server = await startServer(siteRoot);
const browser = await launchBrowser();
const results = Object.fromEntries(variants.map((v) => [v.name, { 1: [], 4: [] }]));
for (let run = 0; run < RUNS; run++) {
   for (const throttle of [1, 4]) {
      for (const variant of variants) {
         results[variant.name][throttle].push(await measure(browser, server, variant, throttle));
      }
   }
}
console.log(`Chromium ${browser.version()}, ${TRACKS} tracks, median of ${RUNS} runs`);
for (const variant of variants) {
   const r = results[variant.name];
   const m = (throttle, key) => median(r[throttle].map((x) => x[key]));
   console.log(`${variant.name.padEnd(14)} start-up ${m(1, 'startMs').toFixed(1)} ms (4x ${m(4, 'startMs').toFixed(1)} ms), ` +
      `long tasks ${m(1, 'longTasks')} (4x ${m(4, 'longTasks')}), playing ${m(1, 'playingMsPerS').toFixed(2)} ms/s`);
}
// Ratios per run, then their median: the runs' noise cancels between neighbours.
const ratio = (throttle) => median(results.Lumifrost[throttle].map((x, i) => x.startMs / results['APlayer 1.10'][throttle][i].startMs));
const playing = median(results.Lumifrost[1].map((x) => x.playingMsPerS));
const longTasks = Math.max(...[1, 4].flatMap((t) => results.Lumifrost[t].map((x) => x.longTasks)));
console.log(`goal start-up <= 0.6 x APlayer: 1x ${ratio(1).toFixed(2)}, 4x ${ratio(4).toFixed(2)}; long tasks at most ${longTasks}`);
console.log(`goal playing <= 3 ms/s: ${playing.toFixed(2)} ms/s (empty page ${median(results['empty page'][1].map((x) => x.playingMsPerS)).toFixed(2)})`);
await browser.close();
await server.close();
