// The playlist's duration cells, filled in by metadata probes.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { openSuite, track } from './lib/harness.mjs';

// fixture -> the text its cell must show once known.
const CASES = [
   ['tone-2s.wav', '0:02'],
   ['half-second.wav', '0:00'],
   ['almost-minute.wav', '0:59'],
   ['minute-and-one.wav', '1:01'],
   ['hour.wav', '60:00'],
   ['broken.wav', '0:00'],
   ['held-3s.wav', '0:03'],
   ['no-such-file.wav', '0:00'],
];

const BARE = CASES.filter(([file]) => !file.startsWith('held'));

let suite;
before(async () => {
   suite = await openSuite('durations', {
      list: [{ id: 'lumi1', tracks: CASES.map(([file], i) => track(file, `Track ${i}`, 'Fixture')) }],
      // The same tracks but the held one, on a site whose header reader is gone.
      bare: [{ id: 'lumi1', tracks: BARE.map(([file], i) => track(file, `Track ${i}`, 'Fixture')) }],
   }, { facts: false });
});
after(async () => {
   await suite.shutdown();
});

function cells(page) {
   return page.$$eval('.glass-track-duration', (list) => list.map((cell) => cell.textContent));
}

test('each duration shows once known; an unanswered one keeps --:--', async () => {
   suite.server.state.holdPattern = /held-3s\.wav$/;
   const page = await suite.open('list');
   try {
      const expectedWhileHeld = CASES.map(([file, text]) => (file.startsWith('held') ? '--:--' : text));
      await page.waitForFunction(
         (expected) =>
            Array.from(document.querySelectorAll('.glass-track-duration')).every(
               (cell, i) => cell.textContent === expected[i],
            ),
         expectedWhileHeld,
      ).catch(async () => assert.fail(`cells were ${JSON.stringify(await cells(page))}`));
      assert.deepEqual(await cells(page), expectedWhileHeld);

      suite.server.release();
      await page.waitForFunction(
         () => document.querySelectorAll('.glass-track-duration')[6].textContent !== '--:--',
      );
      assert.deepEqual(await cells(page), CASES.map(([, text]) => text));
      assert.deepEqual(page.problems, []);
   } finally {
      await suite.close(page);
   }
});

test('the main duration shows 0:00 until known, then the current track\'s length', async () => {
   suite.server.state.holdPattern = /tone-2s\.wav$/;
   const page = await suite.open('list');
   try {
      assert.equal(await page.textContent('.glass-duration-time'), '0:00');
      assert.equal(await page.textContent('.glass-current-time'), '0:00');
      suite.server.release();
      await page.waitForFunction(() => document.querySelector('.glass-duration-time').textContent === '0:02');
   } finally {
      await suite.close(page);
   }
});

test('without the header reader beside the script, media elements give every duration', async () => {
   const reader = path.join(suite.siteRoot, 'bare', 'lumifrost-player-durations.min.js');
   assert.ok(fs.existsSync(reader), 'published beside the script');
   fs.rmSync(reader);
   suite.server.resetLog();
   const page = await suite.open('bare');
   try {
      await page.waitForFunction(
         (expected) =>
            Array.from(document.querySelectorAll('.glass-track-duration')).every((cell, i) => cell.textContent === expected[i]),
         BARE.map(([, text]) => text),
      ).catch(async () => assert.fail(`cells were ${JSON.stringify(await cells(page))}`));
      assert.equal(suite.server.requestsFor(/\/lumifrost-player-durations\.min\.js$/).length, 1, 'asked for once');
      assert.deepEqual(page.problems, []);
   } finally {
      await suite.close(page);
   }
});
