// The look of a published player: playlist drawer and collapse, computed styles on wide
// and narrow screens, and screenshots for a person to look at.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { openSuite, track, click, waitPlaying, snapshot } from './lib/harness.mjs';
import { dropObjectRules } from './lib/site.mjs';

const TRACKS = [
   track('tone-90s.wav', 'Prism Light', 'Aurora Vale', 'cover.png'),
   track('tone-100s.wav', 'Glass Harbour', 'Nordlys'),
   track('minute-and-one.wav', 'Northern Static', 'Polar Radio', 'cover.png'),
   track('tone-110s.wav', 'Frost Signal', 'Aurora Vale'),
];

let suite;
before(async () => {
   suite = await openSuite('layout', {
      player: [{ id: 'lumi1', tracks: TRACKS }],
      titles: [{ id: 'lumi1', tracks: [track('tone-90s.wav', 'Short', 'A'), track('tone-100s.wav', 'Two Words', 'B'),
         track('tone-110s.wav', 'An Extended Mix of a Song Whose Title Goes On and On, Live at the Hall, Remastered, With the Bonus Verses', 'C')] }],
   });
});
after(async () => {
   await suite.shutdown();
});

async function withPage(options, body) {
   const page = await suite.open('player', options);
   try {
      await body(page);
      assert.deepEqual(page.problems, [], 'no script errors');
   } finally {
      await suite.close(page);
   }
}

function sidebarState(page) {
   return page.evaluate(() => ({
      drawer: document.querySelector('.glass-playlist').classList.contains('active'),
      collapsed: document.querySelector('.lumifrost-player').classList.contains('playlist-collapsed'),
   }));
}

// Waits until the computed style of the element has settled on the expected values.
// A selector ending in ::before reads that pseudo-element.
async function waitStyle(page, selector, expected) {
   const [element, pseudo = null] = selector.split(/(?=::)/);
   try {
      await page.waitForFunction(
         ([element, pseudo, expected]) => {
            const style = getComputedStyle(document.querySelector(element), pseudo);
            return Object.entries(expected).every(([name, value]) => style.getPropertyValue(name) === value);
         },
         [element, pseudo, expected],
         { timeout: 15000 },
      );
   } catch {
      const actual = await page.evaluate(
         ([element, pseudo, names]) => names.map((n) => getComputedStyle(document.querySelector(element), pseudo).getPropertyValue(n)),
         [element, pseudo, Object.keys(expected)],
      );
      assert.fail(`${selector}: expected ${JSON.stringify(expected)}, got ${JSON.stringify(actual)}`);
   }
}

const HIDDEN = 'matrix(1, 0, 0, 1, -320, 0)';
const SHOWN = 'matrix(1, 0, 0, 1, 0, 0)';
// The drawer casts its shadow only while it is in: hidden, it would darken the player's left edge.
const SHADOW = 'rgba(0, 0, 0, 0.75) 10px 0px 30px 0px';

test('playlist toggle and close: a drawer at 900 pixels, a collapse at 901', async () => {
   // After each click: is the drawer open (narrow), is the sidebar collapsed (wide).
   const cases = [
      { width: 900, clicks: ['toggle'], drawer: true, collapsed: false, style: { transform: SHOWN, 'box-shadow': SHADOW } },
      { width: 900, clicks: ['toggle', 'toggle'], drawer: false, collapsed: false, style: { transform: HIDDEN, 'box-shadow': 'none' } },
      { width: 900, clicks: ['toggle', 'close'], drawer: false, collapsed: false, style: { transform: HIDDEN, 'box-shadow': 'none' } },
      { width: 900, clicks: ['close'], drawer: false, collapsed: false, style: { transform: HIDDEN, 'box-shadow': 'none' } },
      { width: 901, clicks: ['toggle'], drawer: false, collapsed: true, style: { 'margin-left': '-320px' } },
      { width: 901, clicks: ['toggle', 'toggle'], drawer: false, collapsed: false, style: { 'margin-left': '0px' } },
      { width: 901, clicks: ['close'], drawer: false, collapsed: true, style: { 'margin-left': '-320px' } },
      { width: 901, clicks: ['close', 'close'], drawer: false, collapsed: true, style: { 'margin-left': '-320px' } },
      { width: 901, clicks: ['close', 'toggle'], drawer: false, collapsed: false, style: { 'margin-left': '0px' } },
   ];
   for (const c of cases) {
      await withPage({ width: c.width, height: 800 }, async (page) => {
         for (const which of c.clicks) {
            // The close button sits inside the drawer, which is off screen while closed.
            await page.evaluate((which) => document.querySelector(`.glass-${which}-playlist`).click(), which);
         }
         const name = `${c.width}px ${c.clicks.join(', ')}`;
         assert.deepEqual(await sidebarState(page), { drawer: c.drawer, collapsed: c.collapsed }, name);
         await waitStyle(page, '.glass-playlist', c.style);
      });
   }
});

