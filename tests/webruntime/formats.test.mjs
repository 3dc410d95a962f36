// Durations read from the files' own headers: every format against ffprobe, and the
// servers a published player meets: one that honours Range, one that ignores it,
// addresses that never answer and ones that answer 404.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { openSuite, track } from './lib/harness.mjs';
import { scratchDir } from './lib/paths.mjs';
import { writeFormats } from './lib/formats.mjs';
import { wavBytes } from './lib/fixtures.mjs';

const HEAD_BYTES = 16384;
let suite;
let formats;

function formatTime(sec) {
   return `${Math.floor(sec / 60)}:${String(Math.floor(sec % 60)).padStart(2, '0')}`;
}

before(async () => {
   formats = writeFormats(path.join(scratchDir('formats-files'), 'media'));
   const extraFiles = Object.fromEntries(formats.map((f) => [f.name, f.file]));
   const silent = Array.from({ length: 4 }, (_, i) => track(`never-${i}.wav`, `Never ${i}`, 'Nobody'));
   const later = Array.from({ length: 6 }, (_, i) => track(`tone-${2 + (i % 3)}s.wav`, `Later ${i}`, 'Somebody'));
   suite = await openSuite('formats', {
      formats: [{ id: 'lumi1', tracks: formats.map((f) => track(f.name, f.name, 'Format')) }],
      servers: [{ id: 'lumi1', tracks: [track('big.wav', 'Big', 'Server'), track('no-such-file.mp3', 'Missing', 'Server'), track('tone-3s.wav', 'Three', 'Server')] }],
      stalled: [{ id: 'lumi1', tracks: [...silent, ...later] }],
   }, { extraFiles, extraFixtures: { 'big.wav': wavBytes(120, 16000) } });
});
after(async () => {
   await suite?.shutdown();
});

function durations(page) {
   return page.$$eval('.glass-track', (list) =>
      list.map((b) => ({ text: b.querySelector('.glass-track-duration').textContent, seconds: b.getAttribute('data-duration') })));
}

async function waitFilled(page, count) {
   await page.waitForFunction(
      (count) => Array.from(document.querySelectorAll('.glass-track-duration')).slice(0, count).every((c) => c.textContent !== '--:--'),
      count,
   );
}

test('every format\'s duration agrees with ffprobe to 0.05 s, each probe reading at most two ranges', async () => {
   suite.server.resetLog();
   const page = await suite.open('formats', { fonts: false });
   try {
      await waitFilled(page, formats.length);
      const shown = await durations(page);
      formats.forEach((f, i) => {
         assert.equal(shown[i].text, formatTime(f.seconds), f.name);
         assert.ok(Math.abs(Number(shown[i].seconds) - f.seconds) <= 0.05, `${f.name}: ${shown[i].seconds} s, ffprobe ${f.seconds} s`);
         const asked = suite.server.requestsFor(new RegExp(`${f.name.replace('.', '\\.')}$`)).filter((r) => r.range !== '');
         // The player's own audio element reads the first track; the others are probes only.
         if (i > 0) {
            assert.ok(asked.length >= 1 && asked.length <= 2, `${f.name}: ${asked.length} ranged requests`);
            assert.ok(asked.every((r) => r.bytes <= HEAD_BYTES), `${f.name}: ${asked.map((r) => r.bytes)} bytes`);
         }
      });
      assert.deepEqual(page.problems, []);
   } finally {
      await suite.close(page);
   }
});

test('a server that ignores Range is cut off after the header; 404 shows 0:00', async () => {
   const server = suite.server;
   server.resetLog();
   server.state.ignoreRange = /big\.wav$/;
   server.state.trickleBytes = 4096;
   const page = await suite.open('servers', { fonts: false });
   try {
      await waitFilled(page, 3);
      const shown = await durations(page);
      assert.deepEqual(shown.map((d) => d.text), ['2:00', '0:00', '0:03']);
      const size = 44 + 120 * 16000;
      // The probe of the big file: answered 200 with the whole body, abandoned after the
      // first 16 kB. (The player's own element reads the first track too, without a bound.)
      const probes = server.requestsFor(/big\.wav$/).filter((r) => r.range === `bytes=0-${HEAD_BYTES - 1}`);
      assert.ok(probes.length >= 1, 'the probe asked for a range');
      await waitFor(() => probes.every((r) => r.end > 0));
      assert.ok(probes.every((r) => r.bytes < size / 4), `sent ${probes.map((r) => r.bytes)} of ${size} bytes`);
      assert.deepEqual(page.problems, []);
   } finally {
      server.state.ignoreRange = null;
      server.state.trickleBytes = 0;
      await suite.close(page);
   }
});

async function waitFor(condition, timeoutMs = 45000) {
   const deadline = Date.now() + timeoutMs;
   while (!condition()) {
      if (Date.now() > deadline) {
         throw new Error('condition not met in time');
      }
      await new Promise((resolve) => setTimeout(resolve, 50));
   }
}

test('four addresses that never answer do not keep later tracks from their durations', async (t) => {
   const server = suite.server;
   server.state.holdPattern = /never-\d\.wav$/;
   const started = Date.now();
   const page = await suite.open('stalled', { fonts: false });
   try {
      await page.waitForFunction(
         () => Array.from(document.querySelectorAll('.glass-track-duration')).slice(4).every((c) => c.textContent !== '--:--'),
      );
      const elapsed = Date.now() - started;
      const shown = await durations(page);
      assert.deepEqual(shown.map((d) => d.text), ['--:--', '--:--', '--:--', '--:--', '0:02', '0:03', '0:04', '0:02', '0:03', '0:04']);
      // The probes of the silent addresses gave up after 10 s; that alone takes 10 s.
      assert.ok(elapsed >= 9000, `later durations came after ${elapsed} ms, before the give-up`);
      t.diagnostic(`later durations shown ${elapsed} ms after the page was opened`);
      assert.deepEqual(page.problems, []);
   } finally {
      server.release();
      await suite.close(page);
   }
});
