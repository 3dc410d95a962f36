// A page that arrives and is parsed slowly (a long playlist on a slow phone or network) is
// painted before the player's markup is complete. Here the page comes in two parts, the second
// held back until the browser has painted the first, with the processor slowed down: the
// player must not move when the rest of its markup arrives and it starts.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { scratchDir } from './lib/paths.mjs';
import { wavBytes } from './lib/fixtures.mjs';
import { publishSite } from './lib/site.mjs';
import { launchBrowser, openPage, closePage } from './lib/browser.mjs';

const TRACKS = 500;
const CPU_SLOWDOWN = 10;
// The first part ends inside the player: the cover is there, the rest of its column is not.
const SPLIT_AFTER = 'class="glass-cover-img" src="" alt=""></div></div>';

const TYPES = { '.html': 'text/html; charset=utf-8', '.css': 'text/css', '.js': 'text/javascript', '.wav': 'audio/wav' };

let dir;
let server;
let browser;

// Serves the site; the page itself in two parts, the second when `release()` is called.
async function startSplitServer(root, pagePath) {
   let release;
   let held = new Promise((resolve) => {
      release = resolve;
   });
   const http_ = http.createServer(async (req, res) => {
      const urlPath = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
      const file = path.join(root, urlPath);
      if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
         res.writeHead(404);
         res.end();
         return;
      }
      const body = fs.readFileSync(file);
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
      if (urlPath !== pagePath) {
         res.end(body);
         return;
      }
      const at = body.indexOf(SPLIT_AFTER) + SPLIT_AFTER.length;
      assert.ok(at > SPLIT_AFTER.length, 'the page has a cover');
      res.write(body.subarray(0, at));
      await held;
      res.end(body.subarray(at));
   });
   http_.keepAliveTimeout = 1000;
   await new Promise((resolve) => http_.listen(0, '127.0.0.1', resolve));
   return {
      origin: `http://127.0.0.1:${http_.address().port}`,
      release() {
         release();
      },
      rearm() {
         held = new Promise((resolve) => {
            release = resolve;
         });
      },
      async close() {
         release();
         http_.closeAllConnections();
         await new Promise((resolve) => http_.close(resolve));
      },
   };
}

before(async () => {
   dir = scratchDir('startup-shift');
   const media = path.join(dir, 'fixtures');
   fs.mkdirSync(media, { recursive: true });
   const tracks = [];
   for (let i = 1; i <= TRACKS; i++) {
      const file = path.join(media, `track${String(i).padStart(3, '0')}.wav`);
      fs.writeFileSync(file, wavBytes(1 + (i % 5), 3000));
      tracks.push(`${file}|Track ${i}|Artist ${i}|`);
   }
   await publishSite(path.join(dir, 'site'), [{ id: 'lumi1', tracks }]);
   server = await startSplitServer(path.join(dir, 'site'), '/index.html');
   browser = await launchBrowser();
});

after(async () => {
   await browser?.close();
   await server?.close();
});

for (const [label, viewport] of [
   ['a phone upright', { width: 390, height: 844, touch: true }],
   ['a phone on its side', { width: 844, height: 390, touch: true }],
   ['a desktop', { width: 1350, height: 940 }],
]) {
   test(`on ${label}, a player painted half-parsed does not move when the rest arrives`, async () => {
      server.rearm();
      // Web fonts stay out: a font swap is a shift of its own, looked at by the font tests.
      const page = await openPage(browser, server, { ...viewport, fonts: false, reducedMotion: 'reduce' });
      try {
         const cdp = await page.context().newCDPSession(page);
         await cdp.send('Emulation.setCPUThrottlingRate', { rate: CPU_SLOWDOWN });
         await page.addInitScript(() => {
            window.__shifts = [];
            const name = (node) => (node && node.nodeType === 1 ? `${node.tagName}.${node.className}` : String(node && node.nodeName));
            // Every shift counts: nothing here is the visitor's doing.
            new PerformanceObserver((list) => {
               for (const entry of list.getEntries()) {
                  window.__shifts.push({ value: entry.value, sources: entry.sources.map((s) => name(s.node)) });
               }
            }).observe({ type: 'layout-shift', buffered: true });
         });
         await page.goto(server.origin + '/index.html', { waitUntil: 'commit' });
         // The first part is parsed and painted.
         await page.waitForFunction(() => document.querySelector('.glass-cover-img') !== null);
         await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
         assert.equal(await page.evaluate(() => document.querySelector('.glass-controls')), null, 'the page is half-parsed');
         server.release();
         await page.waitForFunction(() => document.querySelector('.glass-title')?.textContent === 'Track 1');
         await page.waitForFunction(() => !document.documentElement.classList.contains('glass-parsing'));
         await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
         const seen = await page.evaluate(() => ['.glass-main', '.glass-ambient', '.glass-controls']
            .map((s) => getComputedStyle(document.querySelector(s)).visibility));
         assert.deepEqual(seen, ['visible', 'visible', 'visible'], 'the started player is shown');
         const shifts = await page.evaluate(() => window.__shifts);
         const total = shifts.reduce((sum, s) => sum + s.value, 0);
         assert.ok(total < 0.001, `layout shift ${total}: ${JSON.stringify(shifts)}`);
         assert.deepEqual(page.problems, []);
      } finally {
         server.release();
         await closePage(page);
      }
   });
}

// Each picture painted while the page is parsed would style and lay out the unfinished player,
// and all of it again once it is built: Chromium is told to hold the page's rendering until it
// is parsed (a page held longer, as above, is painted meanwhile all the same).
test('on a desktop, no picture of a page that arrives at once shows its player unbuilt', async () => {
   server.release();
   const page = await openPage(browser, server, { width: 1350, height: 940, fonts: false });
   try {
      // What each picture finds: a body (the head was painted before the player script ran, which
      // costs nothing) and the player built.
      await page.addInitScript(() => {
         window.__frames = [];
         const look = () => {
            window.__frames.push({ body: document.body !== null, built: document.querySelector('.glass-live-region') !== null });
            if (!window.__frames.at(-1).built) {
               requestAnimationFrame(look);
            }
         };
         requestAnimationFrame(look);
      });
      await page.goto(server.origin + '/index.html', { waitUntil: 'commit' });
      await page.waitForFunction(() => window.__frames.some((frame) => frame.built));
      const frames = await page.evaluate(() => window.__frames);
      assert.deepEqual(frames.filter((frame) => frame.body && !frame.built), [], JSON.stringify(frames));
      assert.equal(await page.locator('link[rel=expect]').count(), 0, 'the hold is gone once the page is parsed');
      assert.deepEqual(page.problems, []);
   } finally {
      await closePage(page);
   }
});
