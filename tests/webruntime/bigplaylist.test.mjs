// A playlist of hundreds of tracks: the duration probes run four at a time, in playlist
// order, are released once answered, and no address is probed twice.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openSuite, track } from './lib/harness.mjs';
import { wavBytes } from './lib/fixtures.mjs';

const COUNT = 300;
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
   const tracks = [track('tone-2s.wav', 'Opening', 'Quartet')];
   for (let i = 0; i < COUNT + REPEATED; i++) {
      tracks.push(track(name(i % COUNT), `Track ${i}`, 'Bulk'));
   }
   suite = await openSuite('bigplaylist', { big: [{ id: 'lumi1', tracks }] }, { extraFixtures });
});
after(async () => {
   await suite.shutdown();
});

// Watches the page's media elements: which addresses probes are given, in which order,
// how many hold an address at once. The player's own element, which also loads metadata
// only, is told apart at the end, once the page knows its players.
function watchProbes(page) {
   return page.addInitScript(() => {
      const log = { given: [], live: new Set(), snapshots: [] };
      window.__probes = log;
      const proto = HTMLMediaElement.prototype;
      const src = Object.getOwnPropertyDescriptor(proto, 'src');
      Object.defineProperty(proto, 'src', {
         configurable: true,
         get() {
            return src.get.call(this);
         },
         set(value) {
            if (this.preload === 'metadata') {
               log.given.push({ element: this, value });
               log.live.add(this);
               log.snapshots.push(Array.from(log.live));
            }
            src.set.call(this, value);
         },
      });
      const removeAttribute = Element.prototype.removeAttribute;
      proto.removeAttribute = function (attribute) {
         if (attribute === 'src') {
            log.live.delete(this);
         }
         return removeAttribute.call(this, attribute);
      };
   });
}

test('hundreds of durations are probed four at a time and all filled in', async () => {
   const server = suite.server;
   server.resetLog();
   server.state.watch = /bulk-\d+\.wav/;
   server.state.delayMs = 30; // slow answers make the number in flight visible
   const page = await suite.open('big', { fonts: false, beforeLoad: watchProbes });
   try {
      await page.waitForFunction(
         () => Array.from(document.querySelectorAll('.glass-track-duration')).every((c) => c.textContent !== '--:--'),
         null,
         { timeout: 120000 },
      );
      const cells = await page.$$eval('.glass-track-duration', (list) => list.map((c) => c.textContent));
      const expected = ['0:02'];
      for (let i = 0; i < COUNT + REPEATED; i++) {
         expected.push(text(i % COUNT));
      }
      assert.deepEqual(cells, expected);

      assert.ok(server.state.maxOpen <= 4, `at most four probes at the server, saw ${server.state.maxOpen}`);
      assert.ok(server.state.maxOpen >= 2, `probes overlap, saw ${server.state.maxOpen}`);
      const probes = await page.evaluate(() => {
         const own = new Set(window.__lumifrostPlayers.map((player) => player.audio));
         const log = window.__probes;
         return {
            order: log.given.filter((g) => !own.has(g.element)).map((g) => g.value),
            live: Array.from(log.live).filter((e) => !own.has(e)).length,
            maxLive: Math.max(0, ...log.snapshots.map((list) => list.filter((e) => !own.has(e)).length)),
         };
      });
      assert.ok(probes.maxLive <= 4, `at most four probes hold an address, saw ${probes.maxLive}`);
      assert.equal(probes.live, 0, 'every probe is released');
      const probedNames = probes.order.map((url) => url.split('/').pop());
      assert.deepEqual(probedNames, ['tone-2s.wav', ...Array.from({ length: COUNT }, (_, i) => name(i))],
         'one probe per address, in playlist order');
      // At the server too every address was asked for, the repeated ones no more than once each.
      for (let i = 0; i < REPEATED; i++) {
         const asked = server.requestsFor(new RegExp(name(i).replace('.', '\\.')));
         assert.ok(asked.length >= 1 && asked.length <= 2, `${name(i)}: ${asked.length} requests`);
      }
      assert.deepEqual(page.problems, []);
   } finally {
      server.state.watch = null;
      server.state.delayMs = 0;
      await suite.close(page);
   }
});
