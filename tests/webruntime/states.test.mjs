// The player at its own size and in every state: controls that fit and can be hit, filled
// sliders with focus rings, mute, unavailable tracks, the state following the audio
// element, the playlist button's state and an empty playlist.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { openSuite, track, snapshot, click, waitPlaying } from './lib/harness.mjs';
import { pixelsAt } from './lib/pixels.mjs';

const TRACKS = [
   track('tone-90s.wav', 'Prism Light', 'Aurora Vale', 'cover.png'),
   track('tone-100s.wav', 'Glass Harbour', 'Nordlys'),
   track('minute-and-one.wav', 'Northern Static', 'Polar Radio', 'cover.png'),
   track('tone-110s.wav', 'Frost Signal', 'Aurora Vale'),
];

let suite;
before(async () => {
   suite = await openSuite('states', {
      full: [{ id: 'lumi1', tracks: TRACKS }],
      compact: [{ id: 'lumi1', tracks: TRACKS, settings: ['layout=1'] }],
      faulty: [{ id: 'lumi1', tracks: [track('tone-90s.wav', 'Good', 'A'), track('no-such-file.wav', 'Missing', 'B'), track('broken.wav', 'Broken', 'C'), track('tone-100s.wav', 'Also good', 'D')] }],
      hopeless: [{ id: 'lumi1', tracks: [track('no-such-file.wav', 'Missing', 'B'), track('broken.wav', 'Broken', 'C')] }],
      empty: [{ id: 'lumi1', tracks: [] }],
      light: [{ id: 'lumi1', tracks: TRACKS, settings: ['preset=Light'] }],
      glass: [{ id: 'lumi1', tracks: TRACKS, settings: ['preset=Glass'] }],
      midnight: [{ id: 'lumi1', tracks: TRACKS, settings: ['preset=Midnight'] }],
   }, { facts: false });
});
after(async () => {
   await suite.shutdown();
});

async function withPage(site, options, body) {
   const page = await suite.open(site, options);
   try {
      // Icons are ligatures: until their font is in, they are words as wide as their names.
      await page.evaluate(() => document.fonts.load('24px "Material Symbols Rounded"', 'play_arrow'));
      await page.evaluate(() => document.fonts.ready);
      await body(page);
      assert.deepEqual(page.problems, [], 'no script errors');
   } finally {
      await suite.close(page);
   }
}

const CONTROLS = ['.glass-shuffle', '.glass-prev', '.glass-play-pause', '.glass-next', '.glass-repeat', '.glass-toggle-playlist',
   '.glass-progress', '.glass-volume', '.glass-mute'];

// Each control inside the root and on top at its centre; the list's own buttons when the
// narrow drawer lies over the player.
function fit(page, selectors) {
   return page.evaluate((selectors) => {
      const root = document.querySelector('.lumifrost-player').getBoundingClientRect();
      return selectors.map((selector) => {
         const element = document.querySelector(selector);
         element.scrollIntoView({ block: 'center', inline: 'center' });
         const root2 = document.querySelector('.lumifrost-player').getBoundingClientRect();
         const r = element.getBoundingClientRect();
         const inside = r.left >= root2.left - 0.5 && r.right <= root2.right + 0.5 && r.top >= root2.top - 0.5 && r.bottom <= root2.bottom + 0.5;
         const hit = document.elementFromPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
         void root;
         return { selector, inside, hit: !!hit && (hit === element || element.contains(hit)), width: r.width };
      });
   }, selectors);
}

async function settle(page) {
   await page.waitForFunction(() => document.getAnimations().every((a) => !(a instanceof CSSTransition)));
}

const SIZES = [[1280, 800], [390, 844], [320, 640], [844, 390]];

