// Pages published with `lumifrost publish --local-fonts`: every request stays on the page's
// own origin, the icon ligatures render as icons and the text is set in Poppins.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { LUMIFROST, SOURCE_DIR, scratchDir } from './lib/paths.mjs';
import { writeFixtures } from './lib/fixtures.mjs';
import { startServer } from './lib/server.mjs';
import { launchBrowser, openPage, closePage } from './lib/browser.mjs';
import { recordPlayers } from './lib/instances.mjs';
import { waitPlaying } from './lib/harness.mjs';

const LIGATURES = ['play_arrow', 'pause', 'skip_previous', 'skip_next', 'shuffle', 'repeat', 'repeat_one', 'menu',
   'close', 'queue_music', 'graphic_eq', 'volume_down', 'volume_up', 'volume_off'];

let dir;
let server;
let browser;

function lumifrost(...args) {
   return execFileSync(LUMIFROST, args, { encoding: 'utf8' });
}

before(async () => {
   dir = scratchDir('local-fonts');
   // Long tracks: the first must not end, and the player move on, before the test presses next.
   const fixtures = writeFixtures(path.join(dir, 'fixtures'), ['tone-90s.wav', 'tone-100s.wav', 'cover.png']);
   const project = path.join(dir, 'player.lfp');
   lumifrost('new', project);
   lumifrost('set', project, `tracks=${fixtures['tone-90s.wav']}|Ünïcode Ærø|Łukasz Ğül|${fixtures['cover.png']}\n` +
      `${fixtures['tone-100s.wav']}|Second|Artist|`);
   const site = path.join(dir, 'site');
   lumifrost('publish', project, path.join(site, 'local'), '--local-fonts', '--folder-rule', 'wav|media', '--folder-rule', 'png|media');
   lumifrost('publish', project, path.join(site, 'remote'), '--remote-fonts', '--folder-rule', 'wav|media', '--folder-rule', 'png|media');
   server = await startServer(site);
   browser = await launchBrowser();
});

after(async () => {
   await browser?.close();
   await server?.close();
});

// Opens a page with every other origin refused, and logs what it loads.
async function openLocal(pagePath, options = {}) {
   const page = await openPage(browser, server, { fonts: false, ...options });
   await recordPlayers(page);
   page.loaded = [];
   page.on('requestfinished', async (request) => {
      const sizes = await request.sizes().catch(() => null);
      page.loaded.push({ url: request.url(), type: request.resourceType(), bytes: sizes ? sizes.responseBodySize : 0 });
   });
   await page.goto(server.origin + pagePath);
   await page.waitForFunction(() => document.readyState === 'complete');
   await page.evaluate(() => document.fonts.ready);
   return page;
}

test('a page with local fonts asks nothing of any other origin', async () => {
   const page = await openLocal('/local/index.html');
   try {
      assert.deepEqual(page.outside, [], 'requests to other origins');
      for (const entry of page.loaded) {
         assert.equal(new URL(entry.url).origin, server.origin, entry.url);
      }
      const fonts = page.loaded.filter((e) => e.type === 'font').map((e) => path.basename(new URL(e.url).pathname));
      assert.ok(fonts.includes('material-symbols-rounded-player.woff2'), fonts.join());
      assert.ok(fonts.includes('poppins-latin-400-normal.woff2'), fonts.join());
      // The playlist's Latin Extended letters pull in that subset too.
      assert.ok(fonts.some((f) => f.startsWith('poppins-latin-ext-')), fonts.join());
      const bytes = page.loaded.filter((e) => e.type === 'font').reduce((sum, e) => sum + e.bytes, 0);
      console.log(`local fonts: ${fonts.length} files, ${bytes} bytes: ${fonts.join(', ')}`);
      assert.deepEqual(page.problems, []);
   } finally {
      await closePage(page);
   }
});

