// Pages with track facts: the JSON element that `lumifrost publish` writes beside the player
// (durations always, peaks with --waveform, volume factors with --normalize, data-resume="off"
// with --no-resume). A host built without those flags gets the same element from here,
// worked out in Node from the 8-bit WAV fixtures, so the player's side is tested either way.
import fs from 'node:fs';
import { execFileSync } from 'node:child_process';
import { LUMIFROST } from './paths.mjs';
import { openPage } from './browser.mjs';
import { recordPlayers } from './instances.mjs';

// Whether the built host writes the facts itself.
export const HOST_WRITES_FACTS = (() => {
   try {
      return execFileSync(LUMIFROST, ['help', 'publish'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] }).includes('--waveform');
   } catch (error) {
      return `${error.stdout || ''}`.includes('--waveform');
   }
})();

// The publish arguments for what a test asks of the facts.
export function factsFlags({ waveform = false, normalize = null, resume = true } = {}) {
   if (!HOST_WRITES_FACTS) {
      return [];
   }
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

// Facts of one 8-bit mono PCM WAV file, or null for anything else.
function wavFacts(file, target) {
   if (!fs.existsSync(file)) {
      return null;
   }
   const bytes = fs.readFileSync(file);
   if (bytes.length < 44 || bytes.toString('ascii', 0, 4) !== 'RIFF' || bytes.readUInt16LE(34) !== 8) {
      return null;
   }
   const rate = bytes.readUInt32LE(24);
   const samples = bytes.subarray(44, 44 + bytes.readUInt32LE(40));
   const peaks = new Array(100).fill(0);
   let square = 0;
   samples.forEach((byte, i) => {
      const value = Math.abs(byte - 128);
      const at = Math.floor((i * 100) / samples.length);
      peaks[at] = Math.max(peaks[at], value);
      square += (value / 128) ** 2;
   });
   const top = Math.max(...peaks);
   // Unweighted mean square: near enough to EBU R128 for a steady tone.
   const loudness = -0.691 + 10 * Math.log10(square / samples.length || 1e-10);
   return {
      d: Math.round((samples.length / rate) * 100) / 100,
      p: Buffer.from(peaks.map((v) => (top > 0 ? Math.round((v * 255) / top) : 0))).toString('base64'),
      g: Math.min(1, Math.round(10 ** ((target - loudness) / 20) * 1000) / 1000),
   };
}

// Where the host does not write facts, puts the element it would write into a published page,
// right after the player's markup. files: the local path of each track, in order.
export function addFacts(pageFile, id, files, { waveform = false, normalize = null, resume = true } = {}) {
   if (HOST_WRITES_FACTS) {
      return;
   }
   const facts = files.map((file) => wavFacts(file, normalize ?? -16));
   const data = { v: 1, d: facts.map((f) => (f ? f.d : null)) };
   if (normalize !== null) {
      data.g = facts.map((f) => (f ? f.g : null));
   }
   if (waveform) {
      data.p = facts.map((f) => (f ? f.p : null));
   }
   if (facts.every((f) => f === null) && resume) {
      return;
   }
   const island = `<script type="application/json" id="${id}-facts"${resume ? '' : ' data-resume="off"'}>` +
      `${JSON.stringify(data).replace(/</g, '\\u003c')}</script>\r\n`;
   const page = fs.readFileSync(pageFile, 'utf8');
   const end = page.lastIndexOf('</div>\r\n</body>');
   if (end < 0) {
      throw new Error('unexpected page layout from lumifrost publish');
   }
   fs.writeFileSync(pageFile, page.slice(0, end) + island + page.slice(end));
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
