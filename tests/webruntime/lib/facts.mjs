// Pages with track facts: the JSON element that `lumifrost publish` writes beside the player
// (durations always, peaks with --waveform, volume factors with --normalize, data-resume="off"
// with --no-resume).
import fs from 'node:fs';
import { openPage } from './browser.mjs';
import { recordPlayers } from './instances.mjs';

// The publish arguments for what a test asks of the facts.
export function factsFlags({ waveform = false, normalize = null, resume = true } = {}) {
   return [
      ...(waveform ? ['--waveform'] : []),
      ...(normalize !== null ? [`--normalize=${normalize}`] : []),
      ...(resume ? [] : ['--no-resume']),
   ];
}

// An 8-bit mono WAV whose amplitude (0..127) follows level(t) for t from 0 to 1.
export function shapedWav(seconds, level, rate = 4000) {
   const samples = Math.round(seconds * rate);
   const buffer = Buffer.alloc(44 + samples);
   buffer.write('RIFF', 0, 'ascii');
   buffer.writeUInt32LE(36 + samples, 4);
   buffer.write('WAVEfmt ', 8, 'ascii');
   buffer.writeUInt32LE(16, 16);
   buffer.writeUInt16LE(1, 20);
   buffer.writeUInt16LE(1, 22);
   buffer.writeUInt32LE(rate, 24);
   buffer.writeUInt32LE(rate, 28);
   buffer.writeUInt16LE(1, 32);
   buffer.writeUInt16LE(8, 34);
   buffer.write('data', 36, 'ascii');
   buffer.writeUInt32LE(samples, 40);
   for (let i = 0; i < samples; i++) {
      buffer[44 + i] = 128 + Math.round(level(i / samples) * Math.sin((2 * Math.PI * 440 * i) / rate));
   }
   return buffer;
}

// A page as another host makes it: no facts element.
export function dropFacts(pageFile, id) {
   const page = fs.readFileSync(pageFile, 'utf8');
   fs.writeFileSync(pageFile, page.replace(new RegExp(`<script type="application/json" id="${id}-facts"[^>]*>[^<]*</script>\\r\\n`), ''));
}

// The facts element of player id in a loaded page, parsed, or null.
export function readFacts(page, id) {
   return page.evaluate((id) => {
      const island = document.getElementById(`${id}-facts`);
      return island ? { ...JSON.parse(island.textContent), resume: island.getAttribute('data-resume') } : null;
   }, id);
}

// Opens a published page of the suite at an address fragment ("#t=1:23") and waits until its
// players exist; `context` reuses a browser context (and so its storage), as a return visit.
export async function openAt(suite, siteName, hash = '', { context = null, beforeLoad = null } = {}) {
   const page = context ? await context.newPage() : await openPage(suite.browser, suite.server);
   if (context) {
      page.problems = [];
      page.on('pageerror', (error) => page.problems.push(error.message));
   }
   await recordPlayers(page);
   if (beforeLoad) {
      await beforeLoad(page);
   }
   await page.goto(suite.server.origin + suite.pages[siteName] + hash, { waitUntil: 'domcontentloaded' });
   await waitReady(page);
   return page;
}

export async function waitReady(page) {
   await page.waitForFunction(() => document.readyState !== 'loading' && window.__lumifrostPlayers.length > 0);
}