test('the icon ligatures render as single icon glyphs', async () => {
   const page = await openLocal('/local/index.html');
   try {
      const widths = await page.evaluate(async (names) => {
         const measure = (text, className, family) => {
            const span = document.createElement('span');
            span.textContent = text;
            if (className) span.className = className;
            if (family) span.style.cssText = `font-family: ${family}; font-size: 24px; white-space: nowrap; display: inline-block;`;
            document.body.appendChild(span);
            const width = span.getBoundingClientRect().width;
            span.remove();
            return width;
         };
         const play = document.querySelector('.glass-play-icon');
         const playFont = getComputedStyle(play).fontSize;
         const out = {
            play: play.getBoundingClientRect().width,
            playFallback: (() => {
               const span = document.createElement('span');
               span.textContent = play.textContent;
               span.style.cssText = `font-family: sans-serif; font-size: ${playFont}; white-space: nowrap; display: inline-block;`;
               play.parentElement.appendChild(span);
               const w = span.getBoundingClientRect().width;
               span.remove();
               return w;
            })(),
            playFontSize: parseFloat(playFont),
            each: {},
         };
         for (const name of names) {
            out.each[name] = [measure(name, 'material-symbols-rounded'), measure(name, null, 'sans-serif')];
         }
         return out;
      }, LIGATURES);
      assert.ok(widths.play <= widths.playFontSize * 1.05, `play icon ${widths.play}px at ${widths.playFontSize}px`);
      assert.ok(widths.playFallback > 3 * widths.play, `fallback text ${widths.playFallback}px vs ${widths.play}px`);
      for (const [name, [icon, text]] of Object.entries(widths.each)) {
         assert.ok(Math.abs(icon - 24) < 1, `${name}: ${icon}px, not one 24px glyph`);
         assert.ok(text > 2 * icon, `${name}: fallback ${text}px`);
      }
   } finally {
      await closePage(page);
   }
});

