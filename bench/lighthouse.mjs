// Lighthouse (mobile, simulated throttling) over the published player beside two other web
// players with the same 500 tracks, in one run, so the figures compare on a noisy machine:
//  - APlayer 1.10 and Amplitude 5.3 as the peer bench has them (www/aplayer.html, amplitude.html),
//  - our page with the same 500 tracks from a real `lumifrost publish` (as make-lumifrost-page.sh
//    makes it, without the bench's timing hooks), and the demo site of `lumifrost demo`.
// The pages are served over http from here, text gzip-compressed as web servers send it
// (GZIP=0 sends everything as it is, like the test suite's server).
// Prints per page the median of each category score, CLS, total blocking time and largest
// contentful paint, and for ours TBT and LCP as ratios to APlayer's (median of the per-run
// ratios) and the performance score beside the peers' median.
//
// Usage (needs the build's lumifrost, like the tests):
//   cp -r /work/shared/peerbench /tmp/peerbench && (cd /tmp/peerbench && npm install && node bench.mjs fixtures)
//   node bench/lighthouse.mjs [/tmp/peerbench] [runs]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { LUMIFROST } from '../tests/webruntime/lib/paths.mjs';
import { startServer } from '../tests/webruntime/lib/server.mjs';
import { audit, summary } from '../tests/lighthouse/lib/lighthouse.mjs';

const PEERBENCH = path.resolve(process.argv[2] || '/tmp/peerbench');
const RUNS = Number(process.argv[3] || 3);
const WWW = path.join(PEERBENCH, 'www');
const TRACKS = 500;

for (const need of ['www/aplayer.html', 'www/amplitude.html', 'www/audio/track500.wav', 'node_modules/aplayer',
   'node_modules/amplitudejs']) {
   if (!fs.existsSync(path.join(PEERBENCH, need))) {
      console.error(`${path.join(PEERBENCH, need)} is missing: copy the peer bench there, then npm install and ` +
         'node bench.mjs fixtures in it (see its README)');
      process.exit(2);
   }
}