test('every control is whole and on top at every size, layout and playlist state', async (t) => {
   const shots = [];
   for (const [width, height] of SIZES) {
      for (const layout of ['full', 'compact']) {
         for (const open of [true, false]) {
            await withPage(layout, { width, height }, async (page) => {
               await page.evaluate(() => document.fonts.ready);
               const narrow = width <= 900;
               // Wide: the sidebar starts shown; narrow: the drawer starts closed.
               if (narrow === open) {
                  await page.evaluate(() => document.querySelector('.glass-toggle-playlist').click());
                  await settle(page);
               }
               const name = `${width}x${height} ${layout} playlist ${open ? 'open' : 'closed'}`;
               const selectors = narrow && open ? ['.glass-close-playlist', '.glass-track:nth-child(1)'] : CONTROLS;
               const shot = path.join(suite.dir, `fit-${width}x${height}-${layout}-${open ? 'open' : 'closed'}.png`);
               await page.screenshot({ path: shot });
               shots.push(shot);
               const result = await fit(page, selectors);
               for (const r of result) {
                  assert.ok(r.inside, `${name}: ${r.selector} lies inside the player`);
                  assert.ok(r.hit, `${name}: ${r.selector} is on top at its centre`);
               }
               // An icon squeezed below its glyph's width loses part of the glyph.
               const clipped = await page.evaluate(() => [...document.querySelectorAll('.lumifrost-player .material-symbols-rounded')]
                  .filter((icon) => icon.getClientRects().length && icon.scrollWidth > icon.clientWidth + 1)
                  .map((icon) => `${icon.textContent.trim()} ${icon.clientWidth}px of ${icon.scrollWidth}px`));
               assert.deepEqual(clipped, [], `${name}: icons shown whole`);
               if (width === 844 && !open) {
                  await page.evaluate(() => window.scrollTo(0, 0));
                  const bottom = await page.evaluate(() => document.querySelector('.glass-play-pause').getBoundingClientRect().bottom);
                  assert.ok(bottom <= height, `${name}: Play ends at ${bottom}px, in view without scrolling`);
               }
            });
         }
      }
   }
   t.diagnostic(`screenshots: ${shots.join(', ')}`);
});

test('the brand stays centred in the header, and coarse pointers get 44 px targets', async () => {
   await withPage('full', { width: 1280, height: 800 }, async (page) => {
      const offset = await page.evaluate(() => {
         const nav = document.querySelector('.glass-top-nav').getBoundingClientRect();
         const brand = document.querySelector('.glass-brand').getBoundingClientRect();
         return (brand.left + brand.right) / 2 - (nav.left + nav.right) / 2;
      });
      assert.ok(Math.abs(offset) <= 1, `brand ${offset}px off centre`);
   });
   const page = await suite.open('full', { width: 390, height: 844, touch: true });
   try {
      await page.evaluate(() => document.fonts.load('24px "Material Symbols Rounded"', 'play_arrow'));
      assert.equal(await page.evaluate(() => matchMedia('(pointer: coarse)').matches), true);
      await page.screenshot({ path: path.join(suite.dir, 'coarse-390x844.png') });
      // The target reaches 22 px from the centre each way, whatever the drawn size.
      const reach = await page.evaluate((selectors) => selectors.map((s) => {
         const element = document.querySelector(s);
         const r = element.getBoundingClientRect();
         const x = (r.left + r.right) / 2;
         const y = (r.top + r.bottom) / 2;
         const hits = [[x - 21.5, y], [x + 21.5, y], [x, y - 21.5], [x, y + 21.5]].map(([px, py]) => {
            const hit = document.elementFromPoint(px, py);
            return !!hit && (hit === element || element.contains(hit));
         });
         return [s, hits.every(Boolean), `drawn ${Math.round(r.width)}px wide, reached left, right, up, down: ${hits}`];
      }), ['.glass-shuffle', '.glass-prev', '.glass-next', '.glass-repeat', '.glass-toggle-playlist', '.glass-mute']);
      for (const [selector, reached, width] of reach) {
         assert.ok(reached, `${selector} (${width}): 44 x 44 px touch target`);
      }
   } finally {
      await suite.close(page);
   }
});

