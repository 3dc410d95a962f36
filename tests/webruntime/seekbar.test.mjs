// The seek bar while a track plays: the slider's value and the time text follow the position
// (at the shown second's pace), the drawn played part and thumb move on by themselves, and a
// seek or a pause puts all of them on the position at once.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openSuite, track, click, waitPlaying } from './lib/harness.mjs';

let suite;
before(async () => {
   suite = await openSuite('seekbar', {
      long: [{ id: 'lumi1', tracks: [track('minute-and-one.wav', 'Long', 'A')] }],
      hour: [{ id: 'lumi1', tracks: [track('hour.wav', 'Hour', 'A')] }],
   });
});
after(async () => {
   await suite.shutdown();
});

// The played time as the picture shows it, in the page: while the track plays on it is the line
// of its strip that the strip's animation has moved into view.
const SHOWN_TIME = `() => {
   const element = document.querySelector('.glass-current-time');
   const strip = element.querySelector('.glass-ticker > span');
   if (!strip) {
      return element.textContent;
   }
   const lines = strip.textContent.split('\\n');
   const moved = -new DOMMatrix(getComputedStyle(strip).transform).m42;
   return lines[Math.round(moved / (strip.getBoundingClientRect().height / lines.length))];
}`;

// The seconds the slider's value text says ("1 minute 5 seconds of ..."), in the page.
const SPOKEN_TIME = `() => {
   const m = /^(?:(\\d+) minutes?,? ?)?(?:(\\d+) seconds?)?/.exec(window.__lumifrostPlayers[0].progress.getAttribute('aria-valuetext') || '');
   return Number(m[1] || 0) * 60 + Number(m[2] || 0);
}`;

// The 61 s track's page, once it knows the length, playing.
async function playLong() {
   const page = await suite.open('long');
   try {
      await page.waitForFunction(() => document.querySelector('.glass-duration-time').textContent === '1:01');
      await click(page, '.glass-play-pause');
      await waitPlaying(page, true);
   } catch (e) {
      await suite.close(page);
      throw e;
   }
   return page;
}

