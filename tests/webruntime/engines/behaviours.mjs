// What a published player does, written once for every engine: each row opens a page of one
// of SITES in the engine under test, acts on it only through the engine adapter (real
// clicks and key presses where a visitor would use them) and checks what follows.
import assert from 'node:assert/strict';
import { track } from './lib/world.mjs';

// Long tracks: the ends under test are reached by seeking, none comes by itself mid-test.
export const SITES = {
   three: {
      tracks: [track('tone-90s.wav', 'One', 'First', 'cover.png'), track('tone-100s.wav', 'Two', 'Second'),
         track('tone-110s.wav', 'Three', 'Third')],
   },
   // The same page as another host makes it, without the track facts: the player probes.
   probed: {
      tracks: [track('tone-90s.wav', 'One', 'First', 'cover.png'), track('tone-100s.wav', 'Two', 'Second'),
         track('tone-110s.wav', 'Three', 'Third')],
      facts: false,
   },
   long: { tracks: [track('minute-and-one.wav', 'Long', 'A')] },
   broken: { tracks: [track('tone-90s.wav', 'Fine', 'A'), track('broken.wav', 'Broken', 'B')] },
   // The middle file does not exist: published with a warning, it cannot be played.
   gap: {
      tracks: [track('tone-90s.wav', 'One', 'First'), track('no-such-file.wav', 'Gone', 'Nobody'), track('tone-110s.wav', 'Three', 'Third')],
   },
};

// What a visitor sees of the player, read from the DOM, plus the instance's own fields.
export function snapshot(page) {
   return page.evaluate(() => {
      const player = window.__lumifrostPlayers[0];
      const root = player.root;
      const q = (selector) => root.querySelector(selector);
      const has = (selector, cls) => (q(selector) ? q(selector).classList.contains(cls) : null);
      return {
         title: q('.glass-title').textContent,
         artist: q('.glass-artist').textContent,
         icon: q('.glass-play-icon').textContent,
         active: Array.from(root.querySelectorAll('.glass-track')).flatMap((b, i) => (b.classList.contains('active') ? [i] : [])),
         playingClasses: [has('.glass-artwork', 'playing'), has('.glass-cover-img', 'playing'), has('.glass-ambient', 'beat-active')],
         repeat: [player.repeatMode, q('.glass-repeat').textContent, has('.glass-repeat', 'active-mode')],
         shuffle: [player.isShuffled, has('.glass-shuffle', 'active-mode')],
         shuffled: player.shuffled.slice(),
         currentText: q('.glass-current-time').textContent,
         durationText: q('.glass-duration-time').textContent,
         progress: Number(q('.glass-progress').value),
         volumeSlider: Number(q('.glass-volume').value),
         currentIndex: player.currentIndex,
         isPlaying: player.isPlaying,
         paused: player.audio.paused,
         muted: player.audio.muted,
         time: player.audio.currentTime,
         duration: player.audio.duration,
         volume: player.audio.volume,
         error: player.audio.error ? player.audio.error.code : null,
         drawer: q('.glass-playlist').classList.contains('active'),
         collapsed: root.classList.contains('playlist-collapsed'),
         focused: document.activeElement ? document.activeElement.className : null,
      };
   });
}

// Until the audio plays and the player says so, or until it is paused or the player says so.
export function waitPlaying(page, playing) {
   return page.waitForFunction((playing) => {
      const p = window.__lumifrostPlayers[0];
      return playing ? !p.audio.paused && p.audio.currentTime > 0 && p.isPlaying : p.audio.paused || !p.isPlaying;
   }, playing);
}

export function waitDuration(page) {
   return page.waitForFunction(() => isFinite(window.__lumifrostPlayers[0].audio.duration));
}

async function seekTo(page, seconds) {
   await page.evaluate(
      (t) =>
         new Promise((resolve) => {
            const audio = window.__lumifrostPlayers[0].audio;
            audio.addEventListener('seeked', () => resolve(true), { once: true });
            audio.currentTime = t < 0 ? audio.duration + t : t;
         }),
      seconds,
   );
}

// WebKitGTK hands the volume through GStreamer and back: 0.99 reads back as 0.9900084.
const VOLUME_EPSILON = 1e-4;

function near(actual, expected, tolerance, what) {
   assert.ok(Math.abs(actual - expected) <= tolerance, `${what}: ${actual}, expected ${expected} ± ${tolerance}`);
}