test('the keyboard reaches the playlist only while it is on screen', async () => {
   // Tab from the top of the page until focus comes back round; which playlist buttons it met.
   const cases = [
      { width: 390, clicks: [], reached: false },
      { width: 390, clicks: ['toggle'], reached: true },
      { width: 390, clicks: ['toggle', 'close'], reached: false },
      { width: 1280, clicks: [], reached: true },
      { width: 1280, clicks: ['toggle'], reached: false },
      { width: 1280, clicks: ['toggle', 'toggle'], reached: true },
   ];
   for (const c of cases) {
      await withPage({ width: c.width, height: 800 }, async (page) => {
         for (const which of c.clicks) {
            await page.evaluate((which) => document.querySelector(`.glass-${which}-playlist`).click(), which);
         }
         // Hidden only when the slide has ended.
         await page.waitForFunction(() => !document.querySelector('.glass-playlist').getAnimations().length);
         const met = [];
         for (let i = 0; i < 16; i++) {
            await page.keyboard.press('Tab');
            met.push(await page.evaluate(() => !!document.activeElement.closest('.glass-playlist')));
         }
         assert.equal(met.some(Boolean), c.reached, `${c.width}px ${c.clicks.join(', ')}`);
      });
   }
});

test('choosing a track closes the drawer at 900 pixels and leaves the sidebar at 901', async () => {
   for (const [width, drawerAfter] of [[900, false], [901, false]]) {
      await withPage({ width, height: 800 }, async (page) => {
         await click(page, '.glass-toggle-playlist');
         const before = await sidebarState(page);
         assert.equal(before.drawer, width <= 900, 'the toggle opened the drawer');
         await page.evaluate(() => document.querySelectorAll('.glass-track')[2].click());
         const afterClick = await sidebarState(page);
         assert.equal(afterClick.drawer, drawerAfter, `${width}px`);
         if (width > 900) {
            assert.deepEqual(afterClick, before, 'the wide sidebar keeps its state');
         }
         assert.equal((await snapshot(page)).title, 'Northern Static');
      });
   }
});

// The title takes two lines at most, so that a long one moves the page below by no more than
// one line; its whole text stays in the page.
test('a long title is cut after two lines', async () => {
   for (const width of [1280, 390]) {
      const page = await suite.open('titles', { width, height: 800 });
      try {
         const sizes = [];
         for (let i = 0; i < 3; i++) {
            await page.evaluate((i) => document.querySelectorAll('.glass-track')[i].click(), i);
            sizes.push(await page.evaluate(() => {
               const title = document.querySelector('.glass-title');
               return { lines: Math.round(title.getBoundingClientRect().height / parseFloat(getComputedStyle(title).lineHeight)),
                  text: title.textContent.length, player: document.querySelector('.lumifrost-player').getBoundingClientRect().height };
            }));
         }
         const [short, , long] = sizes;
         assert.deepEqual([short.lines, long.lines], [1, 2], `${width}px: ${JSON.stringify(sizes)}`);
         assert.equal(long.text, 105, 'the whole title is in the page');
         assert.ok(long.player - short.player <= parseFloat(await page.evaluate(() => getComputedStyle(document.querySelector('.glass-title')).lineHeight)) + 1,
            `${width}px: the player grew from ${short.player} to ${long.player}`);
         await page.screenshot({ path: path.join(suite.dir, `long-title-${width}.png`) });
         assert.deepEqual(page.problems, []);
      } finally {
         await suite.close(page);
      }
   }
});

