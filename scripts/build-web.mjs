// Builds the published player files from their readable sources in webruntime/src/:
//   webruntime/lumifrost-player.min.js            <- src/lumifrost-player.js           (terser)
//   webruntime/lumifrost-player-durations.min.js  <- src/lumifrost-player-durations.js (terser)
//   webruntime/lumifrost-player-waveform.min.js   <- src/lumifrost-player-waveform.js  (terser)
//   webruntime/lumifrost-player-session.min.js    <- src/lumifrost-player-session.js   (terser)
//   webruntime/lumifrost-player-states.min.js      <- src/lumifrost-player-states.js     (terser)
//   webruntime/lumifrost-player-link.min.js        <- src/lumifrost-player-link.js       (terser)
//   webruntime/lumifrost-player.css               <- src/lumifrost-player.css  (lightningcss, csso)
// The built files are committed, so the C++ build needs no Node; the output depends only on
// the sources and the pinned tool versions.
//
//   node scripts/build-web.mjs              writes them into webruntime/
//   node scripts/build-web.mjs --out DIR    writes them into DIR
//   node scripts/build-web.mjs --check      builds into a temporary folder and fails when the
//                                           committed files differ from it
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import { minify } from 'terser';
import { transform } from 'lightningcss';
import { minify as restructure } from 'csso';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const webruntime = path.join(root, 'webruntime');
const sources = path.join(webruntime, 'src');

export const OUTPUTS = ['lumifrost-player.min.js', 'lumifrost-player-durations.min.js', 'lumifrost-player-waveform.min.js',
   'lumifrost-player-session.min.js', 'lumifrost-player-states.min.js', 'lumifrost-player-link.min.js', 'lumifrost-player.css'];

// Every published byte is printable ASCII ending in one line feed, like the sources.
function finish(name, text) {
   const out = text.replace(/\n+$/, '') + '\n';
   const bad = /[^\x20-\x7e\n]/.exec(out);
   if (bad) {
      throw new Error(`${name}: non-ASCII character U+${bad[0].charCodeAt(0).toString(16)} in the output`);
   }
   return out;
}

// Property names are kept: pages, tests and the worker's messages use them. The exception
// is the player's per-instance state, which lives in a WeakMap no page sees: its fields
// named here (none of them a name of the DOM or of the page's API) become short names, and
// its function declarations are hoisted (shorter there, longer in the durations file).
// Function expressions that use no `this` become arrows, the scripts construct none of them.
const PRIVATE_FIELDS = {
   'lumifrost-player.min.js': /^(announcePending|valueTextTime|valuePercent|valueTime|shownPercent|showVolume|savedSlot|onSecond|clock|second|textHeld|ticker|painted|resumed|reveal|pending|held|facts|moves|moving|seek|live|level|started|animations|skip|tabStop)$/,
};

async function buildScript(name, source) {
   const result = await minify(source, {
      ecma: 2020,
      toplevel: true,
      compress: { ecma: 2020, passes: 5, unsafe_arrows: true, unsafe_methods: true, hoist_funs: !!PRIVATE_FIELDS[name] },
      mangle: PRIVATE_FIELDS[name] ? { properties: { regex: PRIVATE_FIELDS[name] } } : true,
      format: { ascii_only: true, comments: false },
   });
   return finish(name, result.code);
}

// A custom property's value is text that scripts and the page's own rules read back as
// written, so the minifier's shorter colours ("#f05" for "#ff0055") are put back: each custom
// property keeps its source text, and a name given two different texts must come out as is.
function keepCustomProperties(source, built) {
   const texts = new Map();
   for (const [, name, value] of source.matchAll(/(--[\w-]+)\s*:\s*([^;}]*?)\s*[;}]/g)) {
      texts.set(name, (texts.get(name) || new Set()).add(value));
   }
   return built.replace(/(--[\w-]+):([^;}]*)/g, (whole, name, value) => {
      const known = texts.get(name);
      if (!known) {
         throw new Error(`lumifrost-player.css: ${name} is not in the source`);
      }
      if (known.size === 1) {
         return `${name}:${[...known][0]}`;
      }
      if (!known.has(value)) {
         throw new Error(`lumifrost-player.css: ${name}:${value} differs from every source text of ${name}`);
      }
      return whole;
   });
}