test('the seek bar shows the played part, sliders show focus, the held thumb stays', async () => {
   await withPage('full', { width: 1280, height: 800 }, async (page) => {
      await page.waitForFunction(() => isFinite(window.__lumifrostPlayers[0].audio.duration));
      await page.evaluate(() => {
         const p = window.__lumifrostPlayers[0];
         p.audio.currentTime = p.audio.duration * 0.3;
         p.update();
      });
      await page.evaluate(() => document.activeElement.blur());
      const box = await page.locator('.glass-progress').boundingBox();
      const y = box.y + box.height / 2;
      const shot = await page.screenshot();
      const [at15, at80] = await pixelsAt(page, shot, [[box.x + box.width * 0.15, y], [box.x + box.width * 0.8, y]]);
      assert.notDeepEqual(at15, at80, 'played and unplayed parts differ');

      // Focus: the ring shows around the slider.
      const ringPoint = [box.x + box.width / 2, box.y - 6];
      const [unfocused] = await pixelsAt(page, await page.screenshot(), [ringPoint]);
      await page.focus('.glass-progress');
      await page.keyboard.press('Shift'); // keyboard modality for :focus-visible
      await page.evaluate(() => document.querySelector('.glass-progress').focus());
      const ring = await page.evaluate(() => getComputedStyle(document.querySelector('.glass-progress')).outlineStyle);
      assert.equal(ring, 'solid');
      const [focused] = await pixelsAt(page, await page.screenshot(), [ringPoint]);
      assert.notDeepEqual(focused, unfocused, 'a focused slider looks different');

      // Held: time updates leave the thumb alone until it is let go.
      await page.mouse.move(box.x + box.width * 0.7, y);
      await page.mouse.down();
      const held = await page.evaluate(() => {
         const p = window.__lumifrostPlayers[0];
         const value = p.progress.value;
         p.audio.currentTime = p.audio.duration * 0.1;
         p.update();
         return [value, p.progress.value];
      });
      assert.equal(held[1], held[0], 'the held thumb did not move');
      await page.mouse.up();
      const released = await page.evaluate(() => {
         const p = window.__lumifrostPlayers[0];
         p.audio.currentTime = p.audio.duration * 0.1;
         p.update();
         return Number(p.progress.value);
      });
      assert.ok(Math.abs(released - 10) < 0.5, `after release the thumb follows: ${released}`);
   });
});

function muteState(page) {
   return page.evaluate(() => {
      const icon = document.querySelector('.glass-mute');
      const p = window.__lumifrostPlayers[0];
      return { pressed: icon.getAttribute('aria-pressed'), label: icon.getAttribute('aria-label'), glyph: icon.textContent,
         role: icon.getAttribute('role'), tabindex: icon.getAttribute('tabindex'), muted: p.audio.muted, volume: p.audio.volume };
   });
}

test('M mutes, the mute button says so, a reload keeps volume and mute', async () => {
   await withPage('full', { width: 1280, height: 800 }, async (page) => {
      assert.deepEqual(await muteState(page), { pressed: 'false', label: 'Mute', glyph: 'volume_down', role: 'button', tabindex: '0', muted: false, volume: 1 });
      await page.locator('.glass-volume').fill('0.4');
      await page.focus('.glass-play-pause');
      await page.keyboard.press('m');
      assert.deepEqual(await muteState(page), { pressed: 'true', label: 'Unmute', glyph: 'volume_off', role: 'button', tabindex: '0', muted: true, volume: 0.4 });
      await page.reload({ waitUntil: 'domcontentloaded' });
      await page.waitForFunction(() => window.__lumifrostPlayers.length > 0);
      const after = await muteState(page);
      assert.deepEqual([after.pressed, after.glyph, after.muted, after.volume], ['true', 'volume_off', true, 0.4]);
      assert.equal(await page.inputValue('.glass-volume'), '0.4');
      // The button itself, by keyboard.
      await page.focus('.glass-mute');
      await page.keyboard.press('Enter');
      assert.equal((await muteState(page)).pressed, 'false');
   });
   // Storage refused: the player works all the same.
   await withPage('full', {
      width: 1280, height: 800,
      beforeLoad: (p) => p.addInitScript(() => {
         Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('refused', 'SecurityError'); } });
      }),
   }, async (page) => {
      await page.focus('.glass-play-pause');
      await page.keyboard.press('m');
      assert.equal((await muteState(page)).pressed, 'true');
   });
});

test('missing and non-audio tracks are marked unavailable and skipped', async () => {
   await withPage('faulty', { width: 1280, height: 800 }, async (page) => {
      await page.waitForFunction(() => document.querySelectorAll('.glass-track.unavailable').length === 2);
      const marks = await page.$$eval('.glass-track', (list) => list.map((b) => [b.classList.contains('unavailable'), b.getAttribute('aria-disabled'), b.getAttribute('title')]));
      assert.deepEqual(marks, [[false, null, null], [true, 'true', 'Unavailable'], [true, 'true', 'Unavailable'], [false, null, null]]);
      await click(page, '.glass-next');
      assert.equal((await snapshot(page)).currentIndex, 3, 'next skips both');
      await click(page, '.glass-prev');
      assert.equal((await snapshot(page)).currentIndex, 0, 'previous skips both');
      // A mouse reaches the dimmed button all the same.
      await page.evaluate(() => document.querySelectorAll('.glass-track')[1].click());
      const s = await snapshot(page);
      assert.equal(s.isPlaying, false);
      assert.match(await page.textContent('.glass-live-region'), /Missing is unavailable/);
      const opacity = await page.$eval('.glass-track.unavailable', (b) => Number(getComputedStyle(b).opacity));
      assert.ok(opacity < 1, 'drawn dimmed');
   });
   await withPage('hopeless', { width: 1280, height: 800 }, async (page) => {
      await page.waitForFunction(() => document.querySelectorAll('.glass-track.unavailable').length === 2);
      await click(page, '.glass-play-pause');
      const s = await snapshot(page);
      assert.equal(s.isPlaying, false);
      assert.match(await page.textContent('.glass-live-region'), /No track can be played/);
   });
});