function lumifrost(args) {
   return execFileSync(LUMIFROST, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'] }).trim();
}

// Our page: the bench's tracks, media at /audio/trackNNN.wav, fonts from the site itself.
const ours = path.join(WWW, 'lumifrost-lighthouse');
fs.rmSync(ours, { recursive: true, force: true });
fs.mkdirSync(ours, { recursive: true });
const project = path.join(ours, 'bench.lfp');
const entries = Array.from({ length: TRACKS }, (_, i) =>
   `${WWW}/audio/track${String(i + 1).padStart(3, '0')}.wav|Track ${i + 1}|Artist ${i + 1}|`);
lumifrost(['new', project, '--force']);
lumifrost(['set', project, `tracks=${entries.join('\n')}`]);
const fonts = lumifrost(['publish', '--help']).includes('--local-fonts') ? ['--local-fonts'] : [];
lumifrost(['publish', project, path.join(ours, 'site'), '--id', 'lumi1', ...fonts, '--shared', '/',
   '--folder-rule', 'wav|audio']);
const demo = path.join(WWW, 'lumifrost-demo');
fs.rmSync(demo, { recursive: true, force: true });
lumifrost(['demo', demo]);
// The peers' pages load their libraries from /node_modules/.
const modules = path.join(WWW, 'node_modules');
if (!fs.existsSync(modules)) {
   fs.symlinkSync(path.join(PEERBENCH, 'node_modules'), modules);
}

const PAGES = {
   aplayer: '/aplayer.html',
   amplitude: '/amplitude.html',
   lumifrost: '/lumifrost-lighthouse/site/index.html',
   demo: '/lumifrost-demo/index.html',
};
const PEERS = ['aplayer', 'amplitude'];

// The suite's server, with the text files compressed in front of it when GZIP is not 0.
async function startBenchServer(root) {
   const plain = await startServer(root);
   if (process.env.GZIP === '0') {
      return plain;
   }
   const TEXT = { '.html': 'text/html; charset=utf-8', '.css': 'text/css', '.js': 'text/javascript' };
   const server = http.createServer((req, res) => {
      const url = new URL(req.url, 'http://127.0.0.1');
      const file = path.join(root, decodeURIComponent(url.pathname));
      const type = TEXT[path.extname(file)];
      if (type && file.startsWith(root) && /\bgzip\b/.test(req.headers['accept-encoding'] || '') && fs.existsSync(file) &&
         fs.statSync(file).isFile()) {
         const body = zlib.gzipSync(fs.readFileSync(file), { level: 6 });
         res.writeHead(200, { 'Content-Type': type, 'Content-Encoding': 'gzip', 'Content-Length': body.length, 'Cache-Control': 'no-store' });
         res.end(req.method === 'HEAD' ? undefined : body);
         return;
      }
      const forward = http.request(plain.origin + req.url, { method: req.method, headers: req.headers }, (answer) => {
         res.writeHead(answer.statusCode, answer.headers);
         answer.pipe(res);
      });
      forward.on('error', () => res.destroy());
      req.pipe(forward);
   });
   server.keepAliveTimeout = 1000;
   await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
   return {
      origin: `http://127.0.0.1:${server.address().port}`,
      async close() {
         server.closeAllConnections();
         await new Promise((resolve) => server.close(resolve));
         await plain.close();
      },
   };
}

const server = await startBenchServer(WWW);
const results = [];
for (let run = 1; run <= RUNS; run++) {
   for (const [name, address] of Object.entries(PAGES)) {
      const s = summary(await audit(server.origin + address));
      results.push({ run, name, ...s });
      console.log(`run ${run} ${name.padEnd(10)} ${JSON.stringify(s.scores)} CLS ${s.cls.toFixed(4)} ` +
         `TBT ${Math.round(s.tbt)} ms LCP ${Math.round(s.lcp)} ms`);
   }
}
await server.close();

const median = (values) => {
   const sorted = values.filter((v) => v !== null && Number.isFinite(v)).sort((a, b) => a - b);
   const n = sorted.length;
   return n === 0 ? NaN : n % 2 ? sorted[(n - 1) / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
};
const of = (name, key) => results.filter((r) => r.name === name).map(key);
const lighthouseVersion = JSON.parse(fs.readFileSync(path.join(path.dirname(new URL(import.meta.url).pathname), '..',
   'node_modules', 'lighthouse', 'package.json'))).version;

console.log(`\nLighthouse ${lighthouseVersion}, mobile, simulated throttling; text ${process.env.GZIP === '0' ? 'uncompressed' : 'gzip-compressed'}; median of ${RUNS} runs`);
console.log('page        perf  a11y  b.p.   seo     CLS   TBT ms   LCP ms');
for (const name of Object.keys(PAGES)) {
   const score = (id) => String(median(of(name, (r) => r.scores[id]))).padStart(5);
   console.log(`${name.padEnd(10)} ${score('performance')} ${score('accessibility')} ${score('best-practices')} ` +
      `${score('seo')} ${median(of(name, (r) => r.cls)).toFixed(4).padStart(7)} ` +
      `${String(Math.round(median(of(name, (r) => r.tbt)))).padStart(8)} ${String(Math.round(median(of(name, (r) => r.lcp)))).padStart(8)}`);
}

// Per run: ours over APlayer's, then the median of those ratios.
const ratio = (name, key) => {
   const values = [];
   for (let run = 1; run <= RUNS; run++) {
      const mine = results.find((r) => r.run === run && r.name === name)[key];
      const theirs = results.find((r) => r.run === run && r.name === 'aplayer')[key];
      values.push(theirs > 0 ? mine / theirs : NaN);
   }
   const m = median(values);
   return Number.isNaN(m) ? 'n/a (APlayer 0 ms)' : m.toFixed(2);
};
const peerMedian = median(Array.from({ length: RUNS }, (_, i) =>
   median(PEERS.map((peer) => results.find((r) => r.run === i + 1 && r.name === peer).scores.performance))));
console.log(`\npeers' median performance ${peerMedian}`);
for (const name of ['lumifrost', 'demo']) {
   const perf = median(of(name, (r) => r.scores.performance));
   console.log(`${name}: performance ${perf} (${perf >= peerMedian ? 'at or above' : 'below'} the peers' median), ` +
      `TBT / APlayer ${ratio(name, 'tbt')}, LCP / APlayer ${ratio(name, 'lcp')}`);
}
