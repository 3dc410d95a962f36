// Firefox with no sound server to play into: its media element keeps playing on the system
// clock but reports a media error (MEDIA_ERR_DECODE, "OnMediaSinkAudioError"). Chromium and
// WebKitGTK play on without one. The player must show what the element does, not what the
// error suggests, and must not take the track's file for a broken one.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { launchEngine } from './lib/engines.mjs';
import { publishSites, openSite, problems } from './lib/world.mjs';
import { SITES, snapshot } from './behaviours.mjs';

let world;
let engine;
before(async () => {
   world = await publishSites('engines-firefox-no-sound', { three: SITES.three });
   engine = await launchEngine('firefox', path.join(world.dir, 'engine'), { audioDevice: false });
});
after(async () => {
   await engine?.close();
   await world?.server.close();
});

test('firefox: an audio output error while the audio plays on leaves the controls saying it plays', async () => {
      const page = await openSite(engine, world, 'three');
      try {
         await page.click('.glass-play-pause');
         await page.waitForFunction(() => {
            const a = window.__lumifrostPlayers[0].audio;
            return a.error !== null && !a.paused && a.currentTime > 0.5;
         });
         const s = await snapshot(page);
         assert.deepEqual([s.paused, s.isPlaying, s.icon, s.playingClasses], [false, true, 'pause', [true, true, true]]);
         // The file is fine: the track that plays is not marked as one that cannot.
         const marked = await page.evaluate(() => document.querySelector('.glass-track.active').classList.contains('unavailable'));
         assert.equal(marked, false, 'the playing track is not marked unavailable');
         assert.deepEqual(await problems(page), []);
      } finally {
         await page.close();
      }
   });
