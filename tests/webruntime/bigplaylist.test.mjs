// A playlist of 500 tracks: the page keeps its height and the list scrolls inside the
// player; durations come four probes at a time, those in view first, none twice.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { openSuite, track } from './lib/harness.mjs';
import { wavBytes } from './lib/fixtures.mjs';

const COUNT = 500;
const REPEATED = 10; // the first ten addresses appear a second time at the end
const seconds = (i) => 1 + (i % 20);
const name = (i) => `bulk-${String(i).padStart(3, '0')}.wav`;
const text = (i) => `0:${String(seconds(i)).padStart(2, '0')}`;

let suite;
before(async () => {
   const extraFixtures = {};
   for (let i = 0; i < COUNT; i++) {
      extraFixtures[name(i)] = wavBytes(seconds(i), 3000);
   }
   const tracks = [];
   for (let i = 0; i < COUNT + REPEATED; i++) {
      tracks.push(track(name(i % COUNT), `Track ${i}`, 'Bulk'));
   }
   suite = await openSuite('bigplaylist', { big: [{ id: 'lumi1', tracks }] }, { extraFixtures, facts: false });
});
after(async () => {
   await suite.shutdown();
});

test('500 tracks: the page keeps its height, the list scrolls, every duration comes', async (t) => {
   const server = suite.server;
   server.resetLog();
   server.state.watch = /bulk-\d+\.wav/;
   server.state.delayMs = 20; // slow answers make the number in flight and the order visible
   const page = await suite.open('big', { width: 1280, height: 800 });
   try {
      const sizes = await page.evaluate(() => {
         const list = document.querySelector('.glass-playlist-items');
         return {
            page: document.documentElement.scrollHeight,
            viewport: window.innerHeight,
            list: list.scrollHeight,
            box: list.clientHeight,
            overflow: getComputedStyle(list).overflowY,
         };
      });
      assert.ok(sizes.page <= 1.5 * sizes.viewport, `page ${sizes.page}px tall in a ${sizes.viewport}px window`);
      assert.ok(sizes.list > 10 * sizes.box, `the list (${sizes.list}px) scrolls in its box (${sizes.box}px)`);
      assert.equal(sizes.overflow, 'auto');

      // Scrolled to track 400 at once: its neighbours are probed before the middle of the list.
      await page.evaluate(() => {
         const tracks = document.querySelectorAll('.glass-track');
         const list = document.querySelector('.glass-playlist-items');
         list.scrollTop += tracks[400].getBoundingClientRect().top - list.getBoundingClientRect().top;
      });
      assert.equal(await page.evaluate(() => window.scrollY), 0, 'the page itself does not scroll');
      await page.waitForFunction(
         () => Array.from(document.querySelectorAll('.glass-track-duration')).every((c) => c.textContent !== '--:--'),
         null,
         { timeout: 120000 },
      );
      const cells = await page.$$eval('.glass-track-duration', (list) => list.map((c) => c.textContent));
      assert.deepEqual(cells, Array.from({ length: COUNT + REPEATED }, (_, i) => text(i % COUNT)));

      // The probes, as the server saw them (they may run in a worker, out of the page's sight).
      const probes = server.requestsFor(/bulk-\d+\.wav/).filter((r) => r.range === 'bytes=0-16383');
      const order = probes.map((r) => r.path.split('/').pop());
      assert.equal(new Set(order).size, order.length, 'no address is probed twice');
      assert.equal(order.length, COUNT);
      assert.ok(order.indexOf(name(401)) < order.indexOf(name(250)), 'tracks in view go first');
      assert.ok(server.state.maxOpen <= 4, `at most four probes at the server, saw ${server.state.maxOpen}`);
      assert.ok(server.state.maxOpen >= 2, `probes overlap, saw ${server.state.maxOpen}`);
      assert.ok(probes.every((r) => r.bytes <= 16384), 'each probe reads at most 16 kB');
      // One header reader for the page, loaded from beside the script.
      assert.equal(server.requestsFor(/\/lumifrost-player-durations\.min\.js$/).length, 1);
      const shot = path.join(suite.dir, 'playlist-500-tracks.png');
      await page.screenshot({ path: shot });
      t.diagnostic(`screenshot: ${shot}; page ${sizes.page}px, list ${sizes.list}px in ${sizes.box}px`);
      assert.deepEqual(page.problems, []);
   } finally {
      server.state.watch = null;
      server.state.delayMs = 0;
      await suite.close(page);
   }
});

test('the current track is scrolled into view inside the list, not the page', async () => {
   const page = await suite.open('big', { width: 1280, height: 800 });
   try {
      await page.evaluate(() => window.__lumifrostPlayers[0].load(300, false));
      const inside = () => {
         const list = document.querySelector('.glass-playlist-items').getBoundingClientRect();
         const current = document.querySelectorAll('.glass-track')[300].getBoundingClientRect();
         return current.top >= list.top - 1 && current.bottom <= list.bottom + 1;
      };
      await page.waitForFunction(inside);
      assert.equal(await page.evaluate(() => window.scrollY), 0, 'the page itself stays');
   } finally {
      await suite.close(page);
   }
});
