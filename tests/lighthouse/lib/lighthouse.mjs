// Lighthouse (npm, its Node API) over pages served by the suite's local server, in the same
// headless Chromium the browser suite drives, started here with a DevTools port for Lighthouse.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import lighthouse from 'lighthouse';
import { CHROMIUM_FLAGS } from '../../webruntime/lib/browser.mjs';

export const CATEGORIES = ['performance', 'accessibility', 'best-practices', 'seo'];

// A browser of its own per run, so that no cache or service state of one page reaches the next.
async function startChromium() {
   const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lumifrost-lighthouse-'));
   const args = [...CHROMIUM_FLAGS, '--headless=new', '--remote-debugging-port=0', `--user-data-dir=${profile}`,
      '--disable-extensions', '--no-default-browser-check', 'about:blank'];
   if (process.getuid?.() === 0) {
      args.push('--no-sandbox');
   }
   const child = spawn(process.env.LUMIFROST_CHROMIUM || '/usr/bin/chromium', args, { stdio: ['ignore', 'ignore', 'pipe'] });
   const port = await new Promise((resolve, reject) => {
      let text = '';
      const deadline = setTimeout(() => reject(new Error(`Chromium gave no DevTools port: ${text}`)), 60000);
      child.stderr.on('data', (chunk) => {
         text += chunk;
         const match = /DevTools listening on ws:\/\/[^:]+:(\d+)\//.exec(text);
         if (match) {
            clearTimeout(deadline);
            resolve(Number(match[1]));
         }
      });
      child.on('exit', (code) => reject(new Error(`Chromium ended (${code}): ${text}`)));
   });
   child.stderr.resume();
   return {
      port,
      async close() {
         const gone = new Promise((resolve) => child.once('exit', resolve));
         child.kill('SIGTERM');
         await gone;
         // Its helper processes may still be writing into the profile for a moment.
         try {
            fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
         } catch {
            // A left-over profile in the temporary folder harms nothing.
         }
      },
   };
}

// Lighthouse's default run: the mobile profile with simulated throttling. The waits are
// stretched for a busy machine; they bound the run and are not part of what is scored. The
// full-page screenshot (a picture for the report, not an audit) is left out: on a loaded
// machine Chromium may take longer to paint it than Lighthouse waits.
async function auditOnce(url, categories) {
   const chromium = await startChromium();
   try {
      const result = await lighthouse(
         url,
         { port: chromium.port, output: 'json', logLevel: 'error', onlyCategories: categories },
         {
            extends: 'lighthouse:default',
            settings: { maxWaitForFcp: 90000, maxWaitForLoad: 180000, disableFullPageScreenshot: true },
         },
      );
      return result.lhr;
   } finally {
      await chromium.close();
   }
}

// A run that Lighthouse itself could not finish (its runtime error, such as a DevTools
// answer that came too late) is repeated, in a fresh browser, up to three times in all.
export async function audit(url, { categories = CATEGORIES } = {}) {
   let lhr;
   for (let attempt = 1; attempt <= 3; attempt++) {
      lhr = await auditOnce(url, categories);
      if (!lhr.runtimeError) {
         return lhr;
      }
      console.log(`Lighthouse run ${attempt} of ${url} did not finish: ${lhr.runtimeError.code}`);
   }
   throw new Error(`Lighthouse: ${lhr.runtimeError.code}: ${lhr.runtimeError.message}`);
}

// The scores (0-100) and the figures the suite and the benchmark look at.
export function summary(lhr) {
   const scores = {};
   for (const [id, category] of Object.entries(lhr.categories)) {
      scores[id] = category.score === null ? null : Math.round(category.score * 100);
   }
   const numeric = (id) => lhr.audits[id]?.numericValue ?? null;
   return {
      scores,
      cls: numeric('cumulative-layout-shift'),
      tbt: numeric('total-blocking-time'),
      lcp: numeric('largest-contentful-paint'),
      fcp: numeric('first-contentful-paint'),
   };
}

// The audits that cost a category points, for a failure message.
export function failures(lhr, categories = CATEGORIES) {
   const out = [];
   for (const id of categories) {
      const category = lhr.categories[id];
      if (!category) {
         continue;
      }
      for (const ref of category.auditRefs) {
         const a = lhr.audits[ref.id];
         if (ref.weight > 0 && a.score !== null && a.score < 1) {
            const items = (a.details?.items || []).slice(0, 3).map((item) => JSON.stringify(item).slice(0, 300));
            out.push(`${id}/${ref.id} ${a.score}: ${a.title}${items.length ? '\n     ' + items.join('\n     ') : ''}`);
         }
      }
   }
   return out;
}
