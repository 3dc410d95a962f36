// One test file's world: fixtures, published sites, the local server and a browser.
import fs from 'node:fs';
import path from 'node:path';
import { scratchDir } from './paths.mjs';
import { writeFixtures } from './fixtures.mjs';
import { startServer } from './server.mjs';
import { launchBrowser, openPage, closePage } from './browser.mjs';
import { recordPlayers } from './instances.mjs';
import { publishSite } from './site.mjs';

// A track of a site description: fixture file name (or any text for a missing file),
// title, artist and cover, as the property sheet would hold them.
export function track(file, title = '', artist = '', cover = '') {
   return { file, title, artist, cover };
}

// The browser-free half of a suite: fixtures, published sites and the local server, for
// any browser driver. sites: { name: [{ id, tracks: [track(...)], off: [flag names] }] }
// extraFixtures: { file name: bytes } written beside the standard fixtures; extraFiles:
// { file name: path } of files made elsewhere (see formats.mjs).
export async function publishSuite(name, sites, { extraFixtures = {}, extraFiles = {} } = {}) {
   const dir = scratchDir(name);
   const fixtures = { ...writeFixtures(path.join(dir, 'fixtures')), ...extraFiles };
   for (const [file, bytes] of Object.entries(extraFixtures)) {
      fixtures[file] = path.join(dir, 'fixtures', file);
      fs.writeFileSync(fixtures[file], bytes);
   }
   const siteRoot = path.join(dir, 'site');
   const pages = {};
   for (const [siteName, players] of Object.entries(sites)) {
      const described = players.map((player) => ({
         ...player,
         tracks: player.tracks.map((t) => [fixtures[t.file] || t.file, t.title, t.artist, fixtures[t.cover] || t.cover].join('|')),
      }));
      const page = await publishSite(path.join(siteRoot, siteName), described, { fixtures });
      pages[siteName] = `/${siteName}/${page}`;
   }
   const server = await startServer(siteRoot);
   return { dir, siteRoot, server, fixtures, pages };
}

export async function openSuite(name, sites, options = {}) {
   const { dir, siteRoot, server, fixtures, pages } = await publishSuite(name, sites, options);
   const browser = await launchBrowser();
   return {
      dir,
      siteRoot,
      server,
      browser,
      fixtures,
      pages,
      // Opens a published page and waits until its players exist. The load event is not
      // waited for: the page's media elements hold it back until their files are in,
      // which on a long playlist and a busy machine takes longer than any test should.
      async open(siteName, options = {}) {
         const page = await openPage(browser, server, options);
         await recordPlayers(page);
         if (options.beforeLoad) {
            await options.beforeLoad(page);
         }
         await page.goto(server.origin + pages[siteName], { waitUntil: 'domcontentloaded' });
         await page.waitForFunction(() => document.readyState !== 'loading' && window.__lumifrostPlayers.length > 0);
         return page;
      },
      close: closePage,
      async shutdown() {
         await browser.close();
         await server.close();
      },
   };
}

// What a visitor sees of player n, read from the DOM, plus the instance's own fields.
export function snapshot(page, n = 0) {
   return page.evaluate((n) => {
      const player = window.__lumifrostPlayers[n];
      const root = player.root;
      const q = (selector) => root.querySelector(selector);
      const text = (selector) => (q(selector) ? q(selector).textContent : null);
      const has = (selector, cls) => (q(selector) ? q(selector).classList.contains(cls) : null);
      const buttons = Array.from(root.querySelectorAll('.glass-track'));
      return {
         title: text('.glass-title'),
         artist: text('.glass-artist'),
         icon: text('.glass-play-icon'),
         active: buttons.map((b, i) => (b.classList.contains('active') ? i : -1)).filter((i) => i >= 0),
         artworkPlaying: has('.glass-artwork', 'playing'),
         coverPlaying: has('.glass-cover-img', 'playing'),
         beat: has('.glass-ambient', 'beat-active'),
         repeatText: text('.glass-repeat'),
         repeatLit: has('.glass-repeat', 'active-mode'),
         shuffleLit: has('.glass-shuffle', 'active-mode'),
         currentText: text('.glass-current-time'),
         durationText: text('.glass-duration-time'),
         progress: q('.glass-progress') ? Number(q('.glass-progress').value) : null,
         currentIndex: player.currentIndex,
         isPlaying: player.isPlaying,
         paused: player.audio.paused,
         time: player.audio.currentTime,
         duration: player.audio.duration,
         volume: player.audio.volume,
         repeatMode: player.repeatMode,
         isShuffled: player.isShuffled,
         shuffled: player.shuffled.slice(),
         src: player.audio.getAttribute('src'),
         // Where the current track's playback began, or null before it plays.
         playedFrom: player.audio.played.length > 0 ? player.audio.played.start(0) : null,
      };
   }, n);
}

// The root element's id of player n, for scoped selectors.
export function rootSelector(page, n = 0) {
   return page.evaluate((n) => '#' + window.__lumifrostPlayers[n].root.id, n);
}

export async function click(page, selector, n = 0) {
   const root = await rootSelector(page, n);
   await page.click(`${root} ${selector}`);
}

// Waits until player n's audio reports the expected paused flag and visuals agree.
export async function waitPlaying(page, playing, n = 0) {
   await page.waitForFunction(
      ([n, playing]) => {
         const p = window.__lumifrostPlayers[n];
         const audioPlays = !p.audio.paused && p.audio.currentTime > 0;
         return playing ? audioPlays && p.isPlaying : p.audio.paused || !p.isPlaying;
      },
      [n, playing],
   );
}

// Puts player n's position shortly before the end of its current track, once it is known.
export async function seekNearEnd(page, n = 0, before = 0.25) {
   await page.waitForFunction((n) => isFinite(window.__lumifrostPlayers[n].audio.duration), n);
   await page.evaluate(
      ([n, before]) => {
         const audio = window.__lumifrostPlayers[n].audio;
         audio.currentTime = Math.max(0, audio.duration - before);
      },
      [n, before],
   );
}
