// The two published web files: byte for byte the built pair in webruntime/, in the agreed
// text form, and a script that adds nothing to the page but its constructor.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { openSuite, track } from './lib/harness.mjs';
import { WEBRUNTIME_DIR } from './lib/paths.mjs';
import { buildStylesheet, orderDeclarations } from '../../scripts/build-web.mjs';

// The script loads all but the first two from beside itself when a page needs them.
const FILES = ['lumifrost-player.css', 'lumifrost-player.min.js', 'lumifrost-player-durations.min.js',
   'lumifrost-player-waveform.min.js', 'lumifrost-player-session.min.js', 'lumifrost-player-states.min.js',
   'lumifrost-player-link.min.js'];
const ON_DEMAND = FILES.slice(2);
// What they are built from (bash scripts/build-web.sh).
const SOURCES = ['lumifrost-player.css', 'lumifrost-player.js', 'lumifrost-player-durations.js', 'lumifrost-player-waveform.js',
   'lumifrost-player-session.js', 'lumifrost-player-states.js', 'lumifrost-player-link.js'];

let suite;
before(async () => {
   suite = await openSuite('files', { site: [{ id: 'lumi1', tracks: [track('tone-2s.wav', 'One', 'A')] }] });
});
after(async () => {
   await suite.shutdown();
});

function findPublished(dir, name) {
   const found = [];
   for (const entry of fs.readdirSync(dir, { withFileTypes: true, recursive: true })) {
      if (entry.isFile() && entry.name === name) {
         found.push(path.join(entry.parentPath ?? entry.path, entry.name));
      }
   }
   return found;
}

test('the published files are byte-identical to the built ones, linked by the page or beside its script', async () => {
   const page = await suite.open('site');
   try {
      const links = await page.evaluate(() => ({
         css: Array.from(document.querySelectorAll('link[rel=stylesheet]')).map((l) => l.href),
         js: Array.from(document.querySelectorAll('script[src]')).map((s) => s.src),
      }));
      for (const name of FILES) {
         const published = findPublished(suite.siteRoot, name);
         assert.equal(published.length, 1, `${name} published once: ${published}`);
         assert.ok(fs.readFileSync(published[0]).equals(fs.readFileSync(path.join(WEBRUNTIME_DIR, name))), name);
         if (ON_DEMAND.includes(name)) {
            // Not linked: the script loads it from beside itself.
            const script = findPublished(suite.siteRoot, 'lumifrost-player.min.js')[0];
            assert.equal(path.dirname(published[0]), path.dirname(script), `${name} beside the script`);
            continue;
         }
         // The page's link reaches that very file.
         const relative = path.relative(suite.siteRoot, published[0]).split(path.sep).join('/');
         const linked = [...links.css, ...links.js].filter((href) => href.endsWith('/' + relative));
         assert.equal(linked.length, 1, `${name} linked as ${relative}`);
      }
   } finally {
      await suite.close(page);
   }
});

test('the sources and the built files are ASCII with LF line ends', () => {
   for (const [dir, name] of [...SOURCES.map((n) => ['src', n]), ...FILES.map((n) => ['', n])]) {
      const text = fs.readFileSync(path.join(WEBRUNTIME_DIR, dir, name), 'latin1');
      const label = path.join(dir, name);
      assert.match(text, /^[\x20-\x7e\n]*$/, `${label}: printable ASCII and LF only`);
      assert.ok(text.endsWith('\n') && !text.endsWith('\n\n'), `${label}: one final line end`);
      text.split('\n').forEach((line, i) => assert.ok(!/\s$/.test(line), `${label}:${i + 1}: trailing white space`));
      if (name.endsWith('.css')) {
         assert.ok(!text.includes('/*'), `${label}: the stylesheet carries no comments`);
      }
   }
   for (const name of SOURCES) {
      fs.readFileSync(path.join(WEBRUNTIME_DIR, 'src', name), 'latin1').split('\n').forEach((line, i) => {
         const indent = /^ */.exec(line)[0].length;
         // A comment's continuation (" * ") is the only allowed odd indent; the sources use none.
         assert.equal(indent % 3, 0, `src/${name}:${i + 1}: indent ${indent}`);
      });
   }
});

