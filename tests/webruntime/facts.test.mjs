// Track facts in the page: durations shown at once with no audio fetched before Play, the
// waveform under a seek bar that stays a range input, and the volume factor of each track.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { openSuite, track, snapshot, click, waitPlaying } from './lib/harness.mjs';
import { pixelsAt } from './lib/pixels.mjs';
import { factsFlags, openAt, readFacts, shapedWav } from './lib/facts.mjs';
import { wavBytes } from './lib/fixtures.mjs';

const LIST = [
   ['tone-90s.wav', '1:30'],
   ['minute-and-one.wav', '1:01'],
   ['hour.wav', '60:00'],
   ['tone-2s.wav', '0:02'],
];
// Loud enough for a factor well below 1 at the target; the quiet one would need more than 1.
const LOUD = shapedWav(100, () => 100);
const QUIET = shapedWav(100, () => 1);
// Swells from silence, so the bars differ in height.
const SWELL = shapedWav(100, (t) => 10 + 110 * t);
const TARGET = -20;
const BIG = 500;
const bulk = (i) => `bulk-${String(i).padStart(3, '0')}.wav`;
const bulkText = (i) => `0:${String(1 + (i % 20)).padStart(2, '0')}`;

const SITES = {
   facts: { id: 'lumi1', files: LIST.map(([file]) => file), options: {} },
   mixed: { id: 'lumi2', files: ['tone-90s.wav', 'no-such-file.wav', 'tone-100s.wav'], options: {} },
   wave: { id: 'lumi3', files: ['swell.wav', 'tone-90s.wav'], options: { waveform: true } },
   gain: { id: 'lumi4', files: ['loud.wav', 'quiet.wav'], options: { normalize: TARGET } },
   big: { id: 'lumi5', files: Array.from({ length: BIG }, (_, i) => bulk(i)), options: { waveform: true, normalize: -16 } },
   // A track without peaks (its file is missing) beside one with them.
   wavemix: { id: 'lumi6', files: ['swell.wav', 'no-such-file.wav'], options: { waveform: true } },
   // Peaks, but a site whose waveform file is gone.
   wavebare: { id: 'lumi7', files: ['swell.wav'], options: { waveform: true } },
};

let suite;
before(async () => {
   const sites = {};
   for (const [name, site] of Object.entries(SITES)) {
      sites[name] = [{
         id: site.id,
         tracks: site.files.map((file, i) => track(file, `Track ${i + 1}`, 'Fixture')),
         publish: factsFlags(site.options),
      }];
   }
   const extraFixtures = { 'loud.wav': LOUD, 'quiet.wav': QUIET, 'swell.wav': SWELL };
   for (let i = 0; i < BIG; i++) {
      extraFixtures[bulk(i)] = wavBytes(1 + (i % 20), 3000);
   }
   suite = await openSuite('facts', sites, { extraFixtures });
});
after(async () => {
   await suite.shutdown();
});

const AUDIO = /\.wav$/;
const WAVE_FILE = /\/lumifrost-player-waveform\.min\.js$/;

function cells(page) {
   return page.$$eval('.glass-track-duration', (list) => list.map((cell) => cell.textContent));
}

test('with facts every duration shows at start-up and no audio is fetched before Play', async () => {
   suite.server.resetLog();
   const page = await openAt(suite, 'facts');
   try {
      // Read at once: the cells are filled while the player is made.
      assert.deepEqual(await cells(page), LIST.map(([, text]) => text));
      assert.equal(await page.textContent('.glass-duration-time'), '1:30');
      const seconds = await page.$$eval('.glass-track', (list) => list.map((t) => t.getAttribute('data-duration')));
      assert.deepEqual(seconds, ['90', '61', '3600', '2']);
      await page.waitForLoadState('networkidle');
      assert.deepEqual(suite.server.requestsFor(AUDIO).map((r) => r.path), []);
      // Nor the header reader: nothing is left to probe; nor the waveform, the page has no peaks.
      assert.deepEqual(suite.server.requestsFor(/lumifrost-player-(durations|waveform)\.min\.js$/), []);

      await click(page, '.glass-play-pause');
      await waitPlaying(page, true);
      assert.ok(suite.server.requestsFor(/tone-90s\.wav$/).length > 0, 'Play fetches the track');
      assert.deepEqual(suite.server.requestsFor(AUDIO).filter((r) => !/tone-90s/.test(r.path)), []);
      assert.deepEqual(page.problems, []);
   } finally {
      await suite.close(page);
   }
});

