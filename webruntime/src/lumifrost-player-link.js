// Deep links of the published player: an address ending in #t=1:23 or #track=3&t=83 opens the
// page's first player at that track and time. The player's script loads this file from beside
// itself only when the address's fragment names a track or a time, at start-up or later.
(function (window) {
   'use strict';

   // "83", "1:23", "1:02:03" or "83.5" in seconds, else NaN.
   function parseTime(text) {
      if (!/^\d+(:\d+)*(\.\d+)?$/.test(text)) {
         return NaN;
      }
      return text.split(':').reduce(function (sum, part) {
         return sum * 60 + Number(part);
      }, 0);
   }

   // { track (from 1), time } of an address's fragment, or null when it names neither.
   function parseLink(hash) {
      var link = { track: null, time: null };
      hash.replace(/^#/, '').split('&').forEach(function (pair) {
         var at = pair.indexOf('=');
         var key = at < 0 ? pair : pair.slice(0, at);
         var value = at < 0 ? '' : pair.slice(at + 1);
         if (key === 't' && isFinite(parseTime(value))) {
            link.time = parseTime(value);
         } else if (key === 'track' && /^\d+$/.test(value) && Number(value) >= 1) {
            link.track = Number(value);
         }
      });
      return link.track !== null || link.time !== null ? link : null;
   }

   if (window.LumifrostPlayer) {
      window.LumifrostPlayer.parseLink = parseLink;
   }
})(window);
