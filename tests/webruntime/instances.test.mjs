// Several players on one page, and a player whose root element is missing.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openSuite, track, snapshot, click, waitPlaying } from './lib/harness.mjs';

let suite;
before(async () => {
   suite = await openSuite('instances', {
      two: [
         { id: 'first', tracks: [track('tone-90s.wav', 'Alpha One', 'A'), track('tone-100s.wav', 'Alpha Two', 'A')] },
         { id: 'second', tracks: [track('tone-110s.wav', 'Beta One', 'B'), track('minute-and-one.wav', 'Beta Two', 'B'), track('tone-120s.wav', 'Beta Three', 'B')] },
      ],
      one: [{ id: 'lumi1', tracks: [track('tone-90s.wav', 'Alone', 'A')] }],
   }, { facts: false });
});
after(async () => {
   await suite.shutdown();
});

test('a second player on the same page works on its own', async () => {
   const page = await suite.open('two');
   try {
      await page.waitForFunction(() => window.__lumifrostPlayers.length === 2);
      const ids = await page.evaluate(() => window.__lumifrostPlayers.map((p) => [p.root.id, p.tracks.length]));
      assert.deepEqual(ids, [['first', 2], ['second', 3]]);

      await click(page, '.glass-prev', 1); // wraps within its own three tracks
      await waitPlaying(page, true, 1);
      await click(page, '.glass-repeat', 0);
      await click(page, '.glass-shuffle', 0);
      const [a, b] = [await snapshot(page, 0), await snapshot(page, 1)];
      assert.deepEqual([a.title, a.currentIndex, a.paused, a.repeatMode, a.isShuffled], ['Alpha One', 0, true, 'one', true]);
      assert.deepEqual([b.title, b.currentIndex, b.repeatMode, b.isShuffled, b.icon], ['Beta Three', 2, 'none', false, 'pause']);
      assert.equal(a.icon, 'play_arrow');
      assert.deepEqual(b.active, [2]);
      assert.deepEqual(a.active, [0]);

      await page.locator('#first .glass-volume').fill('0.3');
      assert.equal((await snapshot(page, 0)).volume, 0.3);
      assert.equal((await snapshot(page, 1)).volume, 1);
      assert.deepEqual(page.problems, []);
   } finally {
      await suite.close(page);
   }
});

test('a player made later reuses the durations already probed on the page', async () => {
   const page = await suite.open('two');
   try {
      await page.waitForFunction(() =>
         Array.from(document.querySelectorAll('.glass-track-duration')).every((c) => c.textContent !== '--:--'),
      );
      suite.server.resetLog();
      const made = await page.evaluate(() => {
         const copy = document.querySelector('#second').cloneNode(true);
         copy.id = 'third';
         copy.querySelectorAll('.glass-track-duration').forEach((c) => (c.textContent = '--:--'));
         document.body.appendChild(copy);
         // Probes are made in the constructor; count the media elements it makes.
         const Audio = window.Audio;
         const elements = [];
         window.Audio = function () {
            const audio = new Audio();
            elements.push(audio);
            return audio;
         };
         try {
            new window.LumifrostPlayer('#third');
         } finally {
            window.Audio = Audio;
         }
         return {
            cells: Array.from(copy.querySelectorAll('.glass-track-duration')).map((c) => c.textContent),
            elements: elements.map((a) => ({ preload: a.preload, src: a.getAttribute('src') })),
         };
      });
      assert.deepEqual(made.cells, ['1:50', '1:01', '2:00'], 'filled in at once');
      // Only the player's own audio element, on its first track: no probe.
      assert.equal(made.elements.length, 1, JSON.stringify(made.elements));
      assert.match(made.elements[0].src, /tone-110s\.wav$/);
      await page.waitForTimeout(300);
      // Nor does the server hear of the other tracks (the players' own elements may go on
      // fetching their first tracks).
      const fetched = suite.server.state.requests.map((r) => r.path.split('/').pop());
      assert.ok(!fetched.some((name) => name === 'minute-and-one.wav' || name === 'tone-120s.wav'), JSON.stringify(fetched));
   } finally {
      await suite.close(page);
   }
});

test('a selector that finds nothing makes an inert instance without errors', async () => {
   const page = await suite.open('one');
   try {
      const results = await page.evaluate(() =>
         ['#missing', '.no-such-player', '#1-not-a-valid-selector', ''].map((selector) => {
            const player = new window.LumifrostPlayer(selector);
            return { keys: Object.keys(player), root: player.root, isPlayer: player instanceof window.LumifrostPlayer };
         }),
      );
      for (const r of results) {
         assert.deepEqual(r, { keys: ['root'], root: null, isPlayer: true });
      }
      // The page's own player is untouched by them.
      await click(page, '.glass-play-pause');
      await waitPlaying(page, true);
      assert.deepEqual(page.problems, []);
   } finally {
      await suite.close(page);
   }
});