test('an outside pause shows paused, and one click plays again', async () => {
   await withPage('full', { width: 1280, height: 800 }, async (page) => {
      await click(page, '.glass-play-pause');
      await waitPlaying(page, true);
      await page.evaluate(() => window.__lumifrostPlayers[0].audio.pause());
      await page.waitForFunction(() => document.querySelector('.glass-play-icon').textContent === 'play_arrow');
      let s = await snapshot(page);
      assert.deepEqual([s.icon, s.artworkPlaying, s.coverPlaying], ['play_arrow', false, false]);
      await click(page, '.glass-play-pause');
      await waitPlaying(page, true);
      s = await snapshot(page);
      assert.equal(s.icon, 'pause');
      // And an outside play shows playing.
      await page.evaluate(() => window.__lumifrostPlayers[0].audio.pause());
      await page.waitForFunction(() => document.querySelector('.glass-play-icon').textContent === 'play_arrow');
      await page.evaluate(() => window.__lumifrostPlayers[0].audio.play());
      await page.waitForFunction(() => document.querySelector('.glass-play-icon').textContent === 'pause');
   });
});

test('the playlist button says whether the list is shown and what it controls', async () => {
   for (const width of [1280, 390]) {
      await withPage('full', { width, height: 800 }, async (page) => {
         const state = () => page.$eval('.glass-toggle-playlist', (b) => [b.getAttribute('aria-expanded'), b.getAttribute('aria-label'),
            !!document.getElementById(b.getAttribute('aria-controls'))?.classList.contains('glass-playlist-items')]);
         const shown = width > 900;
         assert.deepEqual(await state(), [String(shown), shown ? 'Hide playlist' : 'Show playlist', true]);
         await click(page, '.glass-toggle-playlist');
         assert.deepEqual(await state(), [String(!shown), !shown ? 'Hide playlist' : 'Show playlist', true]);
      });
   }
});

test('the narrow drawer is readable without blur: its own colour at least 0.9 opaque', async () => {
   await withPage('full', { width: 390, height: 844 }, async (page) => {
      await page.addStyleTag({ content: '.glass-playlist { -webkit-backdrop-filter: none !important; backdrop-filter: none !important; }' });
      await click(page, '.glass-toggle-playlist');
      await settle(page);
      const colour = await page.$eval('.glass-playlist', (p) => getComputedStyle(p).backgroundColor);
      const alpha = Number((/rgba?\([^,]+,[^,]+,[^,]+(?:,\s*([\d.]+))?\)/.exec(colour) || [])[1] ?? 1);
      assert.ok(alpha >= 0.9, `drawer background ${colour}`);
      await page.screenshot({ path: path.join(suite.dir, 'drawer-390x844-no-blur.png') });
   });
});

test('the narrow drawer\'s texts stand out from it in every palette, light ones too', async () => {
   for (const site of ['full', 'light', 'glass', 'midnight']) {
      await withPage(site, { width: 390, height: 844 }, async (page) => {
         await click(page, '.glass-toggle-playlist');
         await settle(page);
         const [ground, title, artist] = await page.evaluate(() => {
            const rgb = (text) => (/rgba?\(([^)]+)\)/.exec(text)[1].split(',').slice(0, 3).map(Number));
            const row = document.querySelectorAll('.glass-track')[1];
            return [
               rgb(getComputedStyle(document.querySelector('.glass-playlist')).backgroundColor),
               rgb(getComputedStyle(row.querySelector('.glass-track-title')).color),
               rgb(getComputedStyle(row.querySelector('.glass-track-artist')).color),
            ];
         });
         const luminance = (c) => {
            const [r, g, b] = c.map((v) => (v / 255 <= 0.03928 ? v / 255 / 12.92 : ((v / 255 + 0.055) / 1.055) ** 2.4));
            return 0.2126 * r + 0.7152 * g + 0.0722 * b;
         };
         const contrast = (a, b) => (Math.max(luminance(a), luminance(b)) + 0.05) / (Math.min(luminance(a), luminance(b)) + 0.05);
         assert.ok(contrast(title, ground) >= 4.5, `${site}: title ${title} on ${ground}`);
         assert.ok(contrast(artist, ground) >= 4.5, `${site}: artist ${artist} on ${ground}`);
         await page.screenshot({ path: path.join(suite.dir, `drawer-390x844-${site}.png`) });
      });
   }
});