// What the bar shows, as shares of the track: the slider's value, the drawn fill's right
// edge and the drawn thumb's place, beside the element's own position (the slider keeps steps of 0.1 %).
function bar(page) {
   return page.evaluate((source) => {
      const p = window.__lumifrostPlayers[0];
      const shown = new Function(`return (${source})`)();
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
         text: shown(),
         expected: `${Math.floor(t / 60)}:${String(Math.floor(t % 60)).padStart(2, '0')}`,
         moving: document.getAnimations().some((a) => a.effect.target.classList.contains('glass-seek-fill') && a.playState === 'running'),
      };
   }, SHOWN_TIME);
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
   const page = await playLong();
   try {

      // Playing: the fill and thumb are moving, and every part stays close to the position; the
      // slider's value does while the slider has the keyboard's focus.
      const following = () => {
         const p = window.__lumifrostPlayers[0];
         const t = p.audio.currentTime;
         const track = document.querySelector('.glass-seek').getBoundingClientRect();
         const fill = document.querySelector('.glass-seek-fill').getBoundingClientRect();
         const share = (fill.right - track.left) / track.width;
         const value = document.activeElement !== p.progress || Math.abs(Number(p.progress.value) / 100 - t / 61) <= 1.5 / 61;
         return t > 3 && value && Math.abs(share - t / 61) <= 1 / 61;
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

// The time text, the slider's value and its spoken value, sampled on every frame for a few
// seconds of playing with the slider in the keyboard's focus: each follows the element's
// position at the second's pace, none lags.
test('while playing, the time text, the slider and its value text move on every second', async () => {
   const page = await playLong();
   try {
      await page.focus('.glass-progress');
      const samples = await page.evaluate(([source, spokenSource]) => new Promise((resolve) => {
         const p = window.__lumifrostPlayers[0];
         const shown = new Function(`return (${source})`)();
         const spokenTime = new Function(`return (${spokenSource})`)();
         const seconds = (text) => text.split(':').reduce((sum, part) => sum * 60 + Number(part), 0);
         const list = [];
         const start = p.audio.currentTime;
         const sample = () => {
            const t = p.audio.currentTime;
            list.push({
               t,
               text: seconds(shown()),
               value: Number(p.progress.value) * 61 / 100,
               spoken: spokenTime(),
               text0: shown(),
               spokenText: p.progress.getAttribute('aria-valuetext'),
            });
            if (t - start < 4 && !p.audio.paused) {
               requestAnimationFrame(sample);
            } else {
               resolve(list);
            }
         };
         requestAnimationFrame(sample);
      }), [SHOWN_TIME, SPOKEN_TIME]);
      assert.ok(samples.length > 10, `${samples.length} samples`);
      const texts = new Set(samples.map((s) => s.text0));
      assert.ok(texts.size >= 4, `the text showed ${[...texts]}`);
      // A frame can come just before the element's report of a new second: 1.5 s of slack.
      // The shown time runs on the compositor's clock, which may turn a second a few frames
      // before the element's position, never more than 0.1 s; it never lags a second behind.
      for (const s of samples) {
         assert.ok(s.text <= s.t + 0.1 && s.t - s.text < 1.25, `text ${s.text0} at ${s.t}`);
         assert.ok(Math.abs(s.value - s.t) < 1.5, `value ${s.value} at ${s.t}`);
         assert.ok(s.spoken <= s.t + 0.01 && s.t - s.spoken < 1.5, `value text "${s.spokenText}" at ${s.t}`);
      }
      assert.deepEqual(page.problems, []);
   } finally {
      await suite.close(page);
   }
});

// The played time takes the room the same text takes in a plain time element, for every
// length of text and every text size (the figures are not all of one width), it says only
// the time, and a jump while paused is spoken at once.
test('the played time takes the room of its own text, for m:ss and mm:ss alike', async () => {
   const page = await suite.open('hour');
   try {
      await page.waitForFunction(() => document.querySelector('.glass-duration-time').textContent === '60:00');
      await click(page, '.glass-play-pause');
      await waitPlaying(page, true);
      await click(page, '.glass-play-pause');
      await waitPlaying(page, false);
      // At a large text size every time is wider than the time element's least width.
      const cases = [[5, '0:05', ''], [754, '12:34', ''], [754, '12:34', '40px'], [3599, '59:59', '40px'], [61, '1:01', '40px'], [5, '0:05', '']];
      for (const [at, text, size] of cases) {
         await page.evaluate(([at, size]) => {
            window.__lumifrostPlayers[0].root.style.fontSize = size;
            window.__lumifrostPlayers[0].audio.currentTime = at;
         }, [at, size]);
         await page.waitForFunction((text) => document.querySelector('.glass-current-time').textContent === text, text);
         // Measured as the next picture shows it: the room follows in the frame of the change.
         await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
         const room = await page.evaluate(() => {
            const shown = document.querySelector('.glass-current-time');
            const plain = document.createElement('span');
            plain.className = 'glass-time';
            plain.textContent = shown.textContent;
            shown.parentNode.insertBefore(plain, shown);
            const [a, b] = [shown, plain].map((e) => e.getBoundingClientRect());
            const box = shown.querySelector('.glass-time-text');
            const inner = box ? box.getBoundingClientRect() : a;
            plain.remove();
            return { shown: [a.width, a.height], plain: [b.width, b.height], inner: [inner.width, inner.height], label: shown.innerText,
               spoken: document.querySelector('.glass-progress').getAttribute('aria-valuetext') };
         });
         assert.ok(Math.abs(room.shown[0] - room.plain[0]) < 0.02 && Math.abs(room.shown[1] - room.plain[1]) < 0.02,
            `${text} at ${size || 'the page\'s size'}: ${room.shown} beside a plain ${room.plain}`);
         assert.ok(!size || room.plain[0] > 50, `${text} at ${size}: ${room.plain[0]} px wide`);
         assert.ok(Math.abs(room.inner[0] - room.shown[0]) < 0.02, `${text}: the text's box ${room.inner} in ${room.shown}`);
         assert.equal(room.label, text);
         // A jump while paused is spoken at once.
         const [m, sec] = text.split(':').map(Number);
         const said = [m ? `${m} minute${m === 1 ? '' : 's'}` : '', sec || !m ? `${sec} second${sec === 1 ? '' : 's'}` : ''].filter(Boolean).join(' ');
         assert.equal(room.spoken, `${said} of 60 minutes`);
         // What a screen reader is given: the time, not its hidden shape beside it.
         const spoken = await page.locator('.glass-progress-row').ariaSnapshot();
         assert.deepEqual(spoken.match(/\d+:\d\d/g), [text, '60:00'], spoken);
      }
      assert.deepEqual(page.problems, []);
   } finally {
      await suite.close(page);
   }
});

// While the track plays on, the played time is a strip moved by the compositor: it is as high
// as the plain text and as wide as its widest time (the figures are not all of one width), so
// the row keeps one layout from second to second; it is hidden from screen readers (the
// slider's value text tells the time), turns from 9:59 to 10:00 though the text widens there,
// and is plain text once paused.
test('the played time runs on by itself while playing and is plain text when paused', async () => {
   const page = await suite.open('hour');
   try {
      await page.waitForFunction(() => document.querySelector('.glass-duration-time').textContent === '60:00');
      await click(page, '.glass-play-pause');
      await waitPlaying(page, true);
      await page.evaluate(() => {
         window.__lumifrostPlayers[0].audio.currentTime = 597.5;
      });
      await page.waitForFunction(() => document.querySelector('.glass-current-time .glass-ticker'));
      const seen = await page.evaluate((source) => new Promise((resolve) => {
         const p = window.__lumifrostPlayers[0];
         const shown = new Function(`return (${source})`)();
         const list = [];
         const sample = () => {
            const element = document.querySelector('.glass-current-time');
            const plain = document.createElement('span');
            plain.className = 'glass-time';
            plain.textContent = shown();
            element.parentNode.insertBefore(plain, element);
            const [a, b] = [element, plain].map((e) => e.getBoundingClientRect());
            plain.remove();
            list.push({ t: p.audio.currentTime, text: shown(), width: a.width, room: [a.width - b.width, a.height - b.height],
               hidden: !element.querySelector('.glass-ticker') || element.querySelector('.glass-ticker').getAttribute('aria-hidden') === 'true' });
            if (p.audio.currentTime < 601 && !p.audio.paused) {
               requestAnimationFrame(sample);
            } else {
               resolve(list);
            }
         };
         requestAnimationFrame(sample);
      }), SHOWN_TIME);
      const texts = [...new Set(seen.map((s) => s.text))];
      assert.ok(texts.includes('9:59') && texts.includes('10:00'), `the time showed ${texts}`);
      for (const s of seen) {
         const expected = `${Math.floor(s.t / 60)}:${String(Math.floor(s.t % 60)).padStart(2, '0')}`;
         const near = [s.t - 1, s.t, s.t + 0.1].map((t) => `${Math.floor(t / 60)}:${String(Math.floor(t % 60)).padStart(2, '0')}`);
         assert.ok(near.includes(s.text), `${s.text} at ${s.t} (${expected})`);
         assert.ok(s.room[0] > -0.02 && Math.abs(s.room[1]) < 0.02, `${s.text}: ${s.room} off the plain text's room`);
         assert.ok(s.hidden, 'the strip is hidden from screen readers');
      }
      // One width before 10:00 and one after it.
      const widths = [...new Set(seen.map((s) => `${s.text.length} ${s.width.toFixed(2)}`))];
      assert.ok(widths.length <= 2, `the time's widths while playing: ${widths}`);
      const spoken = await page.locator('.glass-progress-row').ariaSnapshot();
      assert.deepEqual(spoken.match(/\d+:\d\d/g), ['60:00'], spoken);
      // The slider's value, left to stand while it plays on, is exact when the keyboard comes.
      await page.focus('.glass-progress');
      const at = await page.evaluate(() => {
         const p = window.__lumifrostPlayers[0];
         return { value: Number(p.progress.value) * 3600 / 100, t: p.audio.currentTime };
      });
      assert.ok(Math.abs(at.value - at.t) < 1.5, `value ${at.value} at ${at.t}`);
      await click(page, '.glass-play-pause');
      await waitPlaying(page, false);
      await page.waitForFunction(() => !document.querySelector('.glass-ticker') &&
         /^\d+:\d\d$/.test(document.querySelector('.glass-current-time').textContent));
      assert.equal(await page.evaluate(() => document.getAnimations().filter((a) => a.playState !== 'idle' &&
         a.effect.target.closest('.glass-current-time')).length), 0, 'no animation is left behind');
      assert.deepEqual(page.problems, []);
   } finally {
      await suite.close(page);
   }
});

// While it plays on, the second is told by a clock of the player's own: it must keep telling it
// after every change that stops or starts it, and at every rate.
test('the spoken time keeps up after a seek, a pause, a drag of the slider and a change of rate', async () => {
   const page = await playLong();
   try {
      // The spoken second catches up with the element's within 1.5 s of playing, 2 s of
      // the track further on than `from`.
      const keepsUp = async (what, from) => {
         try {
            await page.waitForFunction(([from, source]) => {
               const p = window.__lumifrostPlayers[0];
               const spoken = new Function(`return (${source})`)()();
               const t = p.audio.currentTime;
               return !p.audio.paused && t > from + 2 && spoken <= t + 0.01 && t - spoken < 1.5 * p.audio.playbackRate;
            }, [from, SPOKEN_TIME], { timeout: 60000 });
         } catch (e) {
            assert.fail(`${what}: "${await page.locator('.glass-progress').getAttribute('aria-valuetext')}" at ${await position()}`);
         }
      };
      const position = () => page.evaluate(() => window.__lumifrostPlayers[0].audio.currentTime);
      await keepsUp('playing', 0);
      await page.evaluate(() => {
         window.__lumifrostPlayers[0].audio.currentTime = 20;
      });
      await keepsUp('after a seek', 20);
      await click(page, '.glass-play-pause');
      await waitPlaying(page, false);
      await click(page, '.glass-play-pause');
      await waitPlaying(page, true);
      await keepsUp('after a pause', await position());
      const box = await page.locator('.glass-progress').boundingBox();
      await page.mouse.move(box.x + box.width * 0.5, box.y + box.height / 2);
      await page.mouse.down();
      await page.mouse.up();
      await keepsUp('after a drag of the slider', await position());
      await page.evaluate(() => {
         window.__lumifrostPlayers[0].audio.playbackRate = 2;
      });
      await keepsUp('at twice the rate', await position());
      assert.deepEqual(page.problems, []);
   } finally {
      await suite.close(page);
   }
});
