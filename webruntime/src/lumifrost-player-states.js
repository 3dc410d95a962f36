// Looks of states a published page seldom shows, which the player's stylesheet leaves to this
// file: tracks whose file is missing or no audio, an empty playlist, and the player without its
// icon font (blocked, not uploaded, or late past the browser's wait), whose icons' names would
// lie over each other: they are hidden and Play and Pause are drawn instead, while the player's
// root carries "glass-icons-missing". The player's script loads this file from beside itself
// the first time one of them comes.
(function (window) {
   'use strict';

   var document = window.document;
   var missing = '.lumifrost-player.glass-icons-missing ';
   var play = missing + '.glass-play-pause';

   var style = document.createElement('style');
   style.textContent = '.glass-track.unavailable{opacity:.45;cursor:not-allowed}' +
      '.glass-track.unavailable .glass-track-title{text-decoration:line-through}' +
      '.glass-empty{margin:0;padding:15px;color:var(--text-muted);text-align:center}' +
      missing + '.material-symbols-rounded,' + missing + '.glass-play-icon' +
      '{overflow:hidden;color:transparent!important;text-shadow:none!important}' +
      missing + '.glass-play-icon{display:none}' +
      play + '::before{content:"";margin-left:6px;border:solid transparent;border-width:12px 0 12px 20px;border-left-color:#fff}' +
      play + '[aria-label="Pause"]::before{margin-left:0;width:20px;height:24px;border:solid #fff;border-width:0 7px}';
   (document.head || document.documentElement).appendChild(style);
})(window);