test('the text is set in Poppins', async () => {
   const page = await openLocal('/local/index.html');
   try {
      const result = await page.evaluate(() => ({
         check: document.fonts.check('16px Poppins'),
         bold: document.fonts.check('700 16px Poppins'),
         loaded: [...document.fonts].filter((f) => f.family.replace(/"/g, '') === 'Poppins' && f.status === 'loaded').length,
         family: getComputedStyle(document.querySelector('.glass-title')).fontFamily,
      }));
      assert.equal(result.check, true);
      assert.ok(result.loaded >= 1, `${result.loaded} Poppins faces loaded`);
      assert.match(result.family, /Poppins/);
   } finally {
      await closePage(page);
   }
});

// A screenshot once the page has settled: pictures decoded, the page drawn anew in one go and
// two shots in a row alike. Drawn piecemeal while the cover came in, as on a busy machine, the
// edge of the round cover came out a shade different.
async function settledScreenshot(page, file) {
   await page.evaluate(() => Promise.all(Array.from(document.images).map((image) => image.decode().catch(() => {}))));
   const size = page.viewportSize();
   await page.setViewportSize({ width: size.width + 1, height: size.height });
   await page.setViewportSize(size);
   // Rows drawn only now may ask for another subset of the font.
   await page.evaluate(() => document.fonts.ready.then(() => true));
   let shot = await page.screenshot({ animations: 'disabled', caret: 'hide' });
   for (let i = 0; i < 20; i++) {
      const next = await page.screenshot({ animations: 'disabled', caret: 'hide' });
      if (next.equals(shot)) {
         break;
      }
      shot = next;
   }
   fs.writeFileSync(file, shot);
   return shot;
}

// The code points of a unicode-range list ("U+0-FF, U+131, U+4??") as merged [first, last] runs.
function codePoints(list) {
   const runs = list.split(',').map((item) => {
      const [first, last = first] = item.trim().replace(/^u\+/i, '').split('-');
      return [parseInt(first.replace(/\?/g, '0'), 16), parseInt(last.replace(/\?/g, 'f'), 16)];
   }).sort((a, b) => a[0] - b[0]);
   const merged = [];
   for (const [first, last] of runs) {
      const end = merged[merged.length - 1];
      if (end && first <= end[1] + 1) {
         end[1] = Math.max(end[1], last);
      } else {
         merged.push([first, last]);
      }
   }
   return merged;
}

test('each Poppins face covers the characters the npm package gives its file', async () => {
   const page = await openLocal('/local/index.html');
   try {
      // As the browser read them: a range it could not parse would drop the face.
      const faces = await page.evaluate(() => [...document.styleSheets]
         .filter((sheet) => sheet.href && sheet.href.endsWith('/lumifrost-fonts.css'))
         .flatMap((sheet) => [...sheet.cssRules])
         .filter((rule) => rule instanceof CSSFontFaceRule && rule.style.getPropertyValue('src').includes('url('))
         .map((rule) => ({ src: rule.style.getPropertyValue('src'), range: rule.style.getPropertyValue('unicode-range') })));
      const poppins = faces.filter((face) => face.src.includes('poppins-'));
      assert.equal(poppins.length, 10, JSON.stringify(faces));
      const packageDir = path.join(SOURCE_DIR, 'node_modules', '@fontsource', 'poppins');
      for (const face of poppins) {
         const [, subset, weight] = /poppins-(latin(?:-ext)?)-(\d+)-normal\.woff2/.exec(face.src);
         // The package's WEIGHT.css holds each subset's face after a comment that names its file.
         const faceText = fs.readFileSync(path.join(packageDir, `${weight}.css`), 'utf8').split(`/* poppins-${subset}-${weight}-normal */`)[1];
         const given = /unicode-range:([^;}]+)/.exec(faceText)[1];
         assert.deepEqual(codePoints(face.range), codePoints(given), `${subset} ${weight}: ${face.range}`);
      }
   } finally {
      await closePage(page);
   }
});

test('local fonts look the same as the font service answered with the same files', async () => {
   const local = await openLocal('/local/index.html', { reducedMotion: 'reduce' });
   // The remote page, its font-service requests answered from the local site's fonts folder.
   const css = fs.readFileSync(path.join(dir, 'site', 'local', 'fonts', 'lumifrost-fonts.css'), 'utf8')
      .replace(/url\(([^)]+)\)/g, (_, name) => `url(${server.origin}/local/fonts/${name})`);
   const remote = await openPage(browser, server, { fonts: false, reducedMotion: 'reduce' });
   const answered = [];
   await remote.context().route(/fonts\.(googleapis|gstatic)\.com/, (route) => {
      answered.push(route.request().url());
      const url = new URL(route.request().url());
      if (url.pathname === '/css2' && !url.search.includes('Material')) {
         return route.fulfill({ status: 200, contentType: 'text/css', body: css });
      }
      return route.fulfill({ status: 200, contentType: 'text/css', body: '' });
   });
   try {
      await remote.goto(server.origin + '/remote/index.html');
      await remote.waitForFunction(() => document.readyState === 'complete');
      await remote.evaluate(() => document.fonts.ready);
      assert.ok(answered.some((u) => u.includes('family=Poppins')), answered.join());
      const freeze = (page) => page.addStyleTag({ content: '*, *::before, *::after { animation: none !important; transition: none !important; }' });
      await freeze(local);
      await freeze(remote);
      const out = path.join(dir, 'compare');
      fs.mkdirSync(out, { recursive: true });
      const a = await settledScreenshot(local, path.join(out, 'local-fonts.png'));
      const b = await settledScreenshot(remote, path.join(out, 'remote-fonts-intercepted.png'));
      assert.ok(a.equals(b), `the two screenshots differ (see ${out})`);
   } finally {
      await closePage(local);
      await closePage(remote);
   }
});

