// Under a reduced-motion preference nothing floats, pulses, spins or turns.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openSuite, track, click, waitPlaying } from './lib/harness.mjs';

let suite;
before(async () => {
   suite = await openSuite('motion', { player: [{ id: 'lumi1', tracks: [track('tone-90s.wav', 'Prism Light', 'Aurora Vale', 'cover.png')] }] });
});
after(async () => {
   await suite.shutdown();
});

function motion(page) {
   return page.evaluate(() => {
      const style = (selector) => getComputedStyle(document.querySelector(selector));
      return {
         glows: Array.from(document.querySelectorAll('.glass-glow')).map((g) => getComputedStyle(g).animationName),
         ring: style('.glass-ring').animationName,
         cover: style('.glass-cover-img').animationName,
         glowOpacity: style('.glass-glow').opacity,
         ringOpacity: style('.glass-ring').opacity,
      };
   });
}

test('animation names with and without reduced motion, paused and playing', async () => {
   const cases = [
      { motion: 'no-preference', playing: false, expect: { glows: ['glass-float', 'glass-float', 'glass-float'], ring: 'glass-spin', cover: 'glass-rotate', glowOpacity: '0.35', ringOpacity: '0' } },
      { motion: 'no-preference', playing: true, expect: { glows: ['glass-beat', 'glass-beat', 'glass-beat'], ring: 'glass-spin', cover: 'glass-rotate', glowOpacity: '0.72', ringOpacity: '0.8' } },
      { motion: 'reduce', playing: false, expect: { glows: ['none', 'none', 'none'], ring: 'none', cover: 'none', glowOpacity: '0.35', ringOpacity: '0' } },
      // The look stays: brighter glows and the ring show while playing, only still.
      { motion: 'reduce', playing: true, expect: { glows: ['none', 'none', 'none'], ring: 'none', cover: 'none', glowOpacity: '0.72', ringOpacity: '0.8' } },
   ];
   for (const c of cases) {
      const page = await suite.open('player', { reducedMotion: c.motion });
      try {
         if (c.playing) {
            await click(page, '.glass-play-pause');
            await waitPlaying(page, true);
            await page.waitForFunction(() => getComputedStyle(document.querySelector('.glass-ring')).opacity === '0.8');
         }
         assert.deepEqual(await motion(page), c.expect, `${c.motion}, ${c.playing ? 'playing' : 'paused'}`);
      } finally {
         await suite.close(page);
      }
   }
});