// name, site, viewport (optional) and the body. A body gets the page and the engine's name.
export const BEHAVIOURS = [
   {
      name: 'the first track is selected, its length shown, but not played; only a page without facts fetches its header',
      site: 'three',
      async run(page) {
         await page.waitForFunction(() => document.querySelector('.glass-duration-time').textContent === '1:30');
         const s = await snapshot(page);
         assert.deepEqual([s.title, s.artist, s.active, s.icon], ['One', 'First', [0], 'play_arrow']);
         assert.deepEqual([s.paused, s.isPlaying, s.playingClasses], [true, false, [false, false, false]]);
         assert.equal(s.currentText, '0:00');
         // The length came from the page: no byte of audio before Play.
         const audio = await page.evaluate(() => {
            const a = window.__lumifrostPlayers[0].audio;
            return [a.preload, a.readyState, Number.isNaN(a.duration)];
         });
         assert.deepEqual(audio, ['none', 0, true], 'preload, readyState, no duration read');
      },
   },
   {
      name: 'without facts the first track is probed: its length comes from its own header',
      site: 'probed',
      async run(page) {
         await waitDuration(page);
         await page.waitForFunction(() => document.querySelector('.glass-duration-time').textContent === '1:30');
         const s = await snapshot(page);
         assert.deepEqual([s.title, s.active, s.icon, s.paused, s.isPlaying], ['One', [0], 'play_arrow', true, false]);
         near(s.duration, 90, 0.05, 'the header\'s length');
         // The playlist's lengths come from the durations file the script loads for them.
         await page.waitForFunction(() =>
            Array.from(document.querySelectorAll('.glass-track-duration')).map((c) => c.textContent).join() === '1:30,1:40,1:50');
         const seconds = await page.evaluate(() =>
            Array.from(document.querySelectorAll('.glass-track')).map((t) => Number(t.getAttribute('data-duration'))));
         seconds.forEach((value, i) => near(value, 90 + 10 * i, 0.05, `track ${i + 1}'s data-duration`));
      },
   },
   {
      name: 'play and pause switch the icon and the playing classes',
      site: 'three',
      async run(page) {
         await page.click('.glass-play-pause');
         await waitPlaying(page, true);
         let s = await snapshot(page);
         assert.deepEqual([s.icon, s.playingClasses], ['pause', [true, true, true]]);
         await page.click('.glass-play-pause');
         await waitPlaying(page, false);
         s = await snapshot(page);
         assert.deepEqual([s.paused, s.isPlaying, s.icon, s.playingClasses], [true, false, 'play_arrow', [false, false, false]]);
         assert.deepEqual(s.active, [0], 'pausing keeps the track');
      },
   },
   {
      name: 'previous, next and a track button move through the playlist and play',
      site: 'three',
      async run(page) {
         const steps = [
            { click: '.glass-prev', index: 2, title: 'Three' },
            { click: '.glass-next', index: 0, title: 'One' },
            { click: '.glass-next', index: 1, title: 'Two' },
            { click: '.glass-track:nth-child(3)', index: 2, title: 'Three' },
         ];
         for (const step of steps) {
            await page.click(step.click);
            await page.waitForFunction((i) => window.__lumifrostPlayers[0].currentIndex === i, step.index);
            await waitPlaying(page, true);
            const s = await snapshot(page);
            assert.deepEqual([s.currentIndex, s.title, s.active, s.icon], [step.index, step.title, [step.index], 'pause'], step.click);
         }
      },
   },
   {
      name: 'the progress slider seeks where it is clicked and by its keys',
      site: 'long',
      async run(page) {
         await page.waitForFunction(() => document.querySelector('.glass-duration-time').textContent === '1:01');
         // The middle of the slider, give or take the thumb's half width.
         await page.click('.glass-progress');
         await page.waitForFunction(() => window.__lumifrostPlayers[0].audio.currentTime > 20);
         let s = await snapshot(page);
         near(s.time, 30.5, 3, 'a click in the middle');
         await page.key('Home');
         await page.waitForFunction(() => window.__lumifrostPlayers[0].audio.currentTime === 0);
         await page.key('ArrowRight');
         await page.waitForFunction(() => window.__lumifrostPlayers[0].audio.currentTime > 0);
         await page.evaluate(() => window.__lumifrostPlayers[0].update());
         s = await snapshot(page);
         near(s.time, 5, 0.01, 'Right seeks 5 s');
         assert.equal(s.currentText, '0:05');
         near(s.progress, (5 / 61) * 100, 0.2, 'the slider follows');
      },
   },
   {
      name: 'the end of a track follows the repeat mode',
      site: 'three',
      async run(page) {
         // repeatClicks: 0 none, 1 one, 2 all; start: the track that ends.
         const cases = [
            { name: 'none, last track stops on it', repeatClicks: 0, start: 2, index: 2, playing: false },
            { name: 'one replays the track', repeatClicks: 1, start: 1, index: 1, playing: true },
            { name: 'all, last track wraps', repeatClicks: 1, start: 2, index: 0, playing: true },
         ];
         await page.evaluate(() => {
            window.__ends = 0;
            window.__lumifrostPlayers[0].audio.addEventListener('ended', () => window.__ends++);
         });
         let ends = 0;
         for (const c of cases) {
            for (let i = 0; i < c.repeatClicks; i++) {
               await page.click('.glass-repeat');
            }
            await page.click(`.glass-track:nth-child(${c.start + 1})`);
            await waitPlaying(page, true);
            await waitDuration(page);
            await seekTo(page, -0.3);
            await page.waitForFunction((n) => window.__ends === n, ++ends);
            if (c.playing) {
               await page.waitForFunction((i) => {
                  const p = window.__lumifrostPlayers[0];
                  return p.currentIndex === i && !p.audio.paused && p.audio.currentTime > 0 && p.audio.currentTime < 5;
               }, c.index);
            } else {
               await waitPlaying(page, false);
            }
            const s = await snapshot(page);
            assert.deepEqual([s.currentIndex, s.active, s.isPlaying, s.icon], [c.index, [c.index], c.playing, c.playing ? 'pause' : 'play_arrow'],
               c.name);
         }
      },
   },
   {
      name: 'the repeat button cycles none, one, all with its text and class',
      site: 'three',
      async run(page) {
         assert.deepEqual((await snapshot(page)).repeat, ['none', 'repeat', false]);
         for (const expected of [['one', 'repeat_one', true], ['all', 'repeat', true], ['none', 'repeat', false]]) {
            await page.click('.glass-repeat');
            assert.deepEqual((await snapshot(page)).repeat, expected);
         }
      },
   },
   {
      name: 'shuffle lights up, draws a permutation and jumps to other tracks',
      site: 'three',
      async run(page) {
         await page.click('.glass-shuffle');
         let s = await snapshot(page);
         assert.deepEqual(s.shuffle, [true, true]);
         assert.deepEqual([...s.shuffled].sort(), [0, 1, 2]);
         for (const selector of ['.glass-next', '.glass-prev', '.glass-next']) {
            const from = (await snapshot(page)).currentIndex;
            await page.click(selector);
            await page.waitForFunction((from) => window.__lumifrostPlayers[0].currentIndex !== from, from);
         }
         await page.click('.glass-shuffle');
         s = await snapshot(page);
         assert.deepEqual([s.shuffle, s.shuffled], [[false, false], []]);
      },
   },
   {
      name: 'the volume slider sets the volume by pointer and by its own keys',
      site: 'three',
      async run(page) {
         assert.equal((await snapshot(page)).volume, 1);
         await page.click('.glass-volume');
         await page.waitForFunction(() => window.__lumifrostPlayers[0].audio.volume < 0.8);
         near((await snapshot(page)).volume, 0.5, 0.08, 'a click in the middle');
         for (const [key, volume] of [['Home', 0], ['End', 1], ['ArrowDown', 0.99], ['ArrowLeft', 0.98]]) {
            await page.key(key);
            await page.waitForFunction(([v, e]) => Math.abs(window.__lumifrostPlayers[0].audio.volume - v) < e, [volume, VOLUME_EPSILON]);
            const s = await snapshot(page);
            near(s.volume, volume, VOLUME_EPSILON, key);
            assert.equal(s.volumeSlider, volume, key);
         }
      },
   },
   {
      name: 'the mute button mutes and unmutes by pointer and by key, keeping the volume',
      site: 'three',
      async run(page) {
         const muteState = () =>
            page.evaluate(() => {
               const button = document.querySelector('.glass-mute');
               const audio = window.__lumifrostPlayers[0].audio;
               return [audio.muted, button.textContent, button.getAttribute('aria-pressed'), audio.volume];
            });
         for (const [muted, icon] of [[true, 'volume_off'], [false, 'volume_down']]) {
            await page.click('.glass-mute');
            await page.waitForFunction((m) => window.__lumifrostPlayers[0].audio.muted === m, muted);
            assert.deepEqual(await muteState(), [muted, icon, String(muted), 1], `click to ${muted ? 'mute' : 'unmute'}`);
         }
         await page.focus('.glass-mute');
         await page.key('Enter');
         await page.waitForFunction(() => window.__lumifrostPlayers[0].audio.muted);
         assert.deepEqual(await muteState(), [true, 'volume_off', 'true', 1], 'Enter on the focused button');
      },
   },
   {
      name: 'the playlist toggle collapses the sidebar on a wide screen',
      site: 'three',
      viewport: { width: 1280, height: 800 },
      async run(page) {
         for (const collapsed of [true, false]) {
            await page.click('.glass-toggle-playlist');
            await page.waitForFunction((c) => document.querySelector('.lumifrost-player').classList.contains('playlist-collapsed') === c,
               collapsed);
            await page.waitForFunction(
               (c) => getComputedStyle(document.querySelector('.glass-playlist')).marginLeft === (c ? '-320px' : '0px'),
               collapsed,
            );
         }
      },
   },
   {
      name: 'the playlist toggle opens a drawer on a phone, a track or the close button shuts it',
      site: 'three',
      viewport: { width: 390, height: 844 },
      async run(page) {
         // Fully in or fully out: half way out it still covers the toggle.
         const drawnOpen = (open) =>
            page.waitForFunction((open) => {
               const list = document.querySelector('.glass-playlist');
               const box = list.getBoundingClientRect();
               return list.classList.contains('active') === open && (open ? box.left === 0 : box.right <= 0);
            }, open);
         await page.click('.glass-toggle-playlist');
         await drawnOpen(true);
         await page.click('.glass-close-playlist');
         await drawnOpen(false);
         await page.click('.glass-toggle-playlist');
         await drawnOpen(true);
         await page.click('.glass-track:nth-child(2)');
         await drawnOpen(false);
         await waitPlaying(page, true);
         assert.equal((await snapshot(page)).title, 'Two');
      },
   },
   {
      name: 'the keyboard plays, moves, seeks and sets the volume while the focus is in the player',
      site: 'three',
      async run(page) {
         // The island's length, not the file's: nothing of the audio is fetched before Play.
         await page.waitForFunction(() => document.querySelector('.glass-duration-time').textContent === '1:30');
         await page.focus('.glass-play-pause');
         // until: what must come of the key, over the player p and its audio a.
         const steps = [
            { key: 'Enter', until: 'p.isPlaying && !a.paused' },
            { key: 'Space', until: '!p.isPlaying && a.paused' },
            { key: 'k', until: 'p.isPlaying && !a.paused' },
            { key: 'ArrowRight', until: 'a.currentTime >= 5' },
            { key: 'ArrowDown', until: 'Math.abs(a.volume - 0.95) < 1e-4' },
            { key: 'ArrowUp', until: 'a.volume === 1' },
            { key: 'm', until: 'a.muted' },
            { key: 'm', until: '!a.muted' },
            { key: 'n', until: 'p.currentIndex === 1 && p.isPlaying' },
            { key: 'p', until: 'p.currentIndex === 0 && p.isPlaying' },
         ];
         for (const step of steps) {
            await page.key(step.key);
            await page
               .waitForFunction((until) => {
                  const p = window.__lumifrostPlayers[0];
                  return new Function('p', 'a', `return ${until};`)(p, p.audio);
               }, step.until, { timeout: 15000 })
               .catch(async (error) => assert.fail(`${step.key}: ${error.message}; ${JSON.stringify(await snapshot(page))}`));
         }
      },
   },
   {
      name: 'Tab reaches the controls in order and a focused button answers Enter',
      site: 'three',
      async run(page) {
         await page.focus('.glass-shuffle');
         await page.key('Tab');
         await page.waitForFunction(() => document.activeElement.classList.contains('glass-prev'));
         await page.key('Tab');
         await page.waitForFunction(() => document.activeElement.classList.contains('glass-play-pause'));
         await page.key('Enter');
         await waitPlaying(page, true);
      },
   },
   {
      name: 'an audio error clears the playing state and the next track still plays',
      site: 'broken',
      async run(page) {
         await page.click('.glass-track:nth-child(2)');
         await page.waitForFunction(() => window.__lumifrostPlayers[0].audio.error !== null);
         await waitPlaying(page, false);
         const s = await snapshot(page);
         assert.deepEqual([s.isPlaying, s.icon, s.playingClasses], [false, 'play_arrow', [false, false, false]]);
         assert.deepEqual([s.active, s.title], [[1], 'Broken'], 'the broken track stays selected');
         await page.click('.glass-track:nth-child(1)');
         await waitPlaying(page, true);
      },
   },
   {
      name: 'an unavailable track is marked as such and passed over by next',
      site: 'gap',
      async run(page) {
         await page.waitForFunction(() => document.querySelector('.glass-track:nth-child(2)').classList.contains('unavailable'));
         await page.click('.glass-play-pause');
         await waitPlaying(page, true);
         await page.click('.glass-next');
         await page.waitForFunction(() => window.__lumifrostPlayers[0].currentIndex === 2);
         await waitPlaying(page, true);
         const s = await snapshot(page);
         assert.deepEqual([s.title, s.active], ['Three', [2]], 'next passes over the unavailable track');
      },
   },
];
