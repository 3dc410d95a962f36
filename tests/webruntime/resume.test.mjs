// Playback that picks up where it stopped: track, position and volume per player after a
// reload or a return visit, addresses that name a track and a time, and both turned off.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { openSuite, track, snapshot, click, waitPlaying } from './lib/harness.mjs';
import { dropFacts, factsFlags, openAt } from './lib/facts.mjs';

const FILES = ['tone-90s.wav', 'tone-100s.wav', 'tone-110s.wav', 'tone-120s.wav'];

// site -> how it is published. `bare` is a page of another host: no facts element at all.
const SITES = {
   facts: { id: 'lumi1', options: {} },
   bare: { id: 'lumi2', options: {}, drop: true },
   off: { id: 'lumi3', options: { resume: false } },
   rootoff: { id: 'lumi4', options: {}, rootOff: true },
};

let suite;
before(async () => {
   const sites = {};
   for (const [name, site] of Object.entries(SITES)) {
      sites[name] = [{
         id: site.id,
         tracks: FILES.map((file, i) => track(file, `Track ${i + 1}`, 'Fixture')),
         publish: factsFlags(site.options),
      }];
   }
   sites.two = ['lumiA', 'lumiB'].map((id) => ({ id, tracks: FILES.map((file, i) => track(file, `Track ${i + 1}`, id)) }));
   suite = await openSuite('resume', sites);
   for (const [name, site] of Object.entries(SITES)) {
      const page = path.join(suite.siteRoot, name, 'index.html');
      if (site.drop) {
         dropFacts(page, site.id);
      }
      if (site.rootOff) {
         const html = fs.readFileSync(page, 'utf8');
         fs.writeFileSync(page, html.replace(`<div id="${site.id}" class="lumifrost-player"`, `<div id="${site.id}" class="lumifrost-player" data-resume="off"`));
      }
   }
});
after(async () => {
   await suite.shutdown();
});

function setVolume(page, value) {
   return page.$eval('.glass-volume', (v, value) => {
      v.value = value;
      v.dispatchEvent(new Event('input', { bubbles: true }));
   }, value);
}

// Plays track 3 of the site from 40 s at volume 0.4 and answers the position just before leaving.
async function playAndLeave(page) {
   await click(page, '.glass-track:nth-child(3)');
   await waitPlaying(page, true);
   await page.evaluate(() => {
      window.__lumifrostPlayers[0].audio.currentTime = 40;
   });
   await setVolume(page, 0.4);
   await page.waitForFunction(() => window.__lumifrostPlayers[0].audio.currentTime >= 40.5);
   return (await snapshot(page)).time;
}

// The state a visitor finds: shown, not playing; Play then starts from the shown position.
async function expectShown(page, { index, time, volume }) {
   const s = await snapshot(page);
   assert.equal(s.currentIndex, index);
   assert.deepEqual(s.active, [index]);
   assert.equal(s.title, `Track ${index + 1}`);
   assert.equal(s.isPlaying, false);
   assert.equal(s.paused, true);
   assert.equal(s.icon, 'play_arrow');
   const shown = s.currentText.split(':').reduce((sum, part) => sum * 60 + Number(part), 0);
   assert.ok(Math.abs(shown - time) <= 1, `shows ${s.currentText}, expected about ${time} s`);
   assert.ok(Math.abs(Number(await page.$eval('.glass-volume', (v) => v.value)) - volume) < 0.001);
   assert.ok(Math.abs(s.volume - volume) < 0.001, `volume ${s.volume}`);
   await click(page, '.glass-play-pause');
   await waitPlaying(page, true);
   const from = (await snapshot(page)).time;
   assert.ok(from >= time - 1 && from <= time + 5, `Play started at ${from}, expected about ${time} s`);
}

