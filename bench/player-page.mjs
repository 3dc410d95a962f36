// Benchmark of the published player with 500 tracks beside APlayer 1.10 (npm) with the
// same 500 tracks, in one run of headless Chromium:
//  - main-thread time (CDP TaskDuration) from navigation until the first track has loaded
//    its metadata, and the wall time to that moment;
//  - for Lumifrost, the wall time until all 500 playlist durations are shown;
//  - the size of the two published files, as published and gzip-compressed, beside
//    APlayer's two dist files.
// Usage: node bench/player-page.mjs [runs]   (needs the build's lumifrost, like the tests)
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { scratchDir, SOURCE_DIR, WEBRUNTIME_DIR } from '../tests/webruntime/lib/paths.mjs';
import { wavBytes } from '../tests/webruntime/lib/fixtures.mjs';
import { startServer } from '../tests/webruntime/lib/server.mjs';
import { launchBrowser, openPage, closePage } from '../tests/webruntime/lib/browser.mjs';
import { publishSite } from '../tests/webruntime/lib/site.mjs';

const TRACKS = 500;
const RUNS = Number(process.argv[2] || 7);
const APLAYER_DIR = path.join(SOURCE_DIR, 'node_modules', 'aplayer', 'dist');

const dir = scratchDir('bench-player-page');
const media = path.join(dir, 'fixtures');
fs.mkdirSync(media, { recursive: true });
const tracks = [];
for (let i = 0; i < TRACKS; i++) {
   const file = path.join(media, `track-${String(i).padStart(3, '0')}.wav`);
   fs.writeFileSync(file, wavBytes(5 + (i % 240), 3000));
   tracks.push({ file, title: `Track ${i + 1}`, artist: `Artist ${(i % 37) + 1}` });
}

// Lumifrost: the published page with its 500 tracks.
const siteRoot = path.join(dir, 'site');
const lumifrostPage = await publishSite(path.join(siteRoot, 'lumifrost'), [
   { id: 'lumi1', tracks: tracks.map((t) => `${t.file}|${t.title}|${t.artist}|`) },
]);

// The same page with both files stripped of comments, indentation and blank lines
// (identifiers untouched), as a stand-in for a minified build; it must still work.
function stripJs(text) {
   return text
      .split('\n')
      .map((line) => line.trim())
      .filter((line) => line !== '' && !line.startsWith('//'))
      .join('\n');
}
function stripCss(text) {
   return text
      .split('\n')
      .map((line) => line.trim())
      .join('')
      .replace(/\s*([{};:,])\s*/g, '$1')
      .replace(/;}/g, '}');
}
const strippedDir = path.join(siteRoot, 'stripped');
const strippedPage = await publishSite(strippedDir, [
   { id: 'lumi1', tracks: tracks.map((t) => `${t.file}|${t.title}|${t.artist}|`) },
]);
const stripped = {};
for (const entry of fs.readdirSync(strippedDir, { recursive: true })) {
   const file = path.join(strippedDir, entry);
   if (entry.endsWith('lumifrost-player.min.js')) {
      stripped.js = file;
      fs.writeFileSync(file, stripJs(fs.readFileSync(file, 'ascii')));
   } else if (entry.endsWith('lumifrost-player.css')) {
      stripped.css = file;
      fs.writeFileSync(file, stripCss(fs.readFileSync(file, 'ascii')));
   }
}

// APlayer with the same files, created the same way: once the document is loaded.
const aplayerDir = path.join(siteRoot, 'aplayer');
fs.mkdirSync(path.join(aplayerDir, 'media'), { recursive: true });
for (const name of ['APlayer.min.js', 'APlayer.min.css']) {
   fs.copyFileSync(path.join(APLAYER_DIR, name), path.join(aplayerDir, name));
}
for (const t of tracks) {
   fs.copyFileSync(t.file, path.join(aplayerDir, 'media', path.basename(t.file)));
}
const aplayerAudio = tracks.map((t) => ({ name: t.title, artist: t.artist, url: 'media/' + path.basename(t.file), cover: '' }));
fs.writeFileSync(
   path.join(aplayerDir, 'index.html'),
   `<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>APlayer</title>
<link rel="stylesheet" href="APlayer.min.css">
<script src="APlayer.min.js"></script>
<script>
document.addEventListener('DOMContentLoaded', function () {
   var ap = new APlayer({ container: document.getElementById('aplayer'), audio: ${JSON.stringify(aplayerAudio)} });
});
</script>
</head>
<body>
<div id="aplayer"></div>
</body>
</html>
`,
);

// Hooks the player's constructor so that the first track's loadedmetadata reaches Node.
function hook(page, globalName) {
   return page.addInitScript((globalName) => {
      let wrapped;
      window.__instances = [];
      Object.defineProperty(window, globalName, {
         configurable: true,
         get() {
            return wrapped;
         },
         set(constructor) {
            wrapped = new Proxy(constructor, {
               construct(target, args, newTarget) {
                  const instance = Reflect.construct(target, args, newTarget);
                  window.__instances.push(instance);
                  const audio = instance.audio;
                  const report = () => window.__firstTrackLoaded(performance.now());
                  if (audio.readyState >= 1) {
                     report();
                  } else {
                     audio.addEventListener('loadedmetadata', report, { once: true });
                  }
                  return instance;
               },
            });
         },
      });
   }, globalName);
}

