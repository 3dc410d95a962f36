// Fonts that come late move nothing: the page is drawn while the server holds back every font
// file, then the fonts are let through. Icons keep their square box whether their font is there
// or not, and the stand-in faces for Poppins take the room Poppins takes.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { LUMIFROST, scratchDir } from '../webruntime/lib/paths.mjs';
import { writeFixtures } from '../webruntime/lib/fixtures.mjs';
import { startServer } from '../webruntime/lib/server.mjs';
import { launchBrowser, openPage, closePage } from '../webruntime/lib/browser.mjs';

let dir;
let server;
let browser;

before(async () => {
   dir = scratchDir('late-fonts');
   const fixtures = writeFixtures(path.join(dir, 'fixtures'), ['tone-90s.wav', 'tone-100s.wav', 'tone-110s.wav', 'cover.png']);
   const project = path.join(dir, 'player.lfp');
   const run = (...args) => execFileSync(LUMIFROST, args, { encoding: 'utf8' });
   run('new', project);
   run('set', project, `tracks=${fixtures['tone-90s.wav']}|Glacier Lights at Dawn|Aurora Tides|${fixtures['cover.png']}\n` +
      `${fixtures['tone-100s.wav']}|Frost on Glass|Polar Echo|\n${fixtures['tone-110s.wav']}|Crystal Lattice|Ice Harbor|`);
   const help = run('publish', '--help');
   run('publish', project, path.join(dir, 'site'), ...(help.includes('--local-fonts') ? ['--local-fonts'] : []),
      '--folder-rule', 'wav|media', '--folder-rule', 'png|media');
   server = await startServer(path.join(dir, 'site'));
   browser = await launchBrowser();
});

after(async () => {
   await browser?.close();
   await server?.close();
});

// Boxes of what a visitor looks at, and the layout shifts the page has reported so far.
function look(page) {
   return page.evaluate(() => {
      const selectors = ['.glass-brand', '.glass-toggle-playlist', '.glass-artwork', '.glass-title', '.glass-artist',
         '.glass-progress-row', '.glass-current-time', '.glass-progress', '.glass-controls', '.glass-shuffle', '.glass-prev',
         '.glass-play-pause', '.glass-next', '.glass-repeat', '.glass-volume-row', '.glass-volume', '.glass-track',
         '.glass-sidebar-title'];
      const boxes = {};
      for (const selector of selectors) {
         const element = document.querySelector(selector);
         if (element) {
            const r = element.getBoundingClientRect();
            boxes[selector] = [r.left, r.top, r.width, r.height].map((v) => Math.round(v * 10) / 10);
         }
      }
      return { boxes, shift: window.__shift.total, shifts: window.__shift.entries.slice() };
   });
}

for (const [label, viewport] of [['a phone', { width: 412, height: 823 }], ['a desktop', { width: 1350, height: 940 }]]) {
   test(`on ${label}, fonts that arrive late shift no part of the player`, async () => {
      server.state.holdPattern = /\.woff2$/;
      const page = await openPage(browser, server, { ...viewport, fonts: false, reducedMotion: 'reduce' });
      try {
         await page.addInitScript(() => {
            window.__shift = { total: 0, entries: [] };
            new PerformanceObserver((list) => {
               for (const entry of list.getEntries()) {
                  // A duration that becomes known ("--:--" to "1:30") moves its own text, fonts or not.
                  const durationsOnly = entry.sources.length > 0 &&
                     entry.sources.every((s) => s.node && s.node.closest && s.node.closest('.glass-track-duration'));
                  if (!entry.hadRecentInput && !durationsOnly) {
                     window.__shift.total += entry.value;
                     window.__shift.entries.push({
                        value: entry.value,
                        sources: entry.sources.map((s) => (s.node && s.node.className) || String(s.node)),
                     });
                  }
               }
            }).observe({ type: 'layout-shift', buffered: true });
         });
         await page.goto(server.origin + '/index.html', { waitUntil: 'domcontentloaded' });
         await page.waitForFunction(() => document.querySelector('.glass-title').textContent !== 'Select a Track');
         // Fonts asked for and held: the page is drawn with the stand-ins.
         await page.waitForFunction(() => [...document.fonts].some((f) => f.status === 'loading'));
         const waiting = await page.evaluate(() => [...document.fonts].filter((f) => f.status === 'loaded').map((f) => f.family));
         assert.deepEqual(waiting.filter((f) => !/Poppins/.test(f)), [], 'no web font is in before the release');
         // The local stand-ins (the faces without a character range) load too, if quickly.
         await page.waitForFunction(() => {
            const standIns = [...document.fonts].filter((f) => /Poppins/.test(f.family) && f.unicodeRange === 'U+0-10FFFF');
            return standIns.some((f) => f.status === 'loaded') && !standIns.some((f) => f.status === 'loading');
         });
         await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
         const early = await look(page);
         server.release();
         await page.waitForFunction(() => document.fonts.status === 'loaded' &&
            [...document.fonts].some((f) => /Material Symbols/.test(f.family) && f.status === 'loaded') &&
            [...document.fonts].some((f) => /Poppins/.test(f.family) && f.status === 'loaded' && f.weight === '700'));
         await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
         const late = await look(page);
         for (const [selector, box] of Object.entries(early.boxes)) {
            // Where it stands; a text's own width may change by a few pixels, its neighbours stay.
            const moved = [0, 1].map((i) => Math.abs(box[i] - late.boxes[selector][i]));
            assert.ok(Math.max(...moved) <= 2, `${selector} moved from ${box} to ${late.boxes[selector]}`);
            assert.ok(Math.abs(box[3] - late.boxes[selector][3]) <= 1, `${selector} changed height: ${box} to ${late.boxes[selector]}`);
         }
         assert.ok(late.shift < 0.01, `layout shift ${late.shift}: ${JSON.stringify(late.shifts)}`);
      } finally {
         server.state.holdPattern = null;
         server.release();
         await closePage(page);
      }
   });
}
