// Every text of a player made with the defaults is legible: at least 12 px on a narrow screen
// (the player's narrow layout, up to 900 px) and at least 11 px on any screen.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openSuite, track } from '../webruntime/lib/harness.mjs';

const TRACKS = [track('tone-90s.wav', 'Glacier Lights', 'Aurora Tides', 'cover.png'), track('tone-100s.wav', 'Frost on Glass', 'Polar Echo'),
   track('tone-110s.wav', 'Northern Drift', 'Snowline')];

let suite;
before(async () => {
   suite = await openSuite('legible', { plain: [{ id: 'lumi1', tracks: TRACKS }] });
});
after(async () => {
   await suite?.shutdown();
});

// The smallest font size of any element that holds text of its own, with where it is.
function smallest(page) {
   return page.evaluate(() => {
      let least = { size: Infinity, where: '' };
      for (const element of document.querySelectorAll('.lumifrost-player *')) {
         const own = Array.from(element.childNodes).some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim() !== '');
         if (own && !element.classList.contains('material-symbols-rounded') && !element.closest('.glass-play-icon')) {
            const size = parseFloat(getComputedStyle(element).fontSize);
            if (size < least.size) {
               least = { size, where: `${element.className}: "${element.textContent.trim()}"` };
            }
         }
      }
      return least;
   });
}

for (const [label, viewport, floor] of [
   ['a phone upright', { width: 412, height: 823 }, 12],
   ['a phone on its side', { width: 823, height: 412 }, 12],
   ['a narrow window', { width: 900, height: 700 }, 12],
   ['a desktop', { width: 1350, height: 900 }, 11],
]) {
   test(`on ${label} no text is smaller than ${floor} px`, async () => {
      const page = await suite.open('plain', viewport);
      try {
         await page.waitForFunction(() => document.querySelector('.glass-title').textContent !== 'Select a Track');
         const least = await smallest(page);
         assert.ok(least.size >= floor, `${least.size}px at ${least.where}`);
      } finally {
         await suite.close(page);
      }
   });
}
