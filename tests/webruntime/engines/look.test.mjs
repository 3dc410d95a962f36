// The same published page drawn by Chromium, Firefox and WebKitGTK at a small desktop size
// and on a phone, compared as pictures. Each engine's screenshot, a side-by-side picture of
// the three and a difference picture per engine stay in the run's output folder.
//
// The comparison leaves out what no two engines draw alike: the glows (90 px blurs of moving
// shapes, hidden for the compared shot) and the round cover with its blurred ring (masked).
// The rest (panel, texts, icons, sliders, buttons, playlist) must match Chromium's picture
// within a colour tolerance and a pixel or two of place, but for a small share of pixels:
// anti-aliased text edges and the sliders' own thumbs.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { PNG } from 'pngjs';
import { ENGINES, launchEngine } from './lib/engines.mjs';
import { publishSites, openSite, problems, track } from './lib/world.mjs';

const SIZES = [
   { width: 640, height: 440 },
   { width: 390, height: 844 },
];

// Two pixels are alike when none of their channels is off by more than this.
const CHANNEL_TOLERANCE = 40;
// How far (pixels, each way) a like pixel may lie in the other picture: the engines place
// text and slider edges up to a pixel or two apart.
const SHIFT = 2;
// The share of compared pixels that may differ. Measured: Firefox 0.04 %, WebKit 0.19 %;
// a page without its icon font differs by 1.4 % (checked below).
const MAX_DIFFERING = 0.006;

const SITES = {
   look: {
      tracks: [track('tone-90s.wav', 'Prism Light', 'Aurora Vale', 'cover.png'), track('tone-100s.wav', 'Glass Harbour', 'Nordlys'),
         track('minute-and-one.wav', 'Northern Static', 'Polar Radio', 'cover.png')],
   },
};

let world;
let engines;
let outDir;
before(async () => {
   world = await publishSites('engines-look', SITES);
   outDir = path.join(world.dir, 'screenshots');
   fs.mkdirSync(outDir, { recursive: true });
   const started = await Promise.allSettled(ENGINES.map((name) => launchEngine(name, path.join(world.dir, `engine-${name}`))));
   engines = started.filter((s) => s.status === 'fulfilled').map((s) => s.value);
   const failed = started.find((s) => s.status === 'rejected');
   if (failed) {
      throw failed.reason;
   }
});
after(async () => {
   await Promise.all((engines || []).map((engine) => engine.close()));
   await world?.server.close();
});

// Stills the page: no animation or transition, no caret, every picture decoded.
async function settle(page) {
   await page.evaluate(async () => {
      const style = document.createElement('style');
      style.textContent =
         '*, *::before, *::after { animation: none !important; transition: none !important; caret-color: transparent !important; }';
      document.head.appendChild(style);
      await document.fonts.ready;
      await Promise.all(Array.from(document.images).map((image) => image.decode().catch(() => null)));
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      return true;
   });
}

// The cover and its ring, with room for the ring's blur; viewport pixels.
function maskRects(page) {
   return page.evaluate(() =>
      Array.from(document.querySelectorAll('.glass-artwork')).map((element) => {
         const box = element.getBoundingClientRect();
         const grow = 0.05 * box.width + 30;
         return { x: box.left - grow, y: box.top - grow, width: box.width + 2 * grow, height: box.height + 2 * grow };
      }),
   );
}

function masked(rects, x, y) {
   return rects.some((r) => x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height);
}

// Whether picture a's pixel at (x, y) has a like one in b within SHIFT pixels each way.
function hasMatch(a, b, x, y) {
   const i = 4 * (y * a.width + x);
   for (let dy = -SHIFT; dy <= SHIFT; dy++) {
      const ny = y + dy;
      if (ny < 0 || ny >= b.height) {
         continue;
      }
      for (let dx = -SHIFT; dx <= SHIFT; dx++) {
         const nx = x + dx;
         if (nx < 0 || nx >= b.width) {
            continue;
         }
         const j = 4 * (ny * b.width + nx);
         if (Math.abs(a.data[i] - b.data[j]) <= CHANNEL_TOLERANCE && Math.abs(a.data[i + 1] - b.data[j + 1]) <= CHANNEL_TOLERANCE &&
            Math.abs(a.data[i + 2] - b.data[j + 2]) <= CHANNEL_TOLERANCE) {
            return true;
         }
      }
   }
   return false;
}

// Share of unmasked pixels that differ, and a picture of them: red where they differ, the
// reference dimmed elsewhere, blue over the mask. A pixel differs when neither picture has
// a like one near the other's: an edge one engine draws a pixel or two away is no fault,
// something drawn where the other has nothing of the kind is.
function compare(reference, other, rects) {
   const diff = new PNG({ width: reference.width, height: reference.height });
   let compared = 0;
   let differing = 0;
   for (let y = 0; y < reference.height; y++) {
      for (let x = 0; x < reference.width; x++) {
         const i = 4 * (y * reference.width + x);
         if (masked(rects, x, y)) {
            diff.data.set([0, 0, 90, 255], i);
            continue;
         }
         compared++;
         if (!hasMatch(reference, other, x, y) || !hasMatch(other, reference, x, y)) {
            differing++;
            diff.data.set([255, 0, 0, 255], i);
         } else {
            const grey = (reference.data[i] + reference.data[i + 1] + reference.data[i + 2]) / 9;
            diff.data.set([grey, grey, grey, 255], i);
         }
      }
   }
   return { share: differing / compared, diff };
}

