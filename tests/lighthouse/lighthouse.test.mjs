// Lighthouse's mobile audit of two published pages, served over http from here: the demo site
// and a player with 500 tracks. Accessibility, best practices and SEO are judged by rules, not
// by the machine's speed, and must be full marks; so must the layout stay put (CLS). The
// performance score depends on the machine: bench/lighthouse.mjs sets it beside other players.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { scratchDir } from '../webruntime/lib/paths.mjs';
import { startServer } from '../webruntime/lib/server.mjs';
import { audit, summary, failures } from './lib/lighthouse.mjs';
import { makeDemoSite, makeBigPage } from './lib/pages.mjs';

let dir;
let server;
const pages = {};

before(() => {
   dir = scratchDir('lighthouse');
   const root = path.join(dir, 'site');
   pages.demo = makeDemoSite(root);
   pages.big = makeBigPage(root);
   return startServer(root).then((started) => {
      server = started;
   });
});

after(async () => {
   await server?.close();
});

for (const [name, label] of [['demo', 'the demo site'], ['big', 'a page with 500 tracks']]) {
   test(`${label} scores full marks in accessibility, best practices and SEO, and does not shift`, async () => {
      const lhr = await audit(server.origin + pages[name]);
      fs.writeFileSync(path.join(dir, `${name}.report.json`), JSON.stringify(lhr));
      const s = summary(lhr);
      console.log(`${name}: ${JSON.stringify(s.scores)} CLS ${s.cls} TBT ${Math.round(s.tbt)} ms LCP ${Math.round(s.lcp)} ms ` +
         `(Lighthouse ${lhr.lighthouseVersion}, ${lhr.environment.hostUserAgent})`);
      const lost = failures(lhr, ['accessibility', 'best-practices', 'seo']).join('\n   ');
      for (const category of ['accessibility', 'best-practices', 'seo']) {
         assert.equal(s.scores[category], 100, `${category} of ${name}:\n   ${lost}`);
      }
      assert.ok(s.cls < 0.01, `cumulative layout shift ${s.cls} of ${name}`);
      // Text of 12 px and more on the phone Lighthouse emulates.
      const legible = lhr.audits['font-size'];
      assert.equal(legible?.score, 1, `legible text of ${name}: ${legible?.displayValue} ${JSON.stringify(legible?.details?.items)}`);
   });
}