// The oldest engines the stylesheet is written for. Without them lightningcss writes media
// ranges ("width<=900px") and drops -webkit-backdrop-filter, which Safari before 18 needs.
const version = (major, minor = 0) => (major << 16) | (minor << 8);
const TARGETS = { chrome: version(100), firefox: version(102), safari: version(15, 4), ios_saf: version(15, 4) };

function buildStylesheet(source) {
   const result = transform({
      filename: 'lumifrost-player.css',
      code: Buffer.from(source),
      minify: true,
      targets: TARGETS,
   });
   for (const warning of result.warnings) {
      throw new Error(`lumifrost-player.css: ${warning.message}`);
   }
   // lightningcss writes the shortest values, csso then merges rules that share selectors or
   // declarations.
   const merged = restructure(result.code.toString(), { restructure: true }).css;
   return finish('lumifrost-player.css', keepCustomProperties(source, merged));
}

export async function build() {
   const read = (name) => fs.readFileSync(path.join(sources, name), 'utf8');
   return {
      'lumifrost-player.min.js': await buildScript('lumifrost-player.min.js', read('lumifrost-player.js')),
      'lumifrost-player-durations.min.js':
         await buildScript('lumifrost-player-durations.min.js', read('lumifrost-player-durations.js')),
      'lumifrost-player-waveform.min.js':
         await buildScript('lumifrost-player-waveform.min.js', read('lumifrost-player-waveform.js')),
      'lumifrost-player-session.min.js': await buildScript('lumifrost-player-session.min.js', read('lumifrost-player-session.js')),
      'lumifrost-player-states.min.js': await buildScript('lumifrost-player-states.min.js', read('lumifrost-player-states.js')),
      'lumifrost-player-link.min.js': await buildScript('lumifrost-player-link.min.js', read('lumifrost-player-link.js')),
      'lumifrost-player.css': buildStylesheet(read('lumifrost-player.css')),
   };
}

function write(dir, files) {
   fs.mkdirSync(dir, { recursive: true });
   for (const name of OUTPUTS) {
      fs.writeFileSync(path.join(dir, name), files[name]);
   }
}

async function main(args) {
   const files = await build();
   if (args[0] === '--check') {
      // Written and read back, so that the comparison is of files, as the module embeds them.
      const temp = fs.mkdtempSync(path.join(os.tmpdir(), 'lumifrost-web-'));
      try {
         write(temp, files);
         const stale = OUTPUTS.filter((name) => {
            const committed = path.join(webruntime, name);
            return !fs.existsSync(committed) || !fs.readFileSync(committed).equals(fs.readFileSync(path.join(temp, name)));
         });
         if (stale.length > 0) {
            console.error(`webruntime/${stale.join(', webruntime/')}: not what webruntime/src/ builds: ` +
               'run bash scripts/build-web.sh and commit the sources and the built files together');
            return 1;
         }
         console.log('webruntime/ holds the files webruntime/src/ builds');
         return 0;
      } finally {
         fs.rmSync(temp, { recursive: true, force: true });
      }
   }
   const out = args[0] === '--out' ? path.resolve(args[1]) : webruntime;
   write(out, files);
   // gzip -9 as a server would send them; the page loads the script and the stylesheet.
   for (const name of OUTPUTS) {
      const gzip = zlib.gzipSync(files[name], { level: 9 }).length;
      console.log(`${path.relative(root, path.join(out, name)) || name}  ${files[name].length} bytes, gzip -9 ${gzip}`);
   }
   return 0;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
   process.exitCode = await main(process.argv.slice(2));
}
