// Playlist rows are buttons, which browsers do not let inherit the page's font by
// themselves; they must show the player's own font like every other text of it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openSuite, track } from './lib/harness.mjs';

let suite;
before(async () => {
   suite = await openSuite('track-font', {
      player: [{ id: 'lumi1', tracks: [track('tone-4s.wav', 'Prism Light', 'Aurora Vale')] }],
   });
});
after(async () => {
   await suite.shutdown();
});

test('playlist rows use the font of the player', async () => {
   const page = await suite.open('player');
   try {
      const fonts = await page.evaluate(() => {
         const family = (selector) => getComputedStyle(document.querySelector(selector)).fontFamily;
         return { root: family('.lumifrost-player'), row: family('.glass-track'), title: family('.glass-track-title') };
      });
      assert.match(fonts.root, /Poppins/);
      assert.equal(fonts.row, fonts.root);
      assert.equal(fonts.title, fonts.root);
      assert.deepEqual(page.problems, []);
   } finally {
      await suite.close(page);
   }
});
