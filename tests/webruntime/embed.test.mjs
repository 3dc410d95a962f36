// Pages made the two ways of "Make your own player" in the README: the plain page shown there
// with the fragment of `lumifrost embed` pasted in, and one `lumifrost publish` of two projects.
// Both play, each player on its own, and ask no other site for anything.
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

let dir;
let server;
let browser;

function lumifrost(...args) {
   return execFileSync(LUMIFROST, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

// The HTML page of the README's section, as a reader copies it.
function readmePage() {
   const readme = fs.readFileSync(path.join(SOURCE_DIR, 'README.md'), 'utf8');
   const section = readme.slice(readme.indexOf('\n## Make your own player\n'));
   const block = /```html\n([\s\S]*?)```/.exec(section.slice(0, section.indexOf('\n## ', 1)));
   assert.ok(block, 'the README shows a page');
   return block[1];
}

function project(name, tracks, ...settings) {
   const file = path.join(dir, name);
   lumifrost('new', file, '--empty');
   lumifrost('set', file, `tracks=${tracks.join('\n')}`, ...settings);
   return file;
}

before(async () => {
   dir = scratchDir('embed');
   const fixtures = writeFixtures(path.join(dir, 'fixtures'), ['tone-90s.wav', 'tone-100s.wav', 'tone-110s.wav', 'cover.png']);
   const site = path.join(dir, 'site');
   const band = project('band.lfp', [`${fixtures['tone-90s.wav']}|Morning|The Band|${fixtures['cover.png']}`,
      `${fixtures['tone-100s.wav']}|Evening|The Band|`], 'preset=Crimson', '--size', '720x480');

   // The fragment's files go to site/player/, addressed from the page beside it.
   const fragment = lumifrost('embed', band, '--id', 'snip', '--out', path.join(site, 'player'), '--assets', 'player');
   assert.match(fragment, /id="snip"/);
   assert.match(fragment, /new LumifrostPlayer\('#snip'\)/);
   const page = readmePage();
   assert.ok(page.includes('<!-- the player -->'));
   fs.writeFileSync(path.join(site, 'index.html'), page.replace('<!-- the player -->\n', `<!-- the player -->\n${fragment}`));

   const live = project('live.lfp', [`${fixtures['tone-110s.wav']}|Live|The Band|`], 'preset=Midnight');
   lumifrost('publish', band, live, path.join(site, 'two'), '--folder-rule', 'wav|media', '--folder-rule', 'png|media');
   server = await startServer(site);
   browser = await launchBrowser();
});

after(async () => {
   await browser?.close();
   await server?.close();
});

async function open(pagePath) {
   const page = await openPage(browser, server, { fonts: false, width: 1100, height: 900 });
   await recordPlayers(page);
   await page.goto(server.origin + pagePath, { waitUntil: 'domcontentloaded' });
   await page.waitForFunction(() => document.readyState !== 'loading' && window.__lumifrostPlayers.length > 0);
   return page;
}

test('a plain page with the embed fragment pasted in plays', async () => {
   const page = await open('/index.html');
   try {
      assert.equal(await page.locator('h1').textContent(), 'The Band');
      const players = await page.evaluate(() => window.__lumifrostPlayers.map((p) => [p.root.id, p.tracks.length]));
      assert.deepEqual(players, [['snip', 2]]);
      await page.click('#snip .glass-play-pause');
      await waitPlaying(page, true);
      const state = await page.evaluate(() => {
         const p = window.__lumifrostPlayers[0];
         const box = document.querySelector('#kv_snip').getBoundingClientRect();
         return { title: p.root.querySelector('.glass-title').textContent, src: p.audio.getAttribute('src'), width: box.width };
      });
      assert.equal(state.title, 'Morning');
      assert.equal(state.src, 'player/tone-90s.wav');
      assert.equal(state.width, 720);
      // The preset's colours are in use.
      const looks = await page.evaluate(() => ({
         accent: getComputedStyle(document.querySelector('#snip')).getPropertyValue('--accent-primary').trim(),
      }));
      assert.equal(looks.accent.toUpperCase(), '#BC3958');
      await page.evaluate(() => document.fonts.ready);
      assert.deepEqual(page.outside, [], 'requests to other origins');
      assert.deepEqual(page.problems, []);
      await page.screenshot({ path: path.join(dir, 'embed-page.png'), fullPage: true });
   } finally {
      await closePage(page);
   }
});

test('one publish of two projects makes a page whose players play on their own', async () => {
   const page = await open('/two/index.html');
   try {
      await page.waitForFunction(() => window.__lumifrostPlayers.length === 2);
      const ids = await page.evaluate(() => window.__lumifrostPlayers.map((p) => p.root.id));
      assert.deepEqual(ids, ['band', 'live']);
      assert.equal(await page.locator('#kv_band').count(), 1);
      assert.equal(await page.locator('#kv_live').count(), 1);
      await page.click('#live .glass-play-pause');
      await waitPlaying(page, true, 1);
      const paused = await page.evaluate(() => window.__lumifrostPlayers.map((p) => p.audio.paused));
      assert.deepEqual(paused, [true, false]);
      // One below the other, apart.
      const gap = await page.evaluate(() => document.querySelector('#kv_live').getBoundingClientRect().top -
         document.querySelector('#kv_band').getBoundingClientRect().bottom);
      assert.ok(gap >= 24, `gap ${gap}`);
      await page.evaluate(() => document.fonts.ready);
      assert.deepEqual(page.outside, [], 'requests to other origins');
      assert.deepEqual(page.problems, []);
      await page.screenshot({ path: path.join(dir, 'two-players.png'), fullPage: true });
   } finally {
      await closePage(page);
   }
});
