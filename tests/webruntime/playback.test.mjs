// Playing, pausing, moving, repeat, shuffle, seeking and volume in a published player.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { openSuite, track, snapshot, click, waitPlaying, seekNearEnd } from './lib/harness.mjs';

// Long tracks: the ends under test are reached by seeking, none comes by itself mid-test.
const THREE = [track('tone-90s.wav', 'One', 'First'), track('tone-100s.wav', 'Two', 'Second'), track('tone-110s.wav', 'Three', 'Third')];

let suite;
before(async () => {
   suite = await openSuite('playback', {
      three: [{ id: 'lumi1', tracks: THREE }],
      single: [{ id: 'solo', tracks: [track('tone-90s.wav', 'Only', 'Soloist')] }],
      pair: [{ id: 'duo', tracks: [track('tone-90s.wav', 'Left', 'A'), track('tone-100s.wav', 'Right', 'B')] }],
      empty: [{ id: 'nothing', tracks: [] }],
      broken: [{ id: 'faulty', tracks: [track('tone-90s.wav', 'Fine', 'A'), track('broken.wav', 'Broken', 'B')] }],
      long: [{ id: 'longer', tracks: [track('minute-and-one.wav', 'Long', 'A')] }],
      untitled: [{ id: 'bare', tracks: [track('tone-2s.wav', '', '', '')] }],
      gap: [{ id: 'gap', tracks: [track('tone-90s.wav', 'One', 'A'), track('tone-100s.wav', 'Gone', 'B'), track('tone-110s.wav', 'Three', 'C')] }],
   });
   // The middle track's file goes after publishing (not uploaded, or deleted on the server):
   // the page still tells its length, so nothing finds it missing before it is played.
   const gone = fs.readdirSync(path.join(suite.siteRoot, 'gap'), { recursive: true }).filter((f) => path.basename(f) === 'tone-100s.wav');
   assert.equal(gone.length, 1, 'the published copy of the middle track');
   fs.rmSync(path.join(suite.siteRoot, 'gap', gone[0]));
});
after(async () => {
   await suite.shutdown();
});

async function withPage(site, body, options) {
   const page = await suite.open(site, options);
   try {
      await body(page);
      assert.deepEqual(page.problems, [], 'no script errors');
   } finally {
      await suite.close(page);
   }
}

test('the first track is selected and loaded but not played', () =>
   withPage('three', async (page) => {
      await page.waitForFunction(() => document.querySelector('.glass-duration-time').textContent === '1:30');
      const s = await snapshot(page);
      assert.equal(s.title, 'One');
      assert.equal(s.artist, 'First');
      assert.deepEqual(s.active, [0]);
      assert.equal(s.icon, 'play_arrow');
      assert.equal(s.paused, true);
      assert.equal(s.isPlaying, false);
      assert.deepEqual([s.artworkPlaying, s.coverPlaying, s.beat], [false, false, false]);
      assert.match(s.src, /tone-90s\.wav$/);
      assert.equal(s.currentText, '0:00');
   }));

test('play and pause switch the icon and the playing classes', () =>
   withPage('three', async (page) => {
      await click(page, '.glass-play-pause');
      await waitPlaying(page, true);
      let s = await snapshot(page);
      assert.equal(s.icon, 'pause');
      assert.deepEqual([s.artworkPlaying, s.coverPlaying, s.beat], [true, true, true]);

      await click(page, '.glass-play-pause');
      s = await snapshot(page);
      assert.equal(s.paused, true);
      assert.equal(s.isPlaying, false);
      assert.equal(s.icon, 'play_arrow');
      assert.deepEqual([s.artworkPlaying, s.coverPlaying, s.beat], [false, false, false]);
      assert.deepEqual(s.active, [0], 'pausing keeps the track');
   }));

test('previous and next wrap around the playlist and play', async () => {
   const cases = [
      { name: 'previous on the first track', clicks: ['.glass-prev'], index: 2, title: 'Three' },
      { name: 'next', clicks: ['.glass-next'], index: 1, title: 'Two' },
      { name: 'next on the last track', clicks: ['.glass-prev', '.glass-next'], index: 0, title: 'One' },
      { name: 'a track button', clicks: ['.glass-track:nth-child(2)'], index: 1, title: 'Two' },
   ];
   for (const c of cases) {
      await withPage('three', async (page) => {
         for (const selector of c.clicks) {
            await click(page, selector);
         }
         await waitPlaying(page, true);
         const s = await snapshot(page);
         assert.equal(s.currentIndex, c.index, c.name);
         assert.equal(s.title, c.title, c.name);
         assert.deepEqual(s.active, [c.index], c.name);
         assert.equal(s.icon, 'pause', c.name);
         assert.equal(s.playedFrom, 0, `${c.name}: the track plays from its start`);
      });
   }
});

