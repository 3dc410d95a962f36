// The two pages Lighthouse looks at, made by the real `lumifrost`: the demo site, and a
// published player with 500 tracks ("Track i" / "Artist i", short WAV files made here) whose
// media addresses are /audio/trackNNN.wav, as a designer's music page would have them.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { LUMIFROST } from '../../webruntime/lib/paths.mjs';
import { wavBytes } from '../../webruntime/lib/fixtures.mjs';

export const BIG_TRACKS = 500;

function lumifrost(args) {
   try {
      return execFileSync(LUMIFROST, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
   } catch (error) {
      throw new Error(`lumifrost ${args.join(' ')} failed: ${error.stderr || error.message}`);
   }
}

// Fonts from the site itself wherever this host still needs asking for that.
function localFontsFlag() {
   const help = execFileSync(LUMIFROST, ['publish', '--help'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
   return help.includes('--local-fonts') ? ['--local-fonts'] : [];
}

// Writes root/demo/ (lumifrost demo) and returns its page's address below the server root.
export function makeDemoSite(root) {
   const page = lumifrost(['demo', path.join(root, 'demo')]).trim();
   return '/' + path.relative(root, page);
}

// Writes root/audio/trackNNN.wav and root/big/index.html; returns the page's address.
export function makeBigPage(root, { tracks = BIG_TRACKS } = {}) {
   const audio = path.join(root, 'audio');
   fs.mkdirSync(audio, { recursive: true });
   const entries = [];
   for (let i = 1; i <= tracks; i++) {
      const file = path.join(audio, `track${String(i).padStart(3, '0')}.wav`);
      // A long first track, as a page's opening song would be; the rest short, to keep the fixture small.
      fs.writeFileSync(file, wavBytes(i === 1 ? 30 : 1 + ((i - 2) % 5), 4000));
      entries.push(`${file}|Track ${i}|Artist ${i}|`);
   }
   const projects = path.join(root, 'projects');
   fs.mkdirSync(projects, { recursive: true });
   const project = path.join(projects, 'big.lfp');
   lumifrost(['new', project, '--force']);
   lumifrost(['set', project, `tracks=${entries.join('\n')}`]);
   // --shared / with wav|audio: the media addresses become /audio/trackNNN.wav, the files the
   // page's server already has (publish copies them over themselves under root/big/audio).
   const page = lumifrost(['publish', project, path.join(root, 'big'), '--id', 'lumi1', ...localFontsFlag(),
      '--shared', '/', '--folder-rule', 'wav|audio']).trim();
   return '/' + path.relative(root, page);
}