test('500 tracks with waveform and loudness: every duration at start-up, no audio before Play', async () => {
   suite.server.resetLog();
   // The cells as they are the moment the player is built, before any later task could fill them.
   const atConstruction = (page) => page.addInitScript(() => {
      window.__lumifrostPlayers.push = function (instance) {
         window.__cellsAtConstruction = Array.from(document.querySelectorAll('.glass-track-duration'), (c) => c.textContent);
         return Array.prototype.push.call(this, instance);
      };
   });
   const page = await openAt(suite, 'big', '', { beforeLoad: atConstruction });
   try {
      const expected = Array.from({ length: BIG }, (_, i) => bulkText(i));
      assert.deepEqual(await page.evaluate(() => window.__cellsAtConstruction), expected);
      assert.deepEqual(await cells(page), expected);
      await page.waitForLoadState('networkidle');
      assert.deepEqual(suite.server.requestsFor(AUDIO), []);
      await page.click('.glass-track:nth-child(250)');
      await waitPlaying(page, true);
      const asked = [...new Set(suite.server.requestsFor(AUDIO).map((r) => path.basename(r.path)))];
      assert.deepEqual(asked, [bulk(249)]);
      assert.deepEqual(page.problems, []);
   } finally {
      await suite.close(page);
   }
});

test('a link to a track far down the list: its row is scrolled into view, every row gets its length', async () => {
   const page = await openAt(suite, 'big', '#track=300');
   try {
      await page.waitForFunction(() => {
         const list = document.querySelector('.glass-playlist-items').getBoundingClientRect();
         const row = document.querySelectorAll('.glass-track')[299].getBoundingClientRect();
         return row.top >= list.top - 1 && row.bottom <= list.bottom + 1;
      });
      assert.equal(await page.evaluate(() => window.scrollY), 0, 'the page itself stays');
      assert.ok(await page.$eval('.glass-track:nth-child(300)', (t) => t.classList.contains('active')));
      await page.waitForFunction(() => Array.from(document.querySelectorAll('.glass-track-duration')).every((c) => c.textContent !== '--:--'));
      assert.deepEqual(await cells(page), Array.from({ length: BIG }, (_, i) => bulkText(i)));
      assert.deepEqual(page.problems, []);
   } finally {
      await suite.close(page);
   }
});

test('only the tracks the page has no facts for are probed', async () => {
   suite.server.resetLog();
   const page = await openAt(suite, 'mixed');
   try {
      const facts = await readFacts(page, 'lumi2');
      assert.deepEqual(facts.d, [90, null, 100]);
      await page.waitForFunction(() => document.querySelectorAll('.glass-track-duration')[1].textContent === '0:00');
      assert.deepEqual(await cells(page), ['1:30', '0:00', '1:40']);
      assert.ok(await page.$eval('.glass-track:nth-child(2)', (t) => t.classList.contains('unavailable')));
      // Dimmed and struck through.
      await page.waitForFunction(() => getComputedStyle(document.querySelector('.glass-track:nth-child(2)')).opacity === '0.45');
      assert.equal(await page.$eval('.glass-track:nth-child(2) .glass-track-title', (t) => getComputedStyle(t).textDecorationLine), 'line-through');
      await page.waitForLoadState('networkidle');
      const asked = [...new Set(suite.server.requestsFor(AUDIO).map((r) => path.basename(r.path)))];
      assert.deepEqual(asked, ['no-such-file.wav']);
   } finally {
      await suite.close(page);
   }
});

// Colour distance, per channel.
const far = (a, b) => Math.max(...a.map((v, i) => Math.abs(v - b[i])));

