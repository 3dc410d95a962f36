// What assistive technology and the keyboard get from a published player, and axe-core's
// verdict on the published default page.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { openSuite, track, snapshot, click, waitPlaying } from './lib/harness.mjs';
import { SOURCE_DIR } from './lib/paths.mjs';

const TRACKS = [
   track('hour.wav', 'Prism Light', 'Aurora Vale', 'cover.png'),
   track('tone-100s.wav', 'Glass Harbour', 'Nordlys'),
   track('tone-110s.wav', 'Northern Static', 'Polar Radio'),
];
const LIGATURES = ['play_arrow', 'pause', 'skip_previous', 'skip_next', 'shuffle', 'repeat', 'repeat_one', 'menu', 'close',
   'queue_music', 'graphic_eq', 'volume_down', 'volume_up', 'volume_off'];

let suite;
before(async () => {
   suite = await openSuite('accessibility', {
      player: [{ id: 'lumi1', tracks: TRACKS }],
      floating: [{ id: 'lumi2', tracks: TRACKS, off: ['header'] }],
      long: [{ id: 'lumi3', tracks: Array.from({ length: 60 }, (_, i) => track(['tone-100s.wav', 'tone-110s.wav'][i % 2], `Song ${i + 1}`, 'Band')) }],
   }, { facts: false });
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

function aria(page) {
   return page.evaluate(() => {
      const root = document.querySelector('.lumifrost-player');
      const attr = (selector, name) => root.querySelector(selector).getAttribute(name);
      return {
         shufflePressed: attr('.glass-shuffle', 'aria-pressed'),
         repeatLabel: attr('.glass-repeat', 'aria-label'),
         playLabel: attr('.glass-play-pause', 'aria-label'),
         current: Array.from(root.querySelectorAll('.glass-track')).map((b) => b.getAttribute('aria-current')),
         valueText: attr('.glass-progress', 'aria-valuetext'),
      };
   });
}

test('ARIA attributes follow every state change', () =>
   withPage('player', async (page) => {
      await page.waitForFunction(() => isFinite(window.__lumifrostPlayers[0].audio.duration));
      await page.evaluate(() => window.__lumifrostPlayers[0].update());
      let a = await aria(page);
      assert.deepEqual(a, {
         shufflePressed: 'false',
         repeatLabel: 'Repeat off',
         playLabel: 'Play',
         current: ['true', null, null],
         valueText: '0 seconds of 60 minutes',
      });
      const steps = [
         { click: '.glass-shuffle', expect: { shufflePressed: 'true' } },
         { click: '.glass-shuffle', expect: { shufflePressed: 'false' } },
         { click: '.glass-repeat', expect: { repeatLabel: 'Repeat one' } },
         { click: '.glass-repeat', expect: { repeatLabel: 'Repeat all' } },
         { click: '.glass-repeat', expect: { repeatLabel: 'Repeat off' } },
         { click: '.glass-track:nth-child(3)', expect: { current: [null, null, 'true'], playLabel: 'Pause' } },
         { click: '.glass-play-pause', expect: { playLabel: 'Play' } },
         { click: '.glass-next', expect: { current: ['true', null, null], playLabel: 'Pause' } },
      ];
      for (const step of steps) {
         await click(page, step.click);
         a = await aria(page);
         for (const [key, value] of Object.entries(step.expect)) {
            assert.deepEqual(a[key], value, `${step.click}: ${key}`);
         }
      }
      // Position texts in words.
      await page.waitForFunction(() => isFinite(window.__lumifrostPlayers[0].audio.duration));
      const texts = await page.evaluate(async () => {
         const player = window.__lumifrostPlayers[0];
         player.audio.pause();
         const out = [];
         for (const t of [65, 61, 3599.5]) {
            player.audio.currentTime = t;
            player.load(0, false); // a new track always states its position at once
            player.audio.currentTime = t;
            await new Promise((resolve) => player.audio.addEventListener('seeked', resolve, { once: true }));
            await new Promise((resolve) => setTimeout(resolve, 1050));
            player.update();
            out.push(player.progress.getAttribute('aria-valuetext'));
         }
         return out;
      });
      assert.deepEqual(texts, [
         '1 minute 5 seconds of 60 minutes',
         '1 minute 1 second of 60 minutes',
         '59 minutes 59 seconds of 60 minutes',
      ]);
   }));

test('the slider\'s position text changes at most once a second while playing', () =>
   withPage('player', async (page) => {
      await page.evaluate(() => {
         window.__valueTexts = [];
         const slider = document.querySelector('.glass-progress');
         new MutationObserver(() => window.__valueTexts.push([Date.now(), slider.getAttribute('aria-valuetext')])).observe(
            slider,
            { attributes: true, attributeFilter: ['aria-valuetext'] },
         );
      });
      await click(page, '.glass-play-pause');
      await waitPlaying(page, true);
      // Wait for three seconds of the track, however long a busy machine takes to play them,
      // and for the text to have moved on twice.
      await page.waitForFunction(
         () => window.__lumifrostPlayers[0].audio.currentTime >= 3.2 && window.__valueTexts.length >= 2,
      );
      const { changes, time } = await page.evaluate(() => ({
         changes: window.__valueTexts.slice(),
         time: window.__lumifrostPlayers[0].audio.currentTime,
      }));
      // One change a second at most, and a text never ahead of the position.
      assert.ok(changes.length <= Math.floor(time) + 2, `changes at ${time} s: ${JSON.stringify(changes)}`);
      for (let i = 1; i < changes.length; i++) {
         assert.ok(changes[i][0] - changes[i - 1][0] >= 990, `too soon: ${JSON.stringify(changes)}`);
      }
      const last = /^(\d+) seconds? of 60 minutes$/.exec(changes.at(-1)[1]);
      assert.ok(last && Number(last[1]) >= 1 && Number(last[1]) <= time, `${changes.at(-1)[1]} at ${time} s`);
   }));

test('icons are hidden from assistive technology and every button has a name', async () => {
   for (const site of ['player', 'floating']) {
      await withPage(site, async (page) => {
         const tree = await page.locator('.lumifrost-player').ariaSnapshot();
         for (const ligature of LIGATURES) {
            assert.ok(!new RegExp(`\\b${ligature}\\b`).test(tree), `${site}: "${ligature}" is read out:\n${tree}`);
         }
         // The playlist button says what it will do: the list is shown on a wide screen.
         const expected = ['Shuffle', 'Previous', 'Play', 'Next', 'Repeat off', 'Close playlist', 'Hide playlist'];
         for (const name of expected) {
            assert.ok(tree.includes(`button "${name}"`), `${site}: button "${name}" in\n${tree}`);
         }
         assert.ok(tree.includes('slider "Seek"') && tree.includes('slider "Volume"'), tree);
         // The icons still show: the ligature text stays in the page.
         assert.equal(await page.textContent('.glass-repeat'), 'repeat');
         assert.equal(await page.textContent('.glass-play-icon'), 'play_arrow');
         await click(page, '.glass-repeat');
         assert.equal(await page.textContent('.glass-repeat'), 'repeat_one');
      });
   }
});

test('a polite live region announces the track that starts', () =>
   withPage('player', async (page) => {
      const live = page.locator('.lumifrost-player [aria-live]');
      assert.equal(await live.count(), 1);
      assert.equal(await live.getAttribute('aria-live'), 'polite');
      assert.equal(await live.textContent(), '', 'nothing is said before anything plays');
      await click(page, '.glass-play-pause');
      await page.waitForFunction(() => document.querySelector('[aria-live]').textContent !== '');
      assert.equal(await live.textContent(), 'Now playing: Prism Light by Aurora Vale');
      await click(page, '.glass-track:nth-child(2)');
      await page.waitForFunction(() => document.querySelector('[aria-live]').textContent.includes('Glass'));
      assert.equal(await live.textContent(), 'Now playing: Glass Harbour by Nordlys');
      // The region is invisible and takes no room.
      const box = await live.boundingBox();
      assert.ok(box.width <= 1 && box.height <= 1, JSON.stringify(box));
   }));

test('keys act only while the focus is inside the player', async () => {
   // focus: where the focus is; before: set-up in the page; key; check: what must follow.
   const cases = [
      { name: 'Space on plain content plays', focus: 'title', key: 'Space', check: (s) => !s.paused && s.isPlaying },
      { name: 'K plays', focus: '.glass-next', key: 'k', check: (s) => !s.paused && s.isPlaying },
      { name: 'Space on a button is the button\'s own', focus: '.glass-play-pause', key: 'Space', check: (s) => !s.paused && s.isPlaying },
      { name: 'Space on the shuffle button only shuffles', focus: '.glass-shuffle', key: 'Space', check: (s) => s.paused && s.isShuffled },
      { name: 'Space outside the player does nothing', focus: 'body', key: 'Space', check: (s) => s.paused && !s.isPlaying },
      { name: 'K outside the player does nothing', focus: 'body', key: 'k', check: (s) => s.paused },
      { name: 'Right seeks 5 s on', focus: '.glass-next', seek: 30, key: 'ArrowRight', check: (s) => Math.abs(s.time - 35) < 0.01 },
      { name: 'Left seeks 5 s back', focus: '.glass-next', seek: 30, key: 'ArrowLeft', check: (s) => Math.abs(s.time - 25) < 0.01 },
      { name: 'Left stops at 0', focus: '.glass-next', seek: 2, key: 'ArrowLeft', check: (s) => s.time === 0 },
      { name: 'Right on the progress slider seeks 5 s', focus: '.glass-progress', seek: 30, key: 'ArrowRight', check: (s) => Math.abs(s.time - 35) < 0.01 },
      { name: 'Down lowers the volume', focus: '.glass-next', key: 'ArrowDown', check: (s) => s.volume === 0.95 && s.slider === 0.95 },
      { name: 'Up at full volume stays', focus: '.glass-next', key: 'ArrowUp', check: (s) => s.volume === 1 && s.slider === 1 },
      { name: 'the volume slider keeps its arrows', focus: '.glass-volume', key: 'ArrowDown', check: (s) => s.volume === 0.99 && s.slider === 0.99 },
      { name: 'N plays the next track', focus: '.glass-next', key: 'n', check: (s) => s.currentIndex === 1 && s.isPlaying },
      { name: 'P plays the previous track', focus: '.glass-next', key: 'P', check: (s) => s.currentIndex === 2 && s.isPlaying },
      { name: 'M mutes', focus: '.glass-next', key: 'm', check: (s) => s.muted === true },
      { name: 'M twice unmutes', focus: '.glass-next', key: 'm', twice: true, check: (s) => s.muted === false },
      { name: 'Right outside the player does nothing', focus: 'body', seek: 30, key: 'ArrowRight', check: (s) => Math.abs(s.time - 30) < 0.01 },
   ];
   for (const c of cases) {
      await withPage('player', async (page) => {
         await page.waitForFunction(() => isFinite(window.__lumifrostPlayers[0].audio.duration));
         if (c.seek !== undefined) {
            await page.evaluate(async (t) => {
               const audio = window.__lumifrostPlayers[0].audio;
               audio.currentTime = t;
               await new Promise((resolve) => audio.addEventListener('seeked', resolve, { once: true }));
            }, c.seek);
         }
         if (c.focus === 'title') {
            await page.evaluate(() => {
               const title = document.querySelector('.glass-title');
               title.tabIndex = -1;
               title.focus();
            });
         } else if (c.focus === 'body') {
            await page.evaluate(() => {
               document.activeElement.blur();
               document.body.tabIndex = -1;
               document.body.focus();
            });
         } else {
            await page.focus(c.focus);
         }
         await page.keyboard.press(c.key);
         if (c.twice) {
            await page.keyboard.press(c.key);
         }
         // A key press returns once the page has handled it, and the player acts at once.
         const s = await page.evaluate(() => {
            const p = window.__lumifrostPlayers[0];
            return {
               paused: p.audio.paused,
               isPlaying: p.isPlaying,
               isShuffled: p.isShuffled,
               time: p.audio.currentTime,
               volume: p.audio.volume,
               slider: Number(p.volume.value),
               muted: p.audio.muted,
               currentIndex: p.currentIndex,
            };
         });
         assert.ok(c.check(s), `${c.name}: ${JSON.stringify(s)}`);
      });
   }
});

// What has the keyboard's focus: a row's title, or the element's label or class.
const focused = (page) => page.evaluate(() => {
   const e = document.activeElement;
   const row = e.closest && e.closest('.glass-track');
   return row ? row.getAttribute('data-title') : e.getAttribute('aria-label') || e.className || e.tagName;
});

test('a long list is one Tab stop, and its arrows, Home and End go from row to row', () =>
   withPage('long', async (page) => {
      // The rows leave the tab order while the page is idle after the first picture.
      await page.waitForFunction(() => !document.querySelector('.glass-track:not(.glass-drawn)'));
      // Tab from the top of the page: one row, then the controls.
      const met = [];
      for (let i = 0; i < 12 && !met.includes('Play'); i++) {
         await page.keyboard.press('Tab');
         met.push(await focused(page));
      }
      assert.ok(met.includes('Play'), `Tab met ${met}`);
      assert.deepEqual(met.filter((m) => m.startsWith('Song')), ['Song 1'], `Tab met ${met}`);
      await page.focus('.glass-track');
      const volume = await page.evaluate(() => window.__lumifrostPlayers[0].audio.volume);
      for (const [key, expected] of [['ArrowDown', 'Song 2'], ['ArrowDown', 'Song 3'], ['ArrowUp', 'Song 2'], ['End', 'Song 60'],
         ['ArrowDown', 'Song 60'], ['Home', 'Song 1'], ['ArrowUp', 'Song 1']]) {
         await page.keyboard.press(key);
         assert.equal(await focused(page), expected, key);
      }
      assert.equal(await page.evaluate(() => window.__lumifrostPlayers[0].audio.volume), volume, 'the list\'s arrows leave the volume');
      // The row left is the list's stop on the way back; a track chosen becomes it.
      await page.keyboard.press('End');
      await page.keyboard.press('ArrowUp');
      await page.keyboard.press('Enter');
      await waitPlaying(page, true);
      assert.equal((await snapshot(page)).title, 'Song 59');
      await page.focus('.glass-play-pause');
      const back = [];
      do {
         await page.keyboard.press('Shift+Tab');
         back.push(await focused(page));
      } while (back.length < 8 && !back.at(-1).startsWith('Song'));
      assert.equal(back.at(-1), 'Song 59', `Shift+Tab met ${back}`);
   }));

test('on a phone the open list takes the focus, Escape or Close gives it back, and the controls under it are out of reach', () =>
   withPage('long', async (page) => {
      await page.focus('.glass-toggle-playlist');
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => document.querySelector('.glass-playlist').classList.contains('active'));
      assert.equal(await focused(page), 'Song 1', 'the focus goes to the current row');
      const met = [];
      for (let i = 0; i < 6; i++) {
         await page.keyboard.press('Tab');
         met.push(await page.evaluate(() => !!document.activeElement.closest('.glass-main')));
      }
      assert.deepEqual([...new Set(met)], [false], 'Tab stays off the covered controls');
      for (const how of ['Escape', 'close']) {
         await page.focus('.glass-track');
         if (how === 'Escape') {
            await page.keyboard.press('Escape');
         } else {
            await page.focus('.glass-close-playlist');
            await page.keyboard.press('Enter');
         }
         await page.waitForFunction(() => !document.querySelector('.glass-playlist').classList.contains('active'));
         assert.equal(await focused(page), 'Show playlist', how);
         assert.equal(await page.evaluate(() => document.querySelector('.glass-main :is([inert])')), null, how);
         await page.keyboard.press('Enter');
         await page.waitForFunction(() => document.querySelector('.glass-playlist').classList.contains('active'));
      }
      // A track chosen closes the list and gives the focus back too.
      await page.keyboard.press('ArrowDown');
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => !document.querySelector('.glass-playlist').classList.contains('active'));
      assert.equal(await focused(page), 'Show playlist');
      assert.equal((await snapshot(page)).title, 'Song 2');
   }, { width: 390, height: 844 }));

test('axe-core finds nothing serious or critical on the published page', async () => {
   const axeSource = fs.readFileSync(path.join(SOURCE_DIR, 'node_modules', 'axe-core', 'axe.min.js'), 'utf8');
   const report = [];
   for (const [state, width, height] of [['paused', 1280, 800], ['playing', 1280, 800], ['paused', 390, 844]]) {
      await withPage('player', async (page) => {
         await page.evaluate(() => document.fonts.ready);
         if (state === 'playing') {
            await click(page, '.glass-play-pause');
            await waitPlaying(page, true);
         }
         await page.addScriptTag({ content: axeSource });
         const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
         const serious = result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical');
         assert.deepEqual(
            serious.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`),
            [],
            `${state} ${width}x${height}`,
         );
         for (const v of result.violations) {
            report.push(`${state} ${width}x${height}: ${v.impact} ${v.id} (${v.help}) on ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
         }
      }, { width, height });
   }
   fs.writeFileSync(path.join(suite.dir, 'axe-report.txt'), report.join('\n') + '\n');
});
