// Published sites made by the module itself, through the `lumifrost` host: a project per
// player (`new`, `set`), then `publish`, which writes the page, the two web files and the
// media. Several players on one page are published into the same folder one after the
// other and their page parts joined, as a host does for a page with several objects.
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { LUMIFROST } from './paths.mjs';

// The sixteen visibility switches, in index order.
export const FLAGS = ['ambient', 'playlist', 'header', 'brand', 'artwork', 'title', 'artist', 'progress', 'current',
   'duration', 'shuffle', 'previous', 'playPause', 'next', 'repeat', 'volume'];

function lumifrost(args) {
   try {
      return execFileSync(LUMIFROST, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
   } catch (error) {
      throw new Error(`lumifrost ${args.join(' ')} failed: ${error.stderr || error.message}`);
   }
}

function parts(page) {
   const script = /<script type="text\/javascript">\r\ndocument\.addEventListener[\s\S]*?<\/script>\r\n/.exec(page);
   const style = /<style>\r\n([\s\S]*?)<\/style>\r\n/.exec(page);
   const body = /<body>\r\n([\s\S]*?)<\/body>/.exec(page);
   if (!script || !style || !body) {
      throw new Error('unexpected page layout from lumifrost publish');
   }
   return { script: script[0], style: style[1].replace(/^body \{[^\n]*\n/, ''), body: body[1] };
}

// players: [{ id, tracks: ["file|title|artist|cover", ...], off: [flag names], settings: ["name=value"] }]
// Local media go to media/ below dir. Returns the page's file name within dir.
export async function publishSite(dir, players, { page = 'index.html' } = {}) {
   fs.mkdirSync(dir, { recursive: true });
   const projects = `${dir}.projects`;
   fs.mkdirSync(projects, { recursive: true });
   let joined = null;
   for (const player of players) {
      const project = path.join(projects, `${player.id}.lfp`);
      lumifrost(['new', project, '--force']);
      const settings = [`tracks=${player.tracks.join('\n')}`, ...(player.settings || [])];
      for (const flag of player.off || []) {
         const index = FLAGS.indexOf(flag);
         if (index < 0) {
            throw new Error(`unknown flag ${flag}`);
         }
         settings.push(`visible.${index}=0`);
      }
      lumifrost(['set', project, ...settings]);
      const written = lumifrost(['publish', project, dir, '--id', player.id, '--root', dir + '/',
         '--folder-rule', 'wav|media', '--folder-rule', 'png|media']).trim();
      const html = fs.readFileSync(written, 'utf8');
      if (joined === null) {
         joined = html;
      } else {
         const more = parts(html);
         joined = joined
            .replace('</head>', `${more.script}<style>\r\n${more.style}</style>\r\n</head>`)
            .replace('</body>', `${more.body}</body>`);
      }
   }
   fs.writeFileSync(path.join(dir, page), joined);
   return page;
}

// Removes the per-object rules (the page's style elements) from a loaded page, leaving the
// base stylesheet alone.
export async function dropObjectRules(page) {
   await page.evaluate(() => document.querySelectorAll('style').forEach((style) => style.remove()));
}
