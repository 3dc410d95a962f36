// The seek bar while a track plays: the slider's value and the time text follow the position
// (at the shown second's pace), the drawn played part and thumb move on by themselves, and a
// seek or a pause puts all of them on the position at once.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openSuite, track, click, waitPlaying } from './lib/harness.mjs';

let suite;
before(async () => {
   suite = await openSuite('seekbar', { long: [{ id: 'lumi1', tracks: [track('minute-and-one.wav', 'Long', 'A')] }] });
});
after(async () => {
   await suite.shutdown();
});

// What the bar shows, as shares of the track: the slider's value, the drawn fill's right
// edge and the drawn thumb's place, beside the element's own position (the slider keeps steps of 0.1 %).
function bar(page) {
   return page.evaluate(() => {
      const p = window.__lumifrostPlayers[0];
      const track = document.querySelector('.glass-seek').getBoundingClientRect();
      const fill = document.querySelector('.glass-seek-fill').getBoundingClientRect();
      const rail = document.querySelector('.glass-seek-rail').getBoundingClientRect();
      const knob = document.querySelector('.glass-seek-knob').getBoundingClientRect();
      const t = p.audio.currentTime;
      return {
         position: t / p.audio.duration,
         value: Number(p.progress.value) / 100,
         fill: (fill.right - track.left) / track.width,
         thumb: (knob.left - rail.left) / rail.width,
         text: document.querySelector('.glass-current-time').textContent,
         expected: `${Math.floor(t / 60)}:${String(Math.floor(t % 60)).padStart(2, '0')}`,
         moving: document.getAnimations().some((a) => a.effect.target.classList.contains('glass-seek-fill') && a.playState === 'running'),
      };
   });
}

// Within `seconds` of the position, as a share of the 61 s track.
const near = (share, position, seconds) => Math.abs(share - position) <= seconds / 61;

async function waitBar(page, check, what) {
   try {
      await page.waitForFunction(check, null, { timeout: 60000 });
   } catch (e) {
      assert.fail(`${what}: ${JSON.stringify(await bar(page))}`);
   }
}

test('the bar follows playback, jumps with a seek and stands exact on pause', async () => {
   const page = await suite.open('long');
   try {
      await page.waitForFunction(() => document.querySelector('.glass-duration-time').textContent === '1:01');
      await click(page, '.glass-play-pause');
      await waitPlaying(page, true);

      // Playing: the fill and thumb are moving, and every part stays close to the position.
      const following = () => {
         const p = window.__lumifrostPlayers[0];
         const t = p.audio.currentTime;
         const track = document.querySelector('.glass-seek').getBoundingClientRect();
         const fill = document.querySelector('.glass-seek-fill').getBoundingClientRect();
         const share = (fill.right - track.left) / track.width;
         return t > 3 && Math.abs(Number(p.progress.value) / 100 - t / 61) <= 1.5 / 61 && Math.abs(share - t / 61) <= 1 / 61;
      };
      await waitBar(page, following, 'playing past 3 s');
      let b = await bar(page);
      assert.ok(b.moving, 'the fill moves as an animation');
      assert.ok(near(b.thumb, b.position, 1), `thumb ${b.thumb} at ${b.position}`);

      // Right seeks 5 s: the value, the text and the drawing are there at once.
      const before = b.position * 61;
      await page.focus('.glass-progress');
      await page.keyboard.press('ArrowRight');
      b = await bar(page);
      assert.ok(b.position * 61 >= before + 4.5, `seeked from ${before} to ${b.position * 61}`);
      assert.ok(near(b.value, b.position, 0.1), `value ${b.value} at ${b.position}`);
      assert.ok(near(b.fill, b.position, 0.3), `fill ${b.fill} at ${b.position}`);
      assert.equal(b.text, b.expected);
      await waitBar(page, following, 'playing on after the seek');

      // Paused: everything exact and standing still.
      await click(page, '.glass-play-pause');
      await waitPlaying(page, false);
      await page.waitForFunction(() => !document.getAnimations().some((a) => a.effect.target.classList.contains('glass-seek-fill') && a.playState === 'running'));
      b = await bar(page);
      assert.ok(near(b.value, b.position, 0.1), `paused value ${b.value} at ${b.position}`);
      assert.ok(near(b.fill, b.position, 0.05) && near(b.thumb, b.position, 0.05), `paused drawing ${b.fill} / ${b.thumb} at ${b.position}`);
      assert.equal(b.text, b.expected);

      // A seek while paused moves the drawing with the slider.
      await page.locator('.glass-progress').fill('80');
      await page.waitForFunction(() => document.querySelector('.glass-current-time').textContent === '0:48');
      b = await bar(page);
      assert.ok(near(b.position, 0.8, 0.1), `position ${b.position}`);
      assert.ok(near(b.fill, 0.8, 0.05) && near(b.thumb, 0.8, 0.05), `drawing ${b.fill} / ${b.thumb}`);
      assert.deepEqual(page.problems, []);
   } finally {
      await suite.close(page);
   }
});