test('the seek bar draws the waveform, played part in the accent colour, and keeps its keys', async () => {
   suite.server.resetLog();
   const page = await openAt(suite, 'wave');
   try {
      // Drawn by the waveform file, which the script asks for once it meets a track with peaks.
      await page.waitForSelector('.glass-wave-rest', { state: 'attached' });
      assert.equal(suite.server.requestsFor(WAVE_FILE).length, 1);
      const bars = await page.$eval('.glass-wave-rest', (p) => p.getAttribute('d').split('M').length - 1);
      assert.equal(bars, 100);
      assert.equal(await page.$eval('.glass-progress', (p) => p.type), 'range');
      assert.ok(await page.$eval('.glass-progress-wrap', (w) => w.classList.contains('glass-wave')));

      // Before Play, the keys move the start position on the page's length, still fetching nothing.
      await page.focus('.glass-progress');
      await page.keyboard.press('ArrowRight');
      await page.keyboard.press('ArrowRight');
      assert.equal(await page.textContent('.glass-current-time'), '0:10');
      assert.equal(await page.$eval('.glass-progress', (p) => p.getAttribute('aria-valuetext')), '10 seconds of 1 minute 40 seconds');
      assert.equal(Number(await page.$eval('.glass-progress', (p) => p.value)), 10);
      assert.deepEqual(suite.server.requestsFor(AUDIO), []);

      // Half played: the bars left of the thumb in the accent colour, those right of it muted.
      await page.$eval('.glass-progress', (p) => {
         p.value = 50;
         p.dispatchEvent(new Event('input', { bubbles: true }));
      });
      assert.equal(await page.textContent('.glass-current-time'), '0:50');
      // Measured once the fonts are in and the layout has settled.
      await page.evaluate(() => document.fonts.ready);
      await page.waitForFunction(() => document.getAnimations().every((a) => !(a instanceof CSSTransition)));
      const box = await page.$eval('.glass-progress', (p) => {
         const r = p.getBoundingClientRect();
         return { x: r.x, y: r.y, width: r.width, height: r.height };
      });
      const shot = await page.screenshot({ path: path.join(suite.dir, 'waveform.png') });
      const centre = box.y + box.height / 2;
      const across = (from, to) => Array.from({ length: 9 }, (_, i) => [box.x + box.width * (from + ((to - from) * i) / 8), centre]);
      const played = await pixelsAt(page, shot, across(0.24, 0.27));
      const unplayed = await pixelsAt(page, shot, across(0.93, 0.96));
      const accent = await page.$eval('.glass-wave-played', (p) => getComputedStyle(p).fill.match(/\d+/g).slice(0, 3).map(Number));
      const nearest = (list) => Math.min(...list.map((c) => far(c, accent)));
      // Between the bars the background shows; on a bar the colour is the fill's.
      assert.ok(nearest(played) <= 24, `played ${JSON.stringify(played)} against accent ${accent}`);
      assert.ok(nearest(unplayed) >= 60, `unplayed ${JSON.stringify(unplayed)} against accent ${accent}`);
      await page.screenshot({ path: path.join(suite.dir, 'waveform-row.png'), clip: { x: box.x - 70, y: box.y - 20, width: box.width + 140, height: box.height + 40 } });

      // Playing from there: the browser's own position, and the arrow keys seek it.
      await click(page, '.glass-play-pause');
      await waitPlaying(page, true);
      const start = (await snapshot(page)).time;
      assert.ok(start >= 49.5 && start < 60, `started at ${start}`);
      await page.focus('.glass-progress');
      await page.keyboard.press('ArrowRight');
      await page.waitForFunction((start) => window.__lumifrostPlayers[0].audio.currentTime >= start + 4.5, start);
      await page.waitForFunction(() => Number(document.querySelector('.glass-progress').value) > 54);
      // The played bars reach as far as the position (their box moves on as the track plays).
      const reach = await page.$eval('.glass-wave-fill', (fill) => {
         const bar = fill.parentNode.getBoundingClientRect();
         return ((fill.getBoundingClientRect().right - bar.left) * 100) / bar.width;
      });
      assert.ok(reach > 54 && reach < 70, `played part reaches ${reach}%`);

      // The next track brings its own bars: a steady tone, every bar at full height.
      const swell = await page.$eval('.glass-wave-rest', (p) => p.getAttribute('d'));
      await click(page, '.glass-next');
      await page.waitForFunction((swell) => document.querySelector('.glass-wave-rest').getAttribute('d') !== swell, swell);
      const heights = await page.$eval('.glass-wave-rest', (p) => p.getAttribute('d').match(/v[\d.]+/g).map((v) => Number(v.slice(1))));
      assert.ok(heights.length === 100 && heights.slice(1, -1).every((h) => h > 95), `bar heights ${heights}`);
      assert.equal(suite.server.requestsFor(WAVE_FILE).length, 1, 'the waveform file is asked for once');
      assert.deepEqual(page.problems, []);
   } finally {
      await suite.close(page);
   }
});

// Whether the seek bar shows the waveform, and whether its plain played part is drawn.
function seekLook(page) {
   return page.$eval('.glass-progress-wrap', (wrap) => ({
      wave: wrap.classList.contains('glass-wave'),
      plain: getComputedStyle(wrap.querySelector('.glass-seek')).display !== 'none',
   }));
}

