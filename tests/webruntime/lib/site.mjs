// Temporary: a hand-written published page until `lumifrost publish` is available.
import fs from 'node:fs';
import path from 'node:path';
import { WEBRUNTIME_DIR } from './paths.mjs';

const FLAGS = ['ambient', 'playlist', 'header', 'brand', 'artwork', 'title', 'artist', 'progress', 'current',
   'duration', 'shuffle', 'previous', 'playPause', 'next', 'repeat', 'volume'];

function markup(tracks, off) {
   const on = (name) => !off.includes(name);
   const lines = ['<div id="$ID$" class="lumifrost-player">'];
   if (on('ambient')) lines.push('   <div class="glass-ambient"><div class="glass-glow glass-blob-1"></div><div class="glass-glow glass-blob-2"></div><div class="glass-glow glass-blob-3"></div></div>');
   const trackLines = tracks.map((entry) => {
      const [url = '', title = '', artist = '', cover = ''] = entry.split('|');
      return `         <button type="button" class="glass-track" data-artist="${artist}" data-title="${title}" data-cover="${cover}" data-url="${url}"><span class="glass-track-info"><span class="glass-track-title">${title}</span><span class="glass-track-artist">${artist}</span></span><span class="glass-track-duration">--:--</span></button>`;
   });
   if (on('playlist')) {
      lines.push('   <aside class="glass-playlist">');
      lines.push('      <div class="glass-sidebar-header"><div class="glass-sidebar-title"><span class="material-symbols-rounded">queue_music</span><span>Library</span></div><button type="button" class="glass-icon-button glass-close-playlist material-symbols-rounded">close</button></div>');
      lines.push('      <div class="glass-playlist-items">', ...trackLines, '      </div>', '   </aside>');
   }
   lines.push('   <main class="glass-main">');
   if (!on('header') && on('playlist')) lines.push('      <button type="button" class="glass-icon-button glass-toggle-playlist glass-floating-toggle material-symbols-rounded" aria-label="Toggle playlist">menu</button>');
   if (on('header')) {
      lines.push('      <header class="glass-top-nav">');
      lines.push(on('playlist') ? '         <button type="button" class="glass-icon-button glass-toggle-playlist material-symbols-rounded">menu</button>' : '         <span></span>');
      if (on('brand')) lines.push('         <div class="glass-brand"><span class="material-symbols-rounded">graphic_eq</span><span>LUMIFROST</span></div>');
      lines.push('         <span></span>', '      </header>');
   }
   lines.push('      <div class="glass-player-core">');
   if (on('artwork')) lines.push('         <div class="glass-artwork"><div class="glass-ring"></div><div class="glass-thumbnail"><img class="glass-cover-img" src="" alt=""></div></div>');
   lines.push('         <div class="glass-info">', '            <p class="glass-title">Select a Track</p>', '            <div class="glass-artist">Artist Name</div>', '         </div>');
   lines.push('         <div class="glass-progress-row"><span class="glass-time glass-current-time">0:00</span><div class="glass-progress-wrap"><input type="range" class="glass-progress" min="0" max="100" step="0.1" value="0"></div><span class="glass-time glass-duration-time">0:00</span></div>');
   lines.push('         <div class="glass-controls">');
   if (on('shuffle')) lines.push('            <button type="button" class="glass-control small glass-shuffle material-symbols-rounded" aria-label="Shuffle">shuffle</button>');
   if (on('previous')) lines.push('            <button type="button" class="glass-control medium glass-prev material-symbols-rounded" aria-label="Previous">skip_previous</button>');
   lines.push('            <button type="button" class="glass-control glass-play-pause material-symbols-rounded" aria-label="Play"><span class="glass-play-icon">play_arrow</span></button>');
   if (on('next')) lines.push('            <button type="button" class="glass-control medium glass-next material-symbols-rounded" aria-label="Next">skip_next</button>');
   if (on('repeat')) lines.push('            <button type="button" class="glass-control small glass-repeat material-symbols-rounded" aria-label="Repeat">repeat</button>');
   lines.push('         </div>');
   if (on('volume')) lines.push('         <div class="glass-volume-row"><span class="material-symbols-rounded">volume_down</span><input type="range" class="glass-volume" min="0" max="1" step="0.01" value="1"><span class="material-symbols-rounded">volume_up</span></div>');
   lines.push('      </div>', '   </main>');
   if (!on('playlist')) lines.push('   <div class="glass-playlist-items" style="display:none">', ...trackLines, '   </div>');
   lines.push('</div>');
   return lines.join('\r\n') + '\r\n';
}

const HEAD = [
   '<link rel="preconnect" href="https://fonts.googleapis.com">',
   '<link rel="preconnect" href="https://fonts.gstatic.com" crossorigin>',
   '<link rel="stylesheet" href="https://fonts.googleapis.com/css2?family=Poppins:wght@300;400;500;600;700&display=swap">',
   '<link rel="stylesheet" href="https://fonts.googleapis.com/css2?family=Material+Symbols+Rounded:opsz,wght,FILL,GRAD@24,400,1,0">',
   '<link rel="stylesheet" href="lumifrost-player.css">',
   '<script type="text/javascript" src="lumifrost-player.min.js"></script>',
   '<script type="text/javascript">',
   "document.addEventListener('DOMContentLoaded', function(event)",
   '{',
   "   var $ID$ = new LumifrostPlayer('#$ID$');",
   '});',
   '</script>',
].join('\r\n') + '\r\n';

// players: [{ id, tracks: ["file|title|artist|cover", ...], off: [flag names] }]
// Track files are copied into media/. Returns the page's path relative to dir.
export async function publishSite(dir, players, { page = 'index.html' } = {}) {
   fs.mkdirSync(path.join(dir, 'media'), { recursive: true });
   for (const name of ['lumifrost-player.css', 'lumifrost-player.min.js']) {
      fs.copyFileSync(path.join(WEBRUNTIME_DIR, name), path.join(dir, name));
   }
   let head = '';
   let body = '';
   players.forEach((player, n) => {
      const tracks = player.tracks.map((entry) => {
         const fields = entry.split('|');
         for (const f of [0, 3]) {
            if (fields[f] && !/https?:/i.test(fields[f])) {
               if (fs.existsSync(fields[f])) fs.copyFileSync(fields[f], path.join(dir, 'media', path.basename(fields[f])));
               fields[f] = 'media/' + path.basename(fields[f]);
            }
         }
         return fields.join('|');
      });
      if (n === 0) head += HEAD.split('\r\n').slice(0, 6).join('\r\n') + '\r\n';
      head += HEAD.split('\r\n').slice(6).join('\r\n').replaceAll('$ID$', player.id);
      body += markup(tracks, player.off || []).replaceAll('$ID$', player.id);
   });
   const html = `<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n<title>Player</title>\n${head}</head>\n<body style="margin:0;background:#000">\n${body}</body>\n</html>\n`;
   fs.writeFileSync(path.join(dir, page), html);
   return page;
}

export { FLAGS };

// Removes the per-object rules from a loaded page, leaving the base stylesheet alone.
export async function dropObjectRules(page) {
   await page.evaluate(() => document.querySelectorAll('style').forEach((style) => style.remove()));
}
