// Published sites for the engine suites and the local server that hands them out. The pages
// are made by `lumifrost publish --local-fonts`, so no engine asks another site for
// anything and all three draw the same font files. The server puts one test script in
// front of each page's head, since WebDriver classic, which WebKitWebDriver speaks, has no
// way to run a script before the page's own: it records the players the page makes, notes
// uncaught errors and starts every visit with empty storage.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { LUMIFROST, scratchDir } from '../../lib/paths.mjs';
import { writeFixtures } from '../../lib/fixtures.mjs';
import { answerFileHead } from '../../lib/server.mjs';

const TYPES = {
   '.html': 'text/html; charset=utf-8',
   '.css': 'text/css',
   '.js': 'text/javascript',
   '.wav': 'audio/wav',
   '.png': 'image/png',
   '.webp': 'image/webp',
   '.jpg': 'image/jpeg',
   '.svg': 'image/svg+xml',
   '.woff2': 'font/woff2',
   '.woff': 'font/woff',
   '.ttf': 'font/ttf',
};

const HOOK_PATH = '/__lumifrost-test-hook.js';

// Runs before anything of the page; see the head of this file.
const HOOK = `(function () {
  try { window.localStorage.clear(); window.sessionStorage.clear(); } catch (e) {}
  var problems = [];
  Object.defineProperty(window, '__problems', { value: problems });
  window.addEventListener('error', function (event) { problems.push(String(event.message)); });
  window.addEventListener('unhandledrejection', function (event) {
    var r = event.reason;
    problems.push('unhandled rejection: ' + (r && r.name ? r.name + ': ' + r.message : String(r)));
  });
  var instances = [];
  var wrapped;
  Object.defineProperty(window, '__lumifrostPlayers', { value: instances });
  Object.defineProperty(window, 'LumifrostPlayer', {
    configurable: true,
    get: function () { return wrapped; },
    set: function (constructor) {
      wrapped = new Proxy(constructor, {
        construct: function (target, args, newTarget) {
          var instance = Reflect.construct(target, args, newTarget);
          instances.push(instance);
          return instance;
        }
      });
    }
  });
})();
`;

function lumifrost(args) {
   try {
      return execFileSync(LUMIFROST, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
   } catch (error) {
      throw new Error(`lumifrost ${args.join(' ')} failed: ${error.stderr || error.message}`);
   }
}

function startServer(rootDir) {
   const server = http.createServer((req, res) => {
      const url = new URL(req.url, 'http://127.0.0.1');
      const urlPath = decodeURIComponent(url.pathname);
      if (urlPath === HOOK_PATH) {
         res.writeHead(200, { 'Content-Type': 'text/javascript', 'Cache-Control': 'no-store' });
         res.end(HOOK);
         return;
      }
      const file = path.join(rootDir, urlPath);
      if (!file.startsWith(rootDir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
         res.writeHead(404, { 'Content-Type': 'text/plain' });
         res.end('not found');
         return;
      }
      const type = TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream';
      const headers = { 'Content-Type': type, 'Cache-Control': 'no-store' };
      if (type.startsWith('text/html')) {
         const page = fs.readFileSync(file, 'utf8').replace(/<head>/i, (head) => `${head}<script src="${HOOK_PATH}"></script>`);
         res.writeHead(200, headers);
         res.end(page);
         return;
      }
      // Byte ranges, so that audio elements can seek.
      const size = fs.statSync(file).size;
      headers['Accept-Ranges'] = 'bytes';
      const body = answerFileHead(req, res, size, headers, req.headers.range);
      if (body) {
         fs.createReadStream(file, body).pipe(res);
      }
   });
   server.keepAliveTimeout = 1000;
   return new Promise((resolve) =>
      server.listen(0, '127.0.0.1', () =>
         resolve({
            origin: `http://127.0.0.1:${server.address().port}`,
            async close() {
               server.closeAllConnections();
               await new Promise((done) => server.close(done));
            },
         }),
      ),
   );
}

// A track line of the property sheet: fixture file name (or any text for a missing file),
// title, artist and cover fixture.
export function track(file, title = '', artist = '', cover = '') {
   return { file, title, artist, cover };
}

// sites: { name: { tracks: [track(...)], settings: ['NAME=VALUE', ...], facts: false } }, one
// player each. `facts: false` drops the track facts from the page, as another host's page
// comes: the player then probes every track itself. Returns the run's folder, the server and
// a page address per site.
export async function publishSites(name, sites) {
   const dir = scratchDir(name);
   const fixtures = writeFixtures(path.join(dir, 'fixtures'));
   const siteRoot = path.join(dir, 'site');
   const pages = {};
   for (const [siteName, site] of Object.entries(sites)) {
      const project = path.join(dir, 'projects', `${siteName}.lfp`);
      fs.mkdirSync(path.dirname(project), { recursive: true });
      lumifrost(['new', project, '--force']);
      const lines = site.tracks.map((t) => [fixtures[t.file] || t.file, t.title, t.artist, fixtures[t.cover] || t.cover].join('|'));
      lumifrost(['set', project, `tracks=${lines.join('\n')}`, ...(site.settings || [])]);
      const written = lumifrost(['publish', project, path.join(siteRoot, siteName), '--local-fonts',
         '--folder-rule', 'wav|media', '--folder-rule', 'png|media']).trim();
      if (site.facts === false) {
         const html = fs.readFileSync(written, 'utf8');
         const stripped = html.replace(/<script type="application\/json" id="[A-Za-z0-9_]+-facts"[^>]*>[^<]*<\/script>\r\n/g, '');
         if (stripped === html) {
            throw new Error(`no facts in ${written} to leave out`);
         }
         fs.writeFileSync(written, stripped);
      }
      pages[siteName] = `/${siteName}/${path.basename(written)}`;
   }
   const server = await startServer(siteRoot);
   return { dir, server, pages };
}

// Opens a published page in an engine and waits until its player exists and its fonts are in.
export async function openSite(engine, world, siteName, { width = 1280, height = 800 } = {}) {
   const page = await engine.newPage({ width, height });
   try {
      await page.goto(world.server.origin + world.pages[siteName]);
      await page.waitForFunction(() => document.readyState !== 'loading' && window.__lumifrostPlayers.length > 0);
      await page.evaluate(() => document.fonts.ready.then(() => true));
   } catch (error) {
      await page.close();
      throw error;
   }
   return page;
}

// Uncaught errors and unhandled rejections the page has seen so far.
export function problems(page) {
   return page.evaluate(() => window.__problems.slice());
}