test('without per-object rules the default palette and sizes apply', () =>
   withPage({ width: 1280, height: 800 }, async (page) => {
      await dropObjectRules(page);
      const props = await page.evaluate(() => {
         const style = getComputedStyle(document.querySelector('.lumifrost-player'));
         const names = ['--glass-bg', '--glass-border', '--accent-primary', '--accent-secondary', '--accent-tertiary',
            '--ambient-base', '--ambient-center', '--text-main', '--text-muted'];
         return Object.fromEntries(names.map((n) => [n, style.getPropertyValue(n).trim()]));
      });
      assert.deepEqual(props, {
         '--glass-bg': 'rgba(20,20,25,.42)',
         '--glass-border': 'rgba(255,255,255,.1)',
         '--accent-primary': '#00f0ff',
         '--accent-secondary': '#bd00ff',
         '--accent-tertiary': '#ff0055',
         '--ambient-base': '#09090b',
         '--ambient-center': '#15151a',
         '--text-main': '#fff',
         '--text-muted': '#a1a1aa',
      });
      // The palette reaches the elements that read it.
      await waitStyle(page, '.glass-sidebar-title', { color: 'rgb(0, 240, 255)' });
      await waitStyle(page, '.glass-artist', { color: 'rgb(161, 161, 170)' });
      // Each glow paints its colour, blurred, in its ::before; the glow itself only moves.
      await waitStyle(page, '.glass-blob-1::before', { 'background-color': 'rgb(189, 0, 255)' });
      await waitStyle(page, '.glass-blob-3::before', { 'background-color': 'rgb(255, 0, 85)' });
      await waitStyle(page, '.glass-blob-1', { 'background-color': 'rgba(0, 0, 0, 0)', filter: 'none' });
      await waitStyle(page, '.lumifrost-player', { color: 'rgb(255, 255, 255)', 'min-height': '520px' });
      await waitStyle(page, '.glass-artwork', { width: '280px', height: '280px', 'margin-bottom': '52px' });
      await waitStyle(page, '.glass-play-pause', { width: '70px', height: '70px', color: 'rgb(255, 255, 255)' });
      await waitStyle(page, '.glass-playlist', { width: '320px', position: 'static', 'border-right-color': 'rgba(255, 255, 255, 0.1)' });
      await waitStyle(page, '.glass-controls', { 'column-gap': '25px' });
      await waitStyle(page, '.glass-shuffle', { color: 'rgb(161, 161, 170)' });
      await waitStyle(page, '.glass-prev', { color: 'rgb(255, 255, 255)' });
      // Not playing: the ring is transparent but spins, the cover stands still.
      await waitStyle(page, '.glass-ring', { opacity: '0', 'animation-name': 'glass-spin' });
      await waitStyle(page, '.glass-cover-img', { 'animation-name': 'glass-rotate', 'animation-play-state': 'paused' });
      await waitStyle(page, '.glass-glow', { 'animation-name': 'glass-float', opacity: '0.35' });
      // Lit controls take the accent colour.
      await click(page, '.glass-shuffle');
      await waitStyle(page, '.glass-shuffle', { color: 'rgb(0, 240, 255)' });
      // Playing: ring shown, cover turning, glows pulsing.
      await click(page, '.glass-play-pause');
      await waitPlaying(page, true);
      await waitStyle(page, '.glass-ring', { opacity: '0.8' });
      await waitStyle(page, '.glass-cover-img', { 'animation-play-state': 'running' });
      await waitStyle(page, '.glass-glow', { 'animation-name': 'glass-beat', opacity: '0.72' });
      await waitStyle(page, '.glass-track.active .glass-track-title', { color: 'rgb(0, 240, 255)' });
   }));

test('the narrow rules apply at 900 pixels and not at 901', async () => {
   const cases = [
      { width: 900, artwork: '220px', play: '60px', position: 'absolute', transform: HIDDEN, minHeight: '680px', gap: '15px' },
      { width: 901, artwork: '280px', play: '70px', position: 'static', transform: 'none', minHeight: '520px', gap: '25px' },
   ];
   for (const c of cases) {
      await withPage({ width: c.width, height: 800 }, async (page) => {
         await dropObjectRules(page);
         await waitStyle(page, '.glass-artwork', { width: c.artwork, height: c.artwork });
         await waitStyle(page, '.glass-play-pause', { width: c.play, height: c.play });
         await waitStyle(page, '.glass-playlist', { position: c.position, transform: c.transform, width: '320px' });
         await waitStyle(page, '.lumifrost-player', { 'min-height': c.minHeight });
         await waitStyle(page, '.glass-controls', { 'column-gap': c.gap });
      });
   }
});

test('a collapsed sidebar shown in a narrow window stays a hidden drawer', () =>
   withPage({ width: 1280, height: 800 }, async (page) => {
      await click(page, '.glass-close-playlist');
      await waitStyle(page, '.glass-playlist', { 'margin-left': '-320px' });
      await page.setViewportSize({ width: 600, height: 800 });
      await waitStyle(page, '.glass-playlist', { transform: HIDDEN, 'margin-left': '0px', position: 'absolute' });
      assert.deepEqual(await sidebarState(page), { drawer: false, collapsed: true });
      // The toggle now opens the drawer, whatever the wide state was.
      await click(page, '.glass-toggle-playlist');
      await waitStyle(page, '.glass-playlist', { transform: SHOWN, 'margin-left': '0px' });
   }));

test('screenshots of the published player, playing and paused', async (t) => {
   const shots = [];
   for (const [width, height] of [[1280, 800], [390, 844]]) {
      await withPage({ width, height }, async (page) => {
         await page.evaluate(() => document.fonts.ready);
         await page.waitForFunction(() =>
            Array.from(document.querySelectorAll('.glass-track-duration')).every((c) => c.textContent !== '--:--') &&
            Array.from(document.images).every((image) => image.complete),
         );
         const base = path.join(suite.dir, `player-${width}x${height}`);
         await page.screenshot({ path: `${base}-paused.png` });
         await click(page, '.glass-play-pause');
         await waitPlaying(page, true);
         await waitStyle(page, '.glass-ring', { opacity: '0.8' }); // the ring fades in
         await page.screenshot({ path: `${base}-playing.png` });
         shots.push(`${base}-paused.png`, `${base}-playing.png`);
         if (width < 900) {
            await click(page, '.glass-toggle-playlist');
            await waitStyle(page, '.glass-playlist', { transform: SHOWN });
            await page.screenshot({ path: `${base}-drawer.png` });
            shots.push(`${base}-drawer.png`);
         }
         const outside = page.outside.filter((u) => !/\/css2\?|\/lumifrost-test-fonts\//.test(u));
         assert.deepEqual(outside, [], 'only the font origins are asked for');
      });
   }
   t.diagnostic(`screenshots: ${shots.join(', ')}`);
});
