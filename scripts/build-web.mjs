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

// Where the string that opens at css[i] (a quote) ends: the index of its closing quote.
function stringEnd(css, i) {
   for (let j = i + 1; j < css.length; j++) {
      if (css[j] === '\\') {
         j++;
      } else if (css[j] === css[i]) {
         return j;
      }
   }
   return css.length;
}

// The stylesheet's blocks, read from minified CSS (no comments, no white space outside values):
// [{ prelude, body }] where body is the text of a declaration block or, for a block of
// rules (@media, @container, @supports, @keyframes), the list of its blocks.
function readBlocks(css) {
   const blocks = [];
   let start = 0;
   let depth = 0;
   let open = -1;
   for (let i = 0; i < css.length; i++) {
      const ch = css[i];
      if (ch === '"' || ch === "'") {
         i = stringEnd(css, i);
      } else if (ch === '{') {
         if (depth++ === 0) {
            open = i;
         }
      } else if (ch === '}') {
         if (--depth === 0) {
            const prelude = css.slice(start, open);
            const body = css.slice(open + 1, i);
            blocks.push({ prelude, body: /[{}]/.test(body.replace(/"(\\.|[^"\\])*"|'(\\.|[^'\\])*'/g, '')) ? readBlocks(body) : body });
            start = i + 1;
         }
      } else if (ch === ';' && depth === 0) {
         throw new Error(`lumifrost-player.css: "${css.slice(start, i)}": a statement at-rule; only blocks are expected`);
      }
   }
   if (depth !== 0 || css.slice(start).trim() !== '') {
      throw new Error('lumifrost-player.css: unbalanced braces in the minified stylesheet');
   }
   return blocks;
}

// A declaration block's declarations, split at the semicolons outside strings and brackets.
function readDeclarations(body) {
   const declarations = [];
   let start = 0;
   let depth = 0;
   for (let i = 0; i <= body.length; i++) {
      const ch = body[i];
      if (ch === '"' || ch === "'") {
         i = stringEnd(body, i);
      } else if (ch === '(' || ch === '[') {
         depth++;
      } else if (ch === ')' || ch === ']') {
         depth--;
      } else if ((ch === ';' && depth === 0) || i === body.length) {
         if (i > start) {
            declarations.push(body.slice(start, i));
         }
         start = i + 1;
      }
   }
   return declarations;
}

// What a property may share with another of the same block, coarsely: its name without a
// vendor prefix (prefixed and plain names are one property), the first word of that (margin
// and margin-left meet in "margin", which also makes border and border-radius meet: harmless)
// and the groups whose shorthand and longhands start with different words.
const SHARED_LONGHANDS = [
   [/^(inset|top|right|bottom|left)$/, 'inset'],
   [/^(place|align|justify)-/, 'place'],
   [/(^|-)gap$/, 'gap'],
   [/^(font|line-height)/, 'font'],
   [/^(white-space|text-wrap)/, 'white-space'],
   [/^(word-wrap|overflow-wrap)$/, 'overflow-wrap'],
   [/^columns?(-|$)/, 'column'],
   [/^(vertical-align|alignment-baseline|baseline-)/, 'baseline'],
   [/^(page-break-|break-)/, 'break'],
];

function sharedNames(property) {
   if (property.startsWith('--')) {
      return [property];
   }
   const name = property.replace(/^-(webkit|moz|ms|o)-/, '');
   if (name === 'all') {
      return ['*'];
   }
   const names = new Set([name, name.split('-')[0]]);
   for (const [pattern, group] of SHARED_LONGHANDS) {
      if (pattern.test(name)) {
         names.add(group);
      }
   }
   return [...names];
}

function mayOverride(a, b) {
   return a.includes('*') || b.includes('*') || a.some((name) => b.includes(name));
}

// Minified CSS with each block's declarations put in one order (see sortDeclarations).
export function orderDeclarations(css) {
   return sortDeclarations(readBlocks(css));
}

// gzip finds more and longer repeats when every block names its properties in one order:
// each block's declarations are sorted by property name, except that a declaration never
// passes another that may set the same longhand (a shorthand and its longhands, a prefixed
// and a plain name), so the cascade within a block is what the minifier wrote.
function sortDeclarations(blocks) {
   return blocks.map(({ prelude, body }) => {
      if (typeof body !== 'string') {
         return `${prelude}{${sortDeclarations(body)}}`;
      }
      const declarations = readDeclarations(body).map((text) => {
         const property = text.slice(0, text.indexOf(':')).trim().toLowerCase();
         return { text, property, names: sharedNames(property) };
      });
      const sorted = [];
      while (declarations.length > 0) {
         let pick = -1;
         for (let i = 0; i < declarations.length; i++) {
            const free = declarations.slice(0, i).every((before) => !mayOverride(before.names, declarations[i].names));
            if (free && (pick < 0 || declarations[i].property < declarations[pick].property)) {
               pick = i;
            }
         }
         sorted.push(declarations.splice(pick, 1)[0].text);
      }
      return `${prelude}{${sorted.join(';')}}`;
   }).join('');
}

// { sorted: false } leaves the declarations as csso wrote them, for the test that shows the
// order changes no computed style.
export function buildStylesheet(source, { sorted = true } = {}) {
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
   // declarations, and each block's declarations are then put in one order.
   const merged = restructure(result.code.toString(), { restructure: true }).css;
   return finish('lumifrost-player.css', keepCustomProperties(source, sorted ? orderDeclarations(merged) : merged));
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