for (const name of ['facts', 'bare']) {
   test(`a reload and a return visit keep track, position and volume (${name})`, async () => {
      let page = await openAt(suite, name);
      const context = page.context();
      try {
         const left = await playAndLeave(page);
         await page.reload({ waitUntil: 'domcontentloaded' });
         await page.waitForFunction(() => window.__lumifrostPlayers.length > 0);
         await expectShown(page, { index: 2, time: left, volume: 0.4 });
         assert.deepEqual(page.problems, []);

         // Paused elsewhere in the track, then the page closed and opened again.
         await page.evaluate(() => {
            window.__lumifrostPlayers[0].audio.currentTime = 70;
         });
         await click(page, '.glass-play-pause');
         await waitPlaying(page, false);
         const paused = (await snapshot(page)).time;
         await page.close();
         page = await openAt(suite, name, '', { context });
         await expectShown(page, { index: 2, time: paused, volume: 0.4 });
         assert.deepEqual(page.problems, []);
      } finally {
         await context.close();
      }
   });
}

// While a track plays on, the place is written only now and then; leaving the page writes it
// at once, and so does a change of track.
test('a reload while playing keeps the position to the second, between the writes of playing', async () => {
   const page = await openAt(suite, 'facts');
   const context = page.context();
   try {
      await click(page, '.glass-track:nth-child(2)');
      await waitPlaying(page, true);
      const saved = () => page.evaluate(() => JSON.parse(window.localStorage.getItem('lumifrost-player-resume:lumi1') || 'null'));
      await page.waitForFunction(() => window.__lumifrostPlayers[0].audio.currentTime >= 1);
      assert.equal((await saved()).index, 1, 'the new track is written while it plays');
      // Four seconds on from the last jump: nothing has written the place since.
      await page.evaluate(() => {
         window.__lumifrostPlayers[0].audio.currentTime = 30;
      });
      await page.waitForFunction(() => window.__lumifrostPlayers[0].audio.currentTime >= 34.5);
      const left = (await snapshot(page)).time;
      await page.reload({ waitUntil: 'domcontentloaded' });
      await page.waitForFunction(() => window.__lumifrostPlayers.length > 0);
      await expectShown(page, { index: 1, time: left, volume: 1 });
      assert.deepEqual(page.problems, []);
   } finally {
      await context.close();
   }
});

// address fragment -> the track (from 0) and the position it starts at.
const LINKS = [
   ['#t=1:23', 0, 83],
   ['#track=3&t=83', 2, 83],
   ['#t=95&track=2', 1, 95],
   ['#track=4', 3, 0],
   ['#t=1:02:03', 0, 0], // past the end of the track: from the start
];

for (const [hash, index, time] of LINKS) {
   test(`${hash} shows track ${index + 1} at ${time} s and plays from there on one click`, async () => {
      suite.server.resetLog();
      const page = await openAt(suite, 'facts', hash);
      try {
         // Nothing fetched yet: the page knows the lengths.
         assert.deepEqual(suite.server.requestsFor(/\.wav$/), []);
         await expectShown(page, { index, time, volume: 1 });
         assert.deepEqual(page.problems, []);
      } finally {
         await suite.close(page);
      }
   });
}

test('a link beats the remembered place, and a new fragment moves a playing track', async () => {
   const page = await openAt(suite, 'facts');
   const context = page.context();
   try {
      await playAndLeave(page);
      await page.close();
      const linked = await openAt(suite, 'facts', '#track=2&t=30', { context });
      const s = await snapshot(linked);
      assert.equal(s.currentIndex, 1);
      assert.equal(s.currentText, '0:30');
      await click(linked, '.glass-play-pause');
      await waitPlaying(linked, true);
      // Really playing, from the file: the position is the element's own.
      await linked.waitForFunction(() => {
         const audio = window.__lumifrostPlayers[0].audio;
         return audio.readyState >= 3 && audio.currentTime > 30;
      });
      await linked.evaluate(() => {
         window.location.hash = '#t=1:00';
      });
      await linked.waitForFunction(() => window.__lumifrostPlayers[0].audio.currentTime >= 60);
      const after = await snapshot(linked);
      assert.equal(after.currentIndex, 1);
      assert.equal(after.isPlaying, true);
      assert.deepEqual(linked.problems, []);
   } finally {
      await context.close();
   }
});