test('the repeat button cycles none, one, all with its text and class', () =>
   withPage('three', async (page) => {
      const cycle = [
         { mode: 'one', text: 'repeat_one', lit: true },
         { mode: 'all', text: 'repeat', lit: true },
         { mode: 'none', text: 'repeat', lit: false },
         { mode: 'one', text: 'repeat_one', lit: true },
      ];
      let s = await snapshot(page);
      assert.deepEqual([s.repeatMode, s.repeatText, s.repeatLit], ['none', 'repeat', false]);
      for (const step of cycle) {
         await click(page, '.glass-repeat');
         s = await snapshot(page);
         assert.deepEqual([s.repeatMode, s.repeatText, s.repeatLit], [step.mode, step.text, step.lit]);
      }
   }));

test('the end of a track follows the repeat mode', async () => {
   // repeatClicks: 0 none, 1 one, 2 all. start: index of the track that ends.
   const cases = [
      { name: 'none, middle track', repeatClicks: 0, start: 1, index: 1 + 1, playing: true },
      { name: 'none, last track stops on it', repeatClicks: 0, start: 2, index: 2, playing: false },
      { name: 'all, last track wraps', repeatClicks: 2, start: 2, index: 0, playing: true },
      { name: 'one replays the track', repeatClicks: 1, start: 2, index: 2, playing: true },
   ];
   for (const c of cases) {
      await withPage('three', async (page) => {
         for (let i = 0; i < c.repeatClicks; i++) {
            await click(page, '.glass-repeat');
         }
         await click(page, `.glass-track:nth-child(${c.start + 1})`);
         await waitPlaying(page, true);
         await page.evaluate(() => {
            window.__ends = 0;
            window.__lumifrostPlayers[0].audio.addEventListener('ended', () => window.__ends++);
         });
         await seekNearEnd(page);
         await page.waitForFunction(() => window.__ends === 1);
         if (c.playing) {
            await page.waitForFunction(
               () => {
                  const a = window.__lumifrostPlayers[0].audio;
                  return !a.paused && a.currentTime > 0 && a.currentTime < 1;
               },
            );
         }
         const s = await snapshot(page);
         assert.equal(s.currentIndex, c.index, c.name);
         assert.deepEqual(s.active, [c.index], c.name);
         assert.equal(s.isPlaying, c.playing, c.name);
         assert.equal(s.icon, c.playing ? 'pause' : 'play_arrow', c.name);
         assert.equal(s.artworkPlaying, c.playing, c.name);
      });
   }
});

test('shuffle switches its class and draws a permutation of the tracks', () =>
   withPage('three', async (page) => {
      await click(page, '.glass-shuffle');
      let s = await snapshot(page);
      assert.equal(s.isShuffled, true);
      assert.equal(s.shuffleLit, true);
      assert.deepEqual([...s.shuffled].sort(), [0, 1, 2]);
      // With shuffle on, both directions jump to another track.
      for (const selector of ['.glass-next', '.glass-prev', '.glass-next', '.glass-prev']) {
         const from = (await snapshot(page)).currentIndex;
         await click(page, selector);
         s = await snapshot(page);
         assert.notEqual(s.currentIndex, from, selector);
      }
      await click(page, '.glass-shuffle');
      s = await snapshot(page);
      assert.deepEqual([s.isShuffled, s.shuffleLit, s.shuffled], [false, false, []]);
   }));

test('shuffle with two tracks always switches to the other one', () =>
   withPage('pair', async (page) => {
      await click(page, '.glass-shuffle');
      const seen = [];
      for (const selector of ['.glass-next', '.glass-next', '.glass-prev', '.glass-prev', '.glass-next']) {
         await click(page, selector);
         seen.push((await snapshot(page)).currentIndex);
      }
      assert.deepEqual(seen, [1, 0, 1, 0, 1]);
   }));

test('shuffle with one track replays it, also at its end', () =>
   withPage('single', async (page) => {
      await click(page, '.glass-shuffle');
      for (const selector of ['.glass-next', '.glass-prev']) {
         await click(page, selector);
         await waitPlaying(page, true);
         const s = await snapshot(page);
         assert.equal(s.currentIndex, 0, selector);
         assert.equal(s.title, 'Only', selector);
      }
      await page.evaluate(() => {
         window.__ends = 0;
         window.__lumifrostPlayers[0].audio.addEventListener('ended', () => window.__ends++);
      });
      await seekNearEnd(page);
      await page.waitForFunction(() => window.__ends === 1);
      await waitPlaying(page, true);
      const s = await snapshot(page);
      assert.deepEqual([s.currentIndex, s.isPlaying, s.icon], [0, true, 'pause']);
   }));

