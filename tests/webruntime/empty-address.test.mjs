// A playlist entry without an audio address can be chosen but has nothing to play; Play
// must leave it chosen instead of jumping to another track.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openSuite, track, click, snapshot, waitPlaying } from './lib/harness.mjs';

let suite;
before(async () => {
   suite = await openSuite('empty-address', {
      three: [
         {
            id: 'lumi1',
            tracks: [track('tone-90s.wav', 'One', 'A'), track('tone-100s.wav', 'Two', 'B'), track('', 'Silent', 'Nobody')],
         },
      ],
   });
});
after(async () => {
   await suite.shutdown();
});

test('play on a chosen entry without an address keeps it chosen and silent', async () => {
   const page = await suite.open('three');
   try {
      await page.waitForFunction(() => window.__lumifrostPlayers.length === 1);
      await click(page, '.glass-track:nth-child(3)');
      await click(page, '.glass-play-pause');
      const s = await snapshot(page);
      assert.deepEqual([s.currentIndex, s.isPlaying, s.active, s.icon, s.title], [2, false, [2], 'play_arrow', 'Silent']);

      // A real track still plays afterwards.
      await click(page, '.glass-track:nth-child(1)');
      await waitPlaying(page, true);
      assert.equal((await snapshot(page)).title, 'One');
      assert.deepEqual(page.problems, []);
   } finally {
      await suite.close(page);
   }
});