test('without its icon font the player hides the icons\' names, draws Play itself, and shows the icons once the font comes', async () => {
   const missing = (page) => page.evaluate(() => document.querySelector('.lumifrost-player').classList.contains('glass-icons-missing'));
   // Blocked: the font request fails at once. Late: it is answered only after the browser stopped
   // waiting. On a phone, where the buttons' touch targets are drawn around them, Play is the same.
   for (const { late, touch } of [{ late: false }, { late: true }, { late: false, touch: true }]) {
      let release;
      const held = new Promise((resolve) => (release = resolve));
      const page = await suite.open('full', {
         ...(touch ? { width: 390, height: 844, touch: true } : { width: 1280, height: 800 }),
         beforeLoad: (page) => page.route(/material-symbols.*\.woff2$/, async (route) => (late ? (await held, route.continue()) : route.abort())),
      });
      try {
         await page.waitForFunction(() => document.querySelector('.lumifrost-player').classList.contains('glass-icons-missing'), null, { timeout: 20000 });
         // The stand-ins' look comes with a file of its own, which the script asks for then.
         await page.waitForFunction(() => getComputedStyle(document.querySelector('.glass-play-pause'), '::before').content !== 'none');
         await settle(page);
         const look = await page.evaluate(() => {
            const play = getComputedStyle(document.querySelector('.glass-play-pause'), '::before');
            return {
               colours: [...new Set(Array.from(document.querySelectorAll('.lumifrost-player .material-symbols-rounded'), (e) => getComputedStyle(e).color))],
               play: play.borderLeftColor,
               // A triangle of borders around nothing.
               box: [play.width, play.height],
            };
         });
         const what = late ? 'late' : touch ? 'blocked, on a phone' : 'blocked';
         assert.deepEqual(look, { colours: ['rgba(0, 0, 0, 0)'], play: 'rgb(255, 255, 255)', box: ['0px', '0px'] }, what);
         if (!late) {
            // A screenshot waits for the fonts on their way, which the late one never is until released.
            await page.screenshot({ path: path.join(suite.dir, touch ? 'no-icon-font-phone.png' : 'no-icon-font.png') });
         }
         await click(page, '.glass-next');
         assert.equal((await snapshot(page)).title, 'Glass Harbour', 'the hidden icons still work');
         if (late) {
            release();
            await page.waitForFunction(() => !document.querySelector('.lumifrost-player').classList.contains('glass-icons-missing'), null, { timeout: 20000 });
         } else {
            assert.equal(await missing(page), true);
         }
         assert.deepEqual(page.problems, []);
      } finally {
         release();
         await suite.close(page);
      }
   }
   // With the font there, nothing is hidden, nor is the stand-ins' file asked for.
   suite.server.resetLog();
   await withPage('full', { width: 1280, height: 800 }, async (page) => {
      assert.equal(await missing(page), false);
      await page.evaluate(() => document.fonts.ready);
      assert.deepEqual(suite.server.requestsFor(/lumifrost-player-states\.min\.js$/), []);
   });
});

test('an empty playlist says "No tracks" and Play, Next and Previous are off', async () => {
   await withPage('empty', { width: 1280, height: 800 }, async (page) => {
      assert.equal((await page.textContent('.glass-playlist-items')).trim(), 'No tracks');
      // Centred in the muted colour, a look the script fetches with the other seldom states'.
      await page.waitForFunction(() => getComputedStyle(document.querySelector('.glass-empty')).textAlign === 'center');
      const note = await page.$eval('.glass-empty', (p) => [getComputedStyle(p).color, getComputedStyle(p).marginTop]);
      assert.deepEqual(note, ['rgb(161, 161, 170)', '0px']);
      const disabled = await page.$$eval('.glass-play-pause, .glass-next, .glass-prev', (list) => list.map((b) => b.disabled));
      assert.deepEqual(disabled, [true, true, true]);
   });
});
