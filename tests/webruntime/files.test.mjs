// The two published web files: byte for byte the built pair in webruntime/, in the agreed
// text form, and a script that adds nothing to the page but its constructor.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { openSuite, track } from './lib/harness.mjs';
import { WEBRUNTIME_DIR } from './lib/paths.mjs';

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