test('a track without peaks shows the plain seek bar again; without the waveform file the bar stays plain', async () => {
   // Until the file is in, the seek bar keeps the room of the bars: nothing moves when they come.
   suite.server.state.holdPattern = WAVE_FILE;
   let page = await openAt(suite, 'wavemix');
   try {
      const rowBox = () => page.$eval('.glass-progress-row', (row) => JSON.stringify(row.getBoundingClientRect()));
      await page.evaluate(() => document.fonts.ready);
      const held = await rowBox();
      assert.equal(await page.locator('.glass-wave-rest').count(), 0, 'no bars before the file is in');
      assert.equal(await page.$eval('.glass-progress-wrap', (wrap) => wrap.getBoundingClientRect().height), 28);
      suite.server.release();
      await page.waitForSelector('.glass-wave-rest', { state: 'attached' });
      assert.equal(await rowBox(), held);
      assert.deepEqual(await seekLook(page), { wave: true, plain: false });
      // Marked unavailable (aria-disabled), it is chosen all the same.
      await page.$eval('.glass-track:nth-child(2)', (button) => button.click());
      await page.waitForFunction(() => !document.querySelector('.glass-progress-wrap').classList.contains('glass-wave'));
      assert.deepEqual(await seekLook(page), { wave: false, plain: true });
      await click(page, '.glass-track:nth-child(1)');
      await page.waitForFunction(() => document.querySelector('.glass-progress-wrap').classList.contains('glass-wave'));
      assert.equal(await page.locator('.glass-wave-rest').count(), 1, 'the bars are drawn once and reused');
      assert.deepEqual(page.problems, []);
   } finally {
      suite.server.release();
      await suite.close(page);
   }

   const waveFile = path.join(suite.siteRoot, 'wavebare', 'lumifrost-player-waveform.min.js');
   assert.ok(fs.existsSync(waveFile), 'published beside the script');
   fs.rmSync(waveFile);
   suite.server.resetLog();
   page = await openAt(suite, 'wavebare');
   try {
      await page.waitForFunction((name) => performance.getEntriesByType('resource').some((e) => e.name.endsWith(name)),
         '/lumifrost-player-waveform.min.js');
      await page.waitForFunction(() => !document.querySelector('.glass-progress-wrap').classList.contains('glass-wave'));
      assert.deepEqual(await seekLook(page), { wave: false, plain: true });
      await click(page, '.glass-play-pause');
      await waitPlaying(page, true);
      await click(page, '.glass-next');
      await waitPlaying(page, true);
      assert.deepEqual(await seekLook(page), { wave: false, plain: true });
      assert.equal(suite.server.requestsFor(WAVE_FILE).length, 1, 'asked for once');
      assert.deepEqual(page.problems, []);
   } finally {
      await suite.close(page);
   }
});

test('each track plays at the volume slider times its factor, never above 1', async () => {
   const page = await openAt(suite, 'gain');
   try {
      const { g } = await readFacts(page, 'lumi4');
      assert.ok(g[0] > 0 && g[0] < 0.5, `loud track factor ${g[0]}`);
      assert.equal(g[1], 1);
      const volume = () => page.evaluate(() => window.__lumifrostPlayers[0].audio.volume);
      const slider = () => page.$eval('.glass-volume', (v) => Number(v.value));
      const near = (a, b) => Math.abs(a - b) < 0.002;
      assert.ok(near(await volume(), g[0]), `volume ${await volume()}`);

      await page.$eval('.glass-volume', (v) => {
         v.value = 0.5;
         v.dispatchEvent(new Event('input', { bubbles: true }));
      });
      await page.waitForFunction(() => JSON.parse(localStorage.getItem('lumifrost-player-volume') || '{}').volume === 0.5);
      assert.ok(near(await volume(), 0.5 * g[0]));
      // The slider keeps the visitor's value, not the scaled one.
      assert.equal(await slider(), 0.5);

      await page.focus('.glass-play-pause');
      await page.keyboard.press('ArrowDown');
      await page.waitForFunction(() => Number(document.querySelector('.glass-volume').value) === 0.45);
      assert.ok(near(await volume(), 0.45 * g[0]));

      await click(page, '.glass-next');
      await waitPlaying(page, true);
      assert.ok(near(await volume(), 0.45), `quiet track at ${await volume()}`);
      assert.equal(await slider(), 0.45);

      // Set on the element from outside, the volume stands for the level it means.
      await click(page, '.glass-prev');
      await page.evaluate((v) => {
         window.__lumifrostPlayers[0].audio.volume = v;
      }, 0.8 * g[0]);
      await page.waitForFunction(() => Number(document.querySelector('.glass-volume').value) === 0.8);
      assert.deepEqual(page.problems, []);
   } finally {
      await suite.close(page);
   }
});