test('the local fonts weigh a fraction of what the font service sends', async () => {
   // The remote page with the service answered from the npm packages, which hold the faces
   // the service sends: the whole variable icon font and the Latin Poppins files.
   const local = await openLocal('/local/index.html');
   const remote = await openPage(browser, server, { fonts: true });
   const loaded = [];
   remote.on('requestfinished', async (request) => {
      const sizes = await request.sizes().catch(() => null);
      loaded.push({ url: request.url(), type: request.resourceType(), bytes: sizes ? sizes.responseBodySize : 0 });
   });
   try {
      await remote.goto(server.origin + '/remote/index.html');
      await remote.waitForFunction(() => document.readyState === 'complete');
      await remote.evaluate(() => document.fonts.ready);
      await remote.waitForTimeout(300);
      const sum = (list) => list.filter((e) => e.type === 'font').reduce((total, e) => total + e.bytes, 0);
      const localBytes = sum(local.loaded);
      const remoteBytes = sum(loaded);
      console.log(`font bytes loaded: local ${localBytes}, remote (package files) ${remoteBytes}`);
      assert.ok(localBytes > 0 && remoteBytes > 0);
      assert.ok(localBytes * 10 < remoteBytes, `${localBytes} vs ${remoteBytes}`);
      const subset = fs.statSync(path.join(dir, 'site', 'local', 'fonts', 'material-symbols-rounded-player.woff2')).size;
      assert.ok(subset <= 20 * 1024, `${subset} bytes`);
   } finally {
      await closePage(local);
      await closePage(remote);
   }
});

test('the player that lumifrost published plays its local tracks', async () => {
   const page = await openLocal('/local/index.html');
   try {
      await page.waitForFunction(() => window.__lumifrostPlayers.length === 1);
      assert.equal(await page.evaluate(() => window.__lumifrostPlayers[0].root.id), 'lumifrost1');
      await page.waitForFunction(() => document.querySelector('.glass-duration-time').textContent === '1:30');
      await page.click('#lumifrost1 .glass-play-pause');
      await waitPlaying(page, true);
      const state = await page.evaluate(() => {
         const p = window.__lumifrostPlayers[0];
         return { src: p.audio.src, icon: document.querySelector('.glass-play-icon').textContent };
      });
      assert.equal(state.src, `${server.origin}/local/media/tone-90s.wav`);
      assert.equal(state.icon, 'pause');
      // Next moves to the second track.
      await page.click('#lumifrost1 .glass-next');
      await page.waitForFunction(() => window.__lumifrostPlayers[0].audio.src.endsWith('/media/tone-100s.wav'));
      assert.deepEqual(page.problems, []);
      assert.deepEqual(page.outside, []);
   } finally {
      await closePage(page);
   }
});

// Served, the icon font is preloaded and fetched once; opened from the disk (where a designer
// checks the page), it cannot be preloaded, but draws all the same and the console stays clean.
test('the icon font is preloaded when served and still drawn from file:// with no console error', async () => {
   const served = await openLocal('/local/index.html');
   const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
   const local = await context.newPage();
   try {
      const preloads = await served.evaluate(() =>
         [...document.querySelectorAll('link[rel=preload]')].map((l) => [l.as, new URL(l.href).pathname]));
      assert.deepEqual(preloads, [['font', '/local/fonts/material-symbols-rounded-player.woff2']]);
      const icons = served.loaded.filter((e) => e.url.endsWith('/material-symbols-rounded-player.woff2'));
      assert.equal(icons.length, 1, 'icon font requests');
      assert.deepEqual(served.consoleErrors, []);

      const errors = [];
      local.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
      local.on('pageerror', (error) => errors.push(error.message));
      await local.goto('file://' + path.join(dir, 'site', 'local', 'index.html'));
      await local.waitForFunction(() => document.readyState === 'complete');
      await local.waitForFunction(() => document.fonts.check('24px "Material Symbols Rounded"', 'play_arrow') &&
         [...document.fonts].some((f) => f.family.includes('Material Symbols') && f.status === 'loaded'));
      assert.equal(await local.evaluate(() => document.querySelectorAll('link[rel=preload]').length), 0);
      assert.deepEqual(errors, []);
   } finally {
      await closePage(served);
      await context.close();
   }
});