test('the progress slider seeks and follows the position', () =>
   withPage('long', async (page) => {
      await page.waitForFunction(() => document.querySelector('.glass-duration-time').textContent === '1:01');
      await page.locator('.glass-progress').fill('50');
      let s = await snapshot(page);
      assert.ok(Math.abs(s.time - 30.5) < 0.05, `position ${s.time}`);
      // Each position update puts the time texts and the slider in line with the audio.
      await page.evaluate(() => window.__lumifrostPlayers[0].update());
      s = await snapshot(page);
      assert.equal(s.currentText, '0:30');
      assert.equal(s.durationText, '1:01');
      assert.ok(Math.abs(s.progress - 50) < 0.11, `slider ${s.progress}`);

      await page.locator('.glass-progress').fill('100');
      await page.evaluate(() => window.__lumifrostPlayers[0].update());
      s = await snapshot(page);
      assert.equal(s.currentText, '1:01');
   }));

test('the volume slider sets the volume', () =>
   withPage('three', async (page) => {
      assert.equal((await snapshot(page)).volume, 1);
      for (const value of ['0.25', '0', '1', '0.67']) {
         await page.locator('.glass-volume').fill(value);
         assert.equal((await snapshot(page)).volume, Number(value));
      }
   }));

test('a page without tracks keeps its texts and ignores the controls', () =>
   withPage('empty', async (page) => {
      // Play, Next and Previous are disabled (a pointer's click does not reach them); shuffle is not.
      const disabled = await page.$$eval('.glass-prev, .glass-play-pause, .glass-next', (list) => list.map((b) => b.disabled));
      assert.deepEqual(disabled, [true, true, true]);
      for (const selector of ['.glass-prev', '.glass-next', '.glass-play-pause', '.glass-shuffle', '.glass-prev']) {
         await page.evaluate((selector) => document.querySelector(selector).click(), selector);
      }
      const s = await snapshot(page);
      assert.equal(s.title, 'Select a Track');
      assert.equal(s.artist, 'Artist Name');
      assert.equal(s.icon, 'play_arrow');
      assert.equal(s.src, null);
      assert.equal(s.isPlaying, false);
      assert.equal(s.artworkPlaying, false);
   }));

test('an audio error clears the playing state', () =>
   withPage('broken', async (page) => {
      // The broken track may already be marked unavailable (aria-disabled), which a pointer
      // still clicks.
      await page.evaluate(() => document.querySelectorAll('.glass-track')[1].click());
      await page.waitForFunction(() => window.__lumifrostPlayers[0].audio.error !== null);
      const s = await snapshot(page);
      assert.equal(s.isPlaying, false);
      assert.equal(s.icon, 'play_arrow');
      assert.deepEqual([s.artworkPlaying, s.coverPlaying, s.beat], [false, false, false]);
      assert.deepEqual(s.active, [1], 'the broken track stays selected');
      assert.equal(s.title, 'Broken');
      // The player still plays the good track afterwards.
      await click(page, '.glass-track:nth-child(1)');
      await waitPlaying(page, true);
   }));

// A track that fails on its way to playing is passed over the way it was reached; one the
// visitor chose stays chosen.
test('a file that fails to load is passed over by Next, Previous and the end of a track', async () => {
   const cases = [
      { name: 'the end of the one before', start: 0, act: (page) => seekNearEnd(page), index: 2 },
      { name: 'Next', start: 0, act: (page) => click(page, '.glass-next'), index: 2 },
      { name: 'Previous', start: 2, act: (page) => click(page, '.glass-prev'), index: 0 },
   ];
   for (const c of cases) {
      await withPage('gap', async (page) => {
         await click(page, `.glass-track:nth-child(${c.start + 1})`);
         await waitPlaying(page, true);
         await c.act(page);
         try {
            await page.waitForFunction((index) => {
               const p = window.__lumifrostPlayers[0];
               return p.currentIndex === index && !p.audio.paused && p.audio.currentTime > 0.2;
            }, c.index, { timeout: 30000 });
         } catch (e) {
            assert.fail(`${c.name}: ${JSON.stringify(await snapshot(page))}`);
         }
         const s = await snapshot(page);
         assert.equal(s.isPlaying, true, c.name);
         assert.equal(await page.getAttribute('.glass-track:nth-child(2)', 'aria-disabled'), 'true', `${c.name}: the missing track is marked`);
      });
   }
   await withPage('gap', async (page) => {
      await click(page, '.glass-track:nth-child(2)');
      await page.waitForFunction(() => window.__lumifrostPlayers[0].audio.error !== null);
      const s = await snapshot(page);
      assert.equal(s.currentIndex, 1, 'the chosen track stays chosen');
      assert.equal(s.isPlaying, false);
   });
});

test('missing titles, artists and covers fall back', () =>
   withPage('untitled', async (page) => {
      const s = await snapshot(page);
      assert.equal(s.title, 'Unknown Title');
      assert.equal(s.artist, 'Unknown Artist');
      assert.equal(await page.getAttribute('.glass-cover-img', 'src'), '');
   }));