test('the built stylesheet keeps the media queries and vendor properties of its source', () => {
   const source = fs.readFileSync(path.join(WEBRUNTIME_DIR, 'src', 'lumifrost-player.css'), 'ascii');
   const built = fs.readFileSync(path.join(WEBRUNTIME_DIR, 'lumifrost-player.css'), 'ascii');
   const compact = (text) => text.replace(/\s+/g, '').toLowerCase();
   // Written as in the source (max-width, not width<=): engines before media ranges read them.
   const queries = (text) => new Set([...text.matchAll(/@media([^{]*)\{/g)].map((m) => compact(m[1])));
   assert.deepEqual(queries(built), queries(source));
   // -webkit-backdrop-filter and the like: engines that know only the prefixed form need it.
   const prefixed = (text) => new Set([...text.matchAll(/[{;\s](-(?:webkit|moz)-[a-z-]+)\s*:/g)].map((m) => m[1]));
   assert.deepEqual(prefixed(built), prefixed(source));
});

// Every element's computed style, pseudo-elements with content included.
function computedStyles(page) {
   return page.evaluate(() => {
      const read = (style) => Object.fromEntries(Array.from(style, (name) => [name, style.getPropertyValue(name)]));
      const out = {};
      document.querySelectorAll('.lumifrost-player, .lumifrost-player *').forEach((element, i) => {
         out[`${i} ${element.className}`] = read(getComputedStyle(element));
         for (const pseudo of ['::before', '::after']) {
            const style = getComputedStyle(element, pseudo);
            if (style.content !== 'none' && style.content !== 'normal') {
               out[`${i} ${element.className}${pseudo}`] = read(style);
            }
         }
      });
      return out;
   });
}

// The computed styles once two readings a few frames apart agree, animations held at their start.
async function settledStyles(page) {
   let last = null;
   for (let i = 0; i < 50; i++) {
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      await page.evaluate(() => document.getAnimations().forEach((animation) => {
         animation.pause();
         animation.currentTime = 0;
      }));
      const now = await computedStyles(page);
      if (last && JSON.stringify(now) === JSON.stringify(last)) {
         return now;
      }
      last = now;
   }
   return last;
}

test('the stylesheet\'s declarations, put in one order, give every element the style the minifier\'s order gives', async () => {
   const source = fs.readFileSync(path.join(WEBRUNTIME_DIR, 'src', 'lumifrost-player.css'), 'utf8');
   const unsorted = buildStylesheet(source, { sorted: false });
   assert.notEqual(unsorted, fs.readFileSync(path.join(WEBRUNTIME_DIR, 'lumifrost-player.css'), 'utf8'));
   // Wide and narrow (the drawer's rules), with a coarse pointer (the larger targets).
   for (const options of [{ width: 1280, height: 800 }, { width: 390, height: 844, touch: true, reducedMotion: 'reduce' }]) {
      const styles = [];
      for (const css of [null, unsorted]) {
         const page = await suite.open('site', {
            ...options,
            beforeLoad: (p) => css && p.route('**/lumifrost-player.css', (route) => route.fulfill({ contentType: 'text/css', body: css })),
         });
         try {
            // Settled: the drawer's colour is worked out once the page is idle.
            await page.waitForFunction(() => document.querySelector('.lumifrost-player.glass-drawer-ready'));
            await page.evaluate(() => document.fonts.ready);
            // Rows are marked drawn as they come into view, at a moment of their own.
            await page.evaluate(() => document.querySelectorAll('.glass-track').forEach((row) => row.classList.add('glass-drawn')));
            styles.push(await settledStyles(page));
         } finally {
            await suite.close(page);
         }
      }
      assert.ok(Object.keys(styles[0]).length > 40, `${Object.keys(styles[0]).length} elements`);
      assert.deepEqual(styles[1], styles[0], `${options.width} x ${options.height}`);
   }
});

test('declarations that set a common longhand keep their order', async () => {
   // In each block the later declaration wins, and sorted by name alone it would come first.
   const fixture = '.a{margin-left:5px;margin:0}.b{top:3px;inset:0}.c{place-items:end;align-items:start}' +
      '.d{line-height:3;font:12px/2 serif}.e{appearance:auto;-webkit-appearance:none}.f{gap:1px;column-gap:4px}' +
      '.g{border-color:blue;border:1px solid red}.h{word-wrap:break-word;overflow-wrap:normal}.i{color:red;all:unset}' +
      '.j{columns:2;column-count:3}.k{white-space:normal;text-wrap:nowrap}@media all{.l{background-color:blue;background:red}}';
   const byName = fixture.replace(/\{([^{}]*)\}/g, (_, body) => `{${body.split(';').sort((x, y) => (x.split(':')[0] < y.split(':')[0] ? -1 : 1)).join(';')}}`);
   const page = await suite.browser.newPage();
   try {
      await page.setContent('<!DOCTYPE html><title>order</title>' +
         'abcdefghijkl'.split('').map((name) => `<div class="${name}">text</div>`).join(''));
      const read = (css) => page.evaluate((css) => {
         document.head.querySelector('style')?.remove();
         document.head.appendChild(Object.assign(document.createElement('style'), { textContent: css }));
         return [...document.body.children].map((element) => {
            const style = getComputedStyle(element);
            return Object.fromEntries(Array.from(style, (name) => [name, style.getPropertyValue(name)]));
         });
      }, css);
      const written = await read(fixture);
      const naive = await read(byName);
      written.forEach((style, i) => assert.notDeepEqual(naive[i], style, `block ${i}: the fixture shows no fault`));
      assert.deepEqual(await read(orderDeclarations(fixture)), written);
   } finally {
      await page.close();
   }
});

test('the script makes only LumifrostPlayer visible to the page', async () => {
   const page = await suite.browser.newPage();
   try {
      await page.setContent('<!DOCTYPE html><title>blank</title>');
      const before = await page.evaluate(() => Object.getOwnPropertyNames(window));
      await page.addScriptTag({ content: fs.readFileSync(path.join(WEBRUNTIME_DIR, 'lumifrost-player.min.js'), 'ascii') });
      const added = await page.evaluate((before) => Object.getOwnPropertyNames(window).filter((n) => !before.includes(n)), before);
      assert.deepEqual(added, ['LumifrostPlayer']);
      const methods = await page.evaluate(() => Object.getOwnPropertyNames(window.LumifrostPlayer.prototype));
      assert.deepEqual(methods, ['constructor', 'cache', 'bind', 'loadTrackDurations', 'load', 'toggle', 'updateState',
         'update', 'ended', 'goto', 'shuffleArray']);
   } finally {
      await page.close();
   }
});

test('track texts are put into the page as text, never as markup', async () => {
   const page = await suite.open('site');
   try {
      const shown = await page.evaluate(() => {
         const button = document.querySelector('.glass-track');
         button.setAttribute('data-title', '<img src=x onerror="window.__injected=1">Title & Co');
         button.setAttribute('data-artist', '<b>Bold</b> Artist');
         const player = window.__lumifrostPlayers[0];
         player.load(0, false);
         return {
            title: player.title.textContent,
            artist: player.artist.textContent,
            elements: player.title.children.length + player.artist.children.length,
         };
      });
      assert.deepEqual(shown, {
         title: '<img src=x onerror="window.__injected=1">Title & Co',
         artist: '<b>Bold</b> Artist',
         elements: 0,
      });
      assert.equal(await page.evaluate(() => window.__injected), undefined);
   } finally {
      await suite.close(page);
   }
});