// The pictures next to each other, 12 pixels apart, on grey.
function sideBySide(pictures) {
   const gap = 12;
   const width = pictures.reduce((sum, p) => sum + p.width, 0) + gap * (pictures.length + 1);
   const height = Math.max(...pictures.map((p) => p.height)) + 2 * gap;
   const out = new PNG({ width, height });
   for (let i = 0; i < out.data.length; i += 4) {
      out.data.set([128, 128, 128, 255], i);
   }
   let left = gap;
   for (const picture of pictures) {
      PNG.bitblt(picture, out, 0, 0, picture.width, picture.height, left, gap);
      left += picture.width + gap;
   }
   return out;
}

// Where a shot is taken: the top of the page and, where the page is taller than the window
// (the player's least height is more than 440 pixels), its end too.
const POSITIONS = ['top', 'end'];

// extraCss: a fault to draw the page with, for the check that the comparison sees one.
// A screenshot of a still page once two in a row agree: on a loaded machine an engine may hand
// over a frame from before the last style change, two animation frames after it.
async function stillShot(page) {
   let last = await page.screenshot();
   for (let tries = 0; tries < 20; tries++) {
      const next = await page.screenshot();
      if (Buffer.compare(Buffer.from(next), Buffer.from(last)) === 0) {
         return PNG.sync.read(next);
      }
      last = next;
   }
   return PNG.sync.read(last);
}

// Returns per position the picture as shown, the one compared and the masked rectangles.
async function shoot(engine, size, extraCss = '') {
   const page = await openSite(engine, world, 'look', size);
   try {
      await settle(page);
      if (extraCss) {
         await page.evaluate((css) => {
            const style = document.createElement('style');
            style.textContent = css;
            document.head.appendChild(style);
            return document.fonts.ready.then(() => true);
         }, extraCss);
      }
      const viewport = await page.evaluate(() => [window.innerWidth, window.innerHeight, window.devicePixelRatio]);
      const scrolls = await page.evaluate(() => document.documentElement.scrollHeight > window.innerHeight);
      const shots = {};
      for (const position of scrolls ? POSITIONS : ['top']) {
         await page.evaluate((end) => {
            window.scrollTo(0, end ? document.documentElement.scrollHeight : 0);
            document.querySelectorAll('.lumifrost-test-no-glow').forEach((s) => s.remove());
            return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve(true))));
         }, position === 'end');
         const shown = await stillShot(page);
         await page.evaluate(() => {
            const style = document.createElement('style');
            style.className = 'lumifrost-test-no-glow';
            style.textContent = '.glass-glow { visibility: hidden !important; }';
            document.head.appendChild(style);
            return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve(true))));
         });
         shots[position] = { shown, compared: await stillShot(page), rects: await maskRects(page) };
      }
      assert.deepEqual(await problems(page), [], `${engine.name}: no script errors`);
      return { shots, viewport };
   } finally {
      await page.close();
   }
}

for (const size of SIZES) {
   const label = `${size.width}x${size.height}`;
   test(`${label}: Firefox and WebKit draw the page as Chromium does, glows and cover aside`, async () => {
      const taken = {};
      for (const engine of engines) {
         taken[engine.name] = await shoot(engine, size);
         assert.deepEqual(taken[engine.name].viewport, [size.width, size.height, 1], `${engine.name} viewport`);
      }
      const reference = taken.chromium.shots;
      const report = [];
      for (const position of Object.keys(reference)) {
         const name = position === 'top' ? label : `${label}-${position}`;
         for (const engine of ENGINES) {
            const shot = taken[engine].shots[position];
            assert.ok(shot, `${engine} scrolls as Chromium does at ${label}`);
            assert.deepEqual([shot.shown.width, shot.shown.height], [size.width, size.height], `${engine} screenshot size`);
            fs.writeFileSync(path.join(outDir, `${engine}-${name}.png`), PNG.sync.write(shot.shown));
         }
         fs.writeFileSync(path.join(outDir, `side-by-side-${name}.png`),
            PNG.sync.write(sideBySide(ENGINES.map((e) => taken[e].shots[position].shown))));
         for (const engine of ENGINES.filter((e) => e !== 'chromium')) {
            const { share, diff } = compare(reference[position].compared, taken[engine].shots[position].compared, reference[position].rects);
            fs.writeFileSync(path.join(outDir, `difference-${engine}-${name}.png`), PNG.sync.write(diff));
            report.push({ engine, position, share });
         }
      }
      fs.writeFileSync(path.join(outDir, `difference-${label}.json`), JSON.stringify(report, null, 1) + '\n');
      for (const { engine, position, share } of report) {
         assert.ok(share <= MAX_DIFFERING,
            `${engine} at ${label} (${position}): ${(100 * share).toFixed(2)} % of pixels differ from Chromium's ` +
            `(at most ${100 * MAX_DIFFERING} %); see the difference pictures in ${outDir}`);
      }
   });
}

test('the comparison sees a fault: icons drawn as words where the icon font is missing', async () => {
   const chromium = engines.find((e) => e.name === 'chromium');
   const size = SIZES[1];
   const good = (await shoot(chromium, size)).shots.top;
   const bad = (await shoot(chromium, size, '.material-symbols-rounded { font-family: sans-serif !important; }')).shots.top;
   const { share, diff } = compare(good.compared, bad.compared, good.rects);
   fs.writeFileSync(path.join(outDir, 'difference-missing-icon-font.png'), PNG.sync.write(diff));
   fs.writeFileSync(path.join(outDir, 'difference-missing-icon-font.json'), JSON.stringify({ share }) + '\n');
   assert.ok(share > MAX_DIFFERING, `${(100 * share).toFixed(2)} % of pixels differ`);
});