test('on a page of two players the link is the first one\'s, and each remembers its own place', async () => {
   const page = await openAt(suite, 'two', '#track=2&t=30');
   const context = page.context();
   try {
      const [a, b] = [await snapshot(page, 0), await snapshot(page, 1)];
      assert.deepEqual([a.currentIndex, a.currentText], [1, '0:30']);
      assert.deepEqual([b.currentIndex, b.currentText], [0, '0:00']);
      await click(page, '.glass-track:nth-child(4)', 1);
      await waitPlaying(page, true, 1);
      await page.evaluate(() => {
         window.__lumifrostPlayers[1].audio.currentTime = 50;
      });
      await page.waitForFunction(() => window.__lumifrostPlayers[1].audio.currentTime >= 50.5);
      await click(page, '.glass-play-pause', 1);
      await waitPlaying(page, false, 1);
      const left = (await snapshot(page, 1)).time;
      await page.close();
      const again = await openAt(suite, 'two', '', { context });
      const [a2, b2] = [await snapshot(again, 0), await snapshot(again, 1)];
      assert.equal(a2.currentIndex, 1);
      assert.equal(b2.currentIndex, 3);
      assert.ok(Math.abs(b2.time - left) <= 1, `second player at ${b2.time}, left at ${left}`);
      assert.deepEqual(again.problems, []);
   } finally {
      await context.close();
   }
});

test('a fragment given while the file is still on its way moves where playback starts', async () => {
   const page = await openAt(suite, 'facts', '#track=2&t=30');
   try {
      suite.server.state.holdPattern = /tone-100s\.wav$/;
      await click(page, '.glass-play-pause');
      await page.waitForFunction(() => window.__lumifrostPlayers[0].isPlaying);
      await page.evaluate(() => {
         window.location.hash = '#t=1:00';
      });
      await page.waitForFunction(() => document.querySelector('.glass-current-time').textContent === '1:00');
      suite.server.release();
      await page.waitForFunction(() => {
         const audio = window.__lumifrostPlayers[0].audio;
         return audio.readyState >= 3 && !audio.paused;
      });
      const time = (await snapshot(page)).time;
      assert.ok(time >= 60 && time < 66, `playing at ${time}`);
      assert.deepEqual(page.problems, []);
   } finally {
      suite.server.release();
      await suite.close(page);
   }
});

for (const name of ['off', 'rootoff']) {
   test(`data-resume="off" remembers nothing and follows no link (${name})`, async () => {
      let page = await openAt(suite, name);
      const context = page.context();
      try {
         await playAndLeave(page);
         const keys = await page.evaluate(() => Object.keys(localStorage));
         assert.deepEqual(keys, []);
         await page.close();
         page = await openAt(suite, name, '#track=3&t=83', { context });
         const s = await snapshot(page);
         assert.equal(s.currentIndex, 0);
         assert.equal(s.currentText, '0:00');
         assert.equal(s.volume, 1);
         assert.deepEqual(page.problems, []);
      } finally {
         await context.close();
      }
   });
}

test('where storage is refused the player works and remembers nothing', async () => {
   const refuse = (page) =>
      page.addInitScript(() => {
         Object.defineProperty(window, 'localStorage', {
            get() {
               throw new DOMException('The operation is insecure.', 'SecurityError');
            },
         });
      });
   const page = await openAt(suite, 'facts', '', { beforeLoad: refuse });
   try {
      assert.equal(await page.textContent('.glass-track:nth-child(4) .glass-track-duration'), '2:00');
      await playAndLeave(page);
      await page.reload({ waitUntil: 'domcontentloaded' });
      await page.waitForFunction(() => window.__lumifrostPlayers.length > 0);
      const s = await snapshot(page);
      assert.equal(s.currentIndex, 0);
      assert.equal(s.currentText, '0:00');
      assert.deepEqual(page.problems, []);
   } finally {
      await suite.close(page);
   }
});