async function measure(browser, server, variant) {
   const page = await openPage(browser, server, { width: 1280, height: 800, fonts: true });
   const cdp = await page.context().newCDPSession(page);
   await cdp.send('Performance.enable');
   let resolveLoaded;
   const loaded = new Promise((resolve) => (resolveLoaded = resolve));
   await page.exposeBinding('__firstTrackLoaded', async (_source, at) => {
      const { metrics } = await cdp.send('Performance.getMetrics');
      resolveLoaded({ at, metrics });
   });
   await hook(page, variant.global);
   const before = (await cdp.send('Performance.getMetrics')).metrics;
   await page.goto(server.origin + variant.page);
   const result = await loaded;
   const metric = (list, name) => list.find((m) => m.name === name).value;
   const out = {
      mainThreadMs: (metric(result.metrics, 'TaskDuration') - metric(before, 'TaskDuration')) * 1000,
      scriptMs: (metric(result.metrics, 'ScriptDuration') - metric(before, 'ScriptDuration')) * 1000,
      styleLayoutMs:
         (metric(result.metrics, 'RecalcStyleDuration') - metric(before, 'RecalcStyleDuration') +
            metric(result.metrics, 'LayoutDuration') - metric(before, 'LayoutDuration')) * 1000,
      firstTrackMs: result.at,
   };
   if (variant.durations) {
      await page.waitForFunction(
         () => Array.from(document.querySelectorAll('.glass-track-duration')).every((c) => c.textContent !== '--:--'),
         null,
         { timeout: 120000, polling: 100 },
      );
      out.allDurationsMs = await page.evaluate(() => performance.now());
      const cells = await page.$$eval('.glass-track-duration', (list) => list.map((c) => c.textContent));
      const expected = tracks.map((_, i) => {
         const s = 5 + (i % 240);
         return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
      });
      if (JSON.stringify(cells) !== JSON.stringify(expected)) {
         throw new Error('durations differ from the fixtures');
      }
   }
   if (page.problems.length > 0) {
      throw new Error(`${variant.name}: ${page.problems.join('; ')}`);
   }
   await closePage(page);
   return out;
}

function median(values) {
   const sorted = [...values].sort((a, b) => a - b);
   return sorted[Math.floor(sorted.length / 2)];
}

function sizes(files) {
   const bytes = files.map((f) => fs.readFileSync(f));
   const raw = bytes.reduce((n, b) => n + b.length, 0);
   const gzip = bytes.reduce((n, b) => n + zlib.gzipSync(b, { level: 9 }).length, 0);
   return { raw, gzip };
}

const variants = [
   { name: 'Lumifrost', global: 'LumifrostPlayer', page: `/lumifrost/${lumifrostPage}`, durations: true },
   { name: 'Lumifrost strip', global: 'LumifrostPlayer', page: `/stripped/${strippedPage}`, durations: true },
   { name: 'APlayer 1.10', global: 'APlayer', page: '/aplayer/index.html', durations: false },
];

const server = await startServer(siteRoot);
const browser = await launchBrowser();
const version = browser.version();
const results = Object.fromEntries(variants.map((v) => [v.name, []]));
try {
   // One warm-up each, then alternate so that both see the same machine state.
   for (const v of variants) {
      await measure(browser, server, v);
   }
   for (let run = 0; run < RUNS; run++) {
      for (const v of variants) {
         results[v.name].push(await measure(browser, server, v));
      }
   }
} finally {
   await browser.close();
   await server.close();
}

const lumifrostSizes = sizes(['lumifrost-player.css', 'lumifrost-player.min.js'].map((n) => path.join(WEBRUNTIME_DIR, n)));
const strippedSizes = sizes([stripped.css, stripped.js]);
const aplayerSizes = sizes(['APlayer.min.css', 'APlayer.min.js'].map((n) => path.join(APLAYER_DIR, n)));

const fmt = (n) => n.toFixed(1).padStart(8);
console.log(`${TRACKS} tracks, ${RUNS} runs each, medians (Chromium ${version})`);
console.log('player          main-thread ms  script ms  style+layout ms  first track ms  all durations ms');
for (const v of variants) {
   const r = results[v.name];
   const all = v.durations ? fmt(median(r.map((x) => x.allDurationsMs))) : '       -';
   console.log(
      `${v.name.padEnd(16)}${fmt(median(r.map((x) => x.mainThreadMs)))}       ${fmt(median(r.map((x) => x.scriptMs)))}   ` +
         `${fmt(median(r.map((x) => x.styleLayoutMs)))}        ` +
         `${fmt(median(r.map((x) => x.firstTrackMs)))}        ${all}`,
   );
}
console.log('script and style files (the two files together)   bytes    gzip -9');
console.log(`Lumifrost (published as is, readable)           ${String(lumifrostSizes.raw).padStart(7)}  ${String(lumifrostSizes.gzip).padStart(7)}`);
console.log(`Lumifrost stripped (comments, indentation)     ${String(strippedSizes.raw).padStart(7)}  ${String(strippedSizes.gzip).padStart(7)}`);
console.log(`APlayer 1.10 (APlayer.min.js + APlayer.min.css)  ${String(aplayerSizes.raw).padStart(7)}  ${String(aplayerSizes.gzip).padStart(7)}`);
