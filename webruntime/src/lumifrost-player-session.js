// The browser's media session of the published player: the system's media controls, the lock
// screen and a headset's keys show and drive the player that plays last. The player's script
// loads this file from beside itself the first time one of the page's players plays; until then
// the system shows no controls for the page.
(function (window) {
   'use strict';

   var document = window.document;
   var navigator = window.navigator;

   // The player whose track the media session shows.
   var sessionOwner = null;

   function clamp(value, low, high) {
      return Math.min(high, Math.max(low, value));
   }

   function trackText(track, name, fallback) {
      return track.getAttribute(name) || fallback;
   }

   function setAction(action, handler) {
      try {
         navigator.mediaSession.setActionHandler(action, handler);
      } catch (e) {
         // The browser does not know this action.
      }
   }

   function claimSession(player) {
      var track = player.tracks[player.currentIndex];
      if (!track) {
         return;
      }
      sessionOwner = player;
      var artwork = [];
      var cover = track.getAttribute('data-cover');
      try {
         var src = cover ? new URL(cover, document.baseURI).href : '';
         // The media session takes no file:// picture (and says so in the console).
         if (/^(https?|data|blob):/i.test(src)) {
            artwork.push({ src: src });
         }
      } catch (e) {
         // A cover address the browser cannot parse: show the track without it.
      }
      navigator.mediaSession.metadata = new window.MediaMetadata({
         title: trackText(track, 'data-title', 'Unknown Title'),
         artist: trackText(track, 'data-artist', 'Unknown Artist'),
         artwork: artwork
      });
      var audio = player.audio;
      setAction('play', function () {
         if (audio.paused) {
            player.toggle();
         }
      });
      setAction('pause', function () {
         if (!audio.paused) {
            player.toggle();
         }
      });
      setAction('previoustrack', function () {
         player.goto(-1);
      });
      setAction('nexttrack', function () {
         player.goto(1);
      });
      setAction('seekto', function (details) {
         if (isFinite(audio.duration) && typeof details.seekTime === 'number') {
            audio.currentTime = clamp(details.seekTime, 0, audio.duration);
            player.update();
            updateSession(player);
         }
      });
      updateSession(player);
   }

   function updateSession(player) {
      if (sessionOwner !== player) {
         return;
      }
      var audio = player.audio;
      navigator.mediaSession.playbackState = !audio.paused && player.isPlaying ? 'playing' : 'paused';
      if (typeof navigator.mediaSession.setPositionState === 'function' && isFinite(audio.duration) && audio.duration > 0) {
         try {
            navigator.mediaSession.setPositionState({
               duration: audio.duration,
               playbackRate: audio.playbackRate || 1,
               position: clamp(audio.currentTime, 0, audio.duration)
            });
         } catch (e) {
            // A position the browser refuses is left out.
         }
      }
   }

   // how: "claim" (the player plays), "load" (it has chosen a track: shown when the session is
   // free or its own) or "update" (its state changed).
   if (window.LumifrostPlayer) {
      window.LumifrostPlayer.mediaSession = function (player, how) {
         if (how === 'claim' || (how === 'load' && (sessionOwner === null || sessionOwner === player))) {
            claimSession(player);
         } else {
            updateSession(player);
         }
      };
   }
})(window);
