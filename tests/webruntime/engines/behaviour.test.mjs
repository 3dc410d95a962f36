// The shared behaviour table in one engine, named by LUMIFROST_ENGINE (chromium, firefox,
// webkit): one browser for the file, a fresh page per row.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { launchEngine } from './lib/engines.mjs';
import { publishSites, openSite, problems } from './lib/world.mjs';
import { BEHAVIOURS, SITES, snapshot } from './behaviours.mjs';

const ENGINE = process.env.LUMIFROST_ENGINE || 'chromium';

let world;
let engine;
before(async () => {
   world = await publishSites(`engines-behaviour-${ENGINE}`, SITES);
   engine = await launchEngine(ENGINE, path.join(world.dir, 'engine'));
});
after(async () => {
   await engine?.close();
   await world?.server.close();
});

for (const behaviour of BEHAVIOURS) {
   test(`${ENGINE}: ${behaviour.name}`, async () => {
      const page = await openSite(engine, world, behaviour.site, behaviour.viewport);
      try {
         await behaviour.run(page, ENGINE);
         assert.deepEqual(await problems(page), [], 'no script errors');
      } catch (error) {
         // What the page looked like and held when the row failed, beside the run's output.
         const name = behaviour.name.replace(/[^a-z0-9]+/gi, '-');
         fs.mkdirSync(path.join(world.dir, 'failures'), { recursive: true });
         fs.writeFileSync(path.join(world.dir, 'failures', `${name}.png`), await page.screenshot().catch(() => Buffer.alloc(0)));
         const state = await snapshot(page).catch((e) => e.message);
         error.message += `\n  state: ${JSON.stringify(state)}\n  screenshot: ${path.join(world.dir, 'failures', name + '.png')}`;
         throw error;
      } finally {
         await page.close();
      }
   });
}
