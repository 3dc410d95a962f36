(function (window) {
   'use strict';

   var document = window.document;
   var navigator = window.navigator;

   // Same threshold as the narrow-screen block of the stylesheet.
   var NARROW_WIDTH = 900;

   var SEEK_STEP = 5;
   var VOLUME_STEP = 0.05;

   var REPEAT_LABELS = { none: 'Repeat off', one: 'Repeat one', all: 'Repeat all' };

   // Announced on the document when a player starts, so that the others pause, even
   // players made by another copy of this script.
   var PLAY_EVENT = 'lumifrostplay';

   // Per-player state that is no part of the public fields.
   var extras = new WeakMap();

   function formatTime(sec) {
      if (typeof sec !== 'number' || !isFinite(sec) || sec < 0) {
         return '0:00';
      }
      var minutes = Math.floor(sec / 60);
      var seconds = Math.floor(sec % 60);
      return minutes + ':' + (seconds < 10 ? '0' : '') + seconds;
   }

   // "1 minute 5 seconds", for assistive technology.
   function describeTime(sec) {
      if (typeof sec !== 'number' || !isFinite(sec) || sec < 0) {
         sec = 0;
      }
      var minutes = Math.floor(sec / 60);
      var seconds = Math.floor(sec % 60);
      var parts = [];
      if (minutes > 0) {
         parts.push(minutes + (minutes === 1 ? ' minute' : ' minutes'));
      }
      if (seconds > 0 || minutes === 0) {
         parts.push(seconds + (seconds === 1 ? ' second' : ' seconds'));
      }
      return parts.join(' ');
   }

   // A media query asks the same as innerWidth without making the browser lay out the page.
   var narrowQuery = window.matchMedia('(max-width: ' + NARROW_WIDTH + 'px)');

   function isNarrow() {
      return narrowQuery.matches;
   }

   function findRoot(selector) {
      try {
         return document.querySelector(selector);
      } catch (e) {
         // A selector the browser cannot parse finds nothing, like a missing element.
         return null;
      }
   }

   // play() answers with a promise in current browsers; a refused start is not an error here.
   // Until the browser fires "play" for it, the start is newer than any start the other
   // players announce meanwhile, and those must not stop it.
   function startPlayback(player) {
      var state = extras.get(player);
      var start = {};
      state.start = start;
      var result = player.audio.play();
      function settled() {
         if (state.start === start) {
            state.start = null;
         }
      }
      if (result && typeof result.then === 'function') {
         result.then(settled, settled);
      }
   }

   function clamp(value, low, high) {
      return Math.min(high, Math.max(low, value));
   }

   // The ligature text of an icon button, moved into a span that assistive technology
   // skips; the button's label speaks for it.
   function iconOf(button) {
      var icon = button.querySelector('span');
      if (!icon) {
         icon = document.createElement('span');
         icon.textContent = button.textContent;
         button.textContent = '';
         button.appendChild(icon);
      }
      icon.setAttribute('aria-hidden', 'true');
      return icon;
   }

   function setIcon(button, name) {
      var icon = button.querySelector('span');
      if (icon) {
         icon.textContent = name;
      } else {
         button.textContent = name;
      }
   }

   function setText(element, text) {
      if (!element || element.textContent === text) {
         return;
      }
      // The same text node changes: replacing it would remake its layout object too.
      var node = element.firstChild;
      if (node && node.nodeType === 3 && !node.nextSibling) {
         node.data = text;
      } else {
         element.textContent = text;
      }
   }

   function trackText(track, name, fallback) {
      return track.getAttribute(name) || fallback;
   }

   // Work that nothing on the first picture needs runs once it is painted; a hidden page
   // paints nothing, so a timer stands in for it there.
   function afterPaint(callback) {
      var done = false;
      function run() {
         if (!done) {
            done = true;
            callback();
         }
      }
      window.requestAnimationFrame(function () {
         window.setTimeout(run, 0);
      });
      window.setTimeout(run, 500);
   }

   function whenIdle(callback) {
      if (typeof window.requestIdleCallback === 'function') {
         window.requestIdleCallback(callback, { timeout: 1000 });
      } else {
         window.setTimeout(callback, 20);
      }
   }

   // --- Duration probes ---
   //
   // Tracks whose length the page does not tell are probed by lumifrost-player-durations.min.js,
   // published beside this script and loaded (once for every player of the page) only when
   // such a track is there: it adds LumifrostPlayer.probeDurations(player, [url, cell, ...],
   // formatTime, markUnavailable).
   // Without that file (or without this script's own address) their cells keep "--:--".
   var DURATIONS_NAME = 'lumifrost-player-durations.min.js';
   var ownScript = document.currentScript;
   var ownUrl = ownScript && ownScript.src;
   // The files published beside this script that the page has asked for: name -> the
   // callbacks that wait for it, or true once it has loaded or failed. Each is asked for once;
   // the callbacks look for what it adds, and find nothing where it failed.
   var beside = {};

   function loadBeside(name, callback) {
      var waiting = beside[name];
      if (waiting === true || !ownUrl) {
         callback();
         return;
      }
      if (waiting) {
         waiting.push(callback);
         return;
      }
      waiting = beside[name] = [callback];
      var script = document.createElement('script');
      script.onload = script.onerror = function () {
         beside[name] = true;
         waiting.forEach(function (run) {
            run();
         });
      };
      script.src = new window.URL(name, ownUrl).href;
      (document.head || document.documentElement).appendChild(script);
   }

   function probeHook() {
      return window.LumifrostPlayer && window.LumifrostPlayer.probeDurations;
   }

   function probeDurations(player, pairs) {
      if (probeHook()) {
         probeHook()(player, pairs, formatTime, markUnavailable);
         return;
      }
      loadBeside(DURATIONS_NAME, function () {
         if (probeHook()) {
            probeHook()(player, pairs, formatTime, markUnavailable);
         }
      });
   }

   // A track whose file is missing or no audio: dimmed, skipped, and said so when chosen.
   function markUnavailable(track) {
      rareLook();
      track.classList.add('unavailable');
      track.setAttribute('aria-disabled', 'true');
      track.setAttribute('title', 'Unavailable');
   }

   function isAvailable(track) {
      return !!track && !track.classList.contains('unavailable');
   }

   // --- Media session ---
   //
   // lumifrost-player-session.min.js, beside this script, fills the system's media controls; it
   // is loaded the first time a player of the page plays, as the system shows none before, and
   // adds LumifrostPlayer.mediaSession(player, how).
   var SESSION_NAME = 'lumifrost-player-session.min.js';

   function sessionHook() {
      return window.LumifrostPlayer && window.LumifrostPlayer.mediaSession;
   }

   // how: "claim" (the player plays), "load" (it has chosen a track) or "update".
   function session(player, how) {
      if (sessionHook()) {
         sessionHook()(player, how);
      } else if (how === 'claim' && navigator.mediaSession && typeof window.MediaMetadata === 'function') {
         loadBeside(SESSION_NAME, function () {
            if (sessionHook()) {
               sessionHook()(player, how);
            }
         });
      }
   }

   // --- Accessibility and keyboard ---

   function setupAccessibility(player) {
      var root = player.root;
      var state = extras.get(player);
      [player.shuffle, player.prev, player.playPause, player.next, player.repeat].forEach(function (button) {
         if (button) {
            iconOf(button);
         }
      });
      var toggles = root.querySelectorAll('.glass-toggle-playlist');
      Array.prototype.forEach.call(toggles, function (button) {
         if (!button.getAttribute('aria-label')) {
            button.setAttribute('aria-label', 'Show playlist');
         }
         iconOf(button);
      });
      if (player.closePlaylist) {
         if (!player.closePlaylist.getAttribute('aria-label')) {
            player.closePlaylist.setAttribute('aria-label', 'Close playlist');
         }
         iconOf(player.closePlaylist);
      }
      // Decorative icons outside buttons say nothing either.
      Array.prototype.forEach.call(root.querySelectorAll('span.material-symbols-rounded'), function (icon) {
         icon.setAttribute('aria-hidden', 'true');
      });
      if (player.shuffle) {
         player.shuffle.setAttribute('aria-pressed', 'false');
      }
      if (player.repeat) {
         player.repeat.setAttribute('aria-label', REPEAT_LABELS[player.repeatMode]);
      }
      if (player.progress && !player.progress.getAttribute('aria-label')) {
         player.progress.setAttribute('aria-label', 'Seek');
      }
      if (player.volume && !player.volume.getAttribute('aria-label')) {
         player.volume.setAttribute('aria-label', 'Volume');
      }
      var live = document.createElement('div');
      live.className = 'glass-live-region';
      live.setAttribute('aria-live', 'polite');
      live.setAttribute('aria-atomic', 'true');
      root.appendChild(live);
      state.live = live;
   }

   function announce(player) {
      var track = player.tracks[player.currentIndex];
      if (track) {
         say(player, 'Now playing: ' + trackText(track, 'data-title', 'Unknown Title') + ' by ' +
            trackText(track, 'data-artist', 'Unknown Artist'));
      }
   }

   function say(player, text) {
      var state = extras.get(player);
      if (state.live) {
         state.live.textContent = text;
      }
   }

   // --- State: volume and mute, remembered for the site ---

   var VOLUME_KEY = 'lumifrost-player-volume';

   function readVolume() {
      try {
         var saved = JSON.parse(window.localStorage.getItem(VOLUME_KEY));
         if (saved && typeof saved.volume === 'number' && saved.volume >= 0 && saved.volume <= 1) {
            return { volume: saved.volume, muted: saved.muted === true };
         }
      } catch (e) {
         // Storage refused or its entry spoilt: the markup's volume stands.
      }
      return null;
   }

   // The level the visitor chose, not the track's share of it.
   function saveVolume(player) {
      try {
         if (factsOf(player).resume) {
            window.localStorage.setItem(VOLUME_KEY, JSON.stringify({ volume: levelOf(player), muted: player.audio.muted }));
         }
      } catch (e) {
         // Storage refused: the volume lasts for this visit only.
      }
   }

   // The first volume icon becomes the mute button.
   function setupMute(player) {
      var row = player.root.querySelector('.glass-volume-row');
      var icon = row ? row.querySelector('span') : null;
      var audio = player.audio;
      var saved = factsOf(player).resume ? readVolume() : null;
      if (saved) {
         setLevel(player, saved.volume);
         audio.muted = saved.muted;
         if (player.volume) {
            player.volume.value = saved.volume;
         }
      }
      if (icon) {
         icon.classList.add('glass-mute');
         icon.setAttribute('role', 'button');
         icon.setAttribute('tabindex', '0');
         icon.removeAttribute('aria-hidden');
         icon.addEventListener('click', function () {
            toggleMute(player);
         });
         icon.addEventListener('keydown', function (event) {
            if (event.key === 'Enter' || event.key === ' ') {
               event.preventDefault();
               event.stopPropagation();
               toggleMute(player);
            }
         });
      }
      var glyph = icon ? iconOf(icon) : null;
      function show() {
         if (icon) {
            glyph.textContent = audio.muted ? 'volume_off' : 'volume_down';
            icon.setAttribute('aria-pressed', audio.muted ? 'true' : 'false');
            icon.setAttribute('aria-label', audio.muted ? 'Unmute' : 'Mute');
         }
         showLevel(player.volume, audio.muted ? 0 : levelOf(player));
      }
      extras.get(player).showVolume = show;
      audio.addEventListener('volumechange', function () {
         followVolume(player);
         var level = levelOf(player);
         if (player.volume && Math.abs(parseFloat(player.volume.value) - level) > 0.001) {
            player.volume.value = level;
         }
         show();
         saveVolume(player);
      });
      show();
   }

   function toggleMute(player) {
      var state = extras.get(player);
      player.audio.muted = !player.audio.muted;
      if (state.showVolume) {
         state.showVolume();
      }
      // Saved at once: the element tells of the change a moment later, and a visitor who
      // mutes and leaves straight away must find the page muted on return.
      saveVolume(player);
   }

   // --- View: filled sliders ---

   // The buffered part is a gradient over the slider's own background colour, set inline so
   // that it lies above the per-object colour; its stop follows a custom property. The played
   // part and the seek bar's thumb are drawn over it (see drawSeek).
   function setupSliders(player) {
      if (player.progress) {
         player.progress.style.backgroundImage = 'linear-gradient(to right, var(--glass-buffered-color) 0 var(--glass-buffered, 0%), transparent 0)';
         var state = extras.get(player);
         setupSeek(player);
         var release = function () {
            if (state.held) {
               state.held = false;
               player.update();
            }
         };
         player.progress.addEventListener('pointerdown', function () {
            state.held = true;
         });
         player.progress.addEventListener('change', release);
         window.addEventListener('pointerup', release);
         window.addEventListener('pointercancel', release);
         player.audio.addEventListener('progress', function () {
            showBuffered(player);
         });
      }
      if (player.volume) {
         player.volume.style.backgroundImage = 'linear-gradient(to right, var(--glass-level-color) 0 var(--glass-level, 100%), transparent 0)';
      }
   }

   function showLevel(slider, fraction) {
      if (slider) {
         slider.style.setProperty('--glass-level', (fraction * 100).toFixed(1) + '%');
      }
   }

   function showPlayed(player, percent) {
      extras.get(player).shownPercent = percent;
      drawSeek(player, percent);
   }

   // --- View: the seek bar ---
   //
   // The range input stays what the keyboard, the pointer and assistive technology use; its
   // played part and thumb are drawn over it. While the track plays they move on in
   // compositor animations that run to the track's end at the playback rate, so that the
   // page's thread has nothing to do between the time text's once-a-second changes. A jump,
   // pause, wait or rate change starts them again from the element's own position.

   function seekPart(parent, className) {
      var part = document.createElement('span');
      part.className = className;
      parent.appendChild(part);
      return part;
   }

   function setupSeek(player) {
      var wrap = player.progress.parentNode;
      if (!wrap || wrap === player.root) {
         return;
      }
      var bar = seekPart(wrap, 'glass-seek');
      var rail = seekPart(wrap, 'glass-seek-rail');
      bar.setAttribute('aria-hidden', 'true');
      rail.setAttribute('aria-hidden', 'true');
      // Each part moves by (played share + offset) x sign of its own width.
      extras.get(player).seek = { moves: [[seekPart(bar, 'glass-seek-fill'), -1, 1], [seekPart(rail, 'glass-seek-knob'), 0, 1]],
         animations: [], from: 0, moving: false };
      wrap.classList.add('glass-seek-drawn');
      var audio = player.audio;
      ['playing', 'pause', 'waiting', 'seeking', 'seeked', 'ratechange', 'durationchange', 'ended'].forEach(function (name) {
         audio.addEventListener(name, function () {
            player.update();
         });
      });
      // Whoever comes to the slider finds its value exact.
      player.progress.addEventListener('focus', function () {
         extras.get(player).valuePercent = NaN;
         player.update();
         updateValueText(player, true);
      });
   }

   function shift(move, fraction) {
      return 'translateX(' + ((fraction + move[1]) * move[2] * 100).toFixed(3) + '%)';
   }

   // Whether the position moves on by itself now.
   function advancing(player) {
      var audio = player.audio;
      return !extras.get(player).held && !audio.paused && !audio.seeking && !audio.ended && audio.readyState > 2 &&
         isFinite(audio.duration) && audio.duration > 0 && audio.playbackRate > 0;
   }

   // Draws the played share, standing or moving on.
   function drawSeek(player, percent) {
      var seek = extras.get(player).seek;
      if (!seek) {
         return;
      }
      var audio = player.audio;
      var from = clamp(percent, 0, 100) / 100;
      seek.animations.forEach(function (animation) {
         animation.cancel();
      });
      seek.animations = [];
      seek.from = from;
      seek.moves.forEach(function (move) {
         move[0].style.transform = shift(move, from);
      });
      seek.moving = advancing(player) && from < 1 && typeof seek.moves[0][0].animate === 'function';
      if (seek.moving) {
         var timing = { duration: (1 - from) * audio.duration * 1000 / audio.playbackRate, easing: 'linear', fill: 'forwards' };
         seek.animations = seek.moves.map(function (move) {
            return move[0].animate([{ transform: shift(move, from) }, { transform: shift(move, 1) }], timing);
         });
      }
   }

   // True when a time shown by an animation is more than a quarter second of playing away
   // from the element's own.
   function offClock(seconds, audio) {
      return Math.abs(seconds - audio.currentTime) > 0.25 * audio.playbackRate;
   }

   // True when the drawing has drifted from the element's clock or should move and does not.
   function seekAdrift(player) {
      var seek = extras.get(player).seek;
      var audio = player.audio;
      if (!seek || seek.moving !== advancing(player)) {
         return !!seek;
      }
      var animation = seek.animations[0];
      if (!seek.moving || !animation || animation.currentTime === null) {
         return false;
      }
      var span = animation.effect.getTiming().duration;
      var shown = seek.from + (1 - seek.from) * Math.min(1, animation.currentTime / span);
      return offClock(shown * audio.duration, audio);
   }

   // --- View: the played time ---
   //
   // While the track plays on, the played time is one strip of the times to come, moved line
   // by line by a stepped compositor animation: it changes each second without the page's
   // thread, and the slider's value text tells the time to assistive technology meanwhile. A
   // strip ends before the minutes gain a figure, which would widen it. Stopped, it is plain
   // text again.

   // A browser without the lh unit would show the whole strip at once.
   var STRIPS = !!(window.CSS && window.CSS.supports('height:1lh'));

   // True when the strip shows the time.
   function showTicker(player) {
      var state = extras.get(player);
      var element = player.current;
      var audio = player.audio;
      var now = audio.currentTime;
      var rate = audio.playbackRate;
      var ticker = state.ticker;
      var moving = STRIPS && advancing(player) && element.animate;
      if (moving && ticker && ticker.rate === rate && ticker.node.parentNode === element && now < ticker.end &&
         !offClock(ticker.first + ticker.animation.currentTime * rate / 1000, audio)) {
         return true;
      }
      if (ticker) {
         ticker.animation.cancel();
         state.ticker = null;
      }
      if (!moving) {
         return false;
      }
      var first = Math.floor(now);
      var end = Math.min(first + 600, Math.floor(audio.duration) + 1);
      var lines = [formatTime(first)];
      for (var second = first + 1; second < end && formatTime(second).length === lines[0].length; second++) {
         lines.push(formatTime(second));
      }
      var node = document.createElement('span');
      var strip = node.appendChild(document.createElement('span'));
      node.className = 'glass-ticker';
      node.setAttribute('aria-hidden', 'true');
      // The last time twice: at its end the strip stands on it, not past it, until it is
      // made anew.
      strip.textContent = lines.concat(lines[lines.length - 1]).join('\n');
      var animation = strip.animate([{ transform: 'none' }, { transform: 'translateY(' + -100 * lines.length / (lines.length + 1) + '%)' }],
         { duration: lines.length * 1000 / rate, easing: 'steps(' + lines.length + ')', fill: 'forwards' });
      animation.currentTime = (now - first) * 1000 / rate;
      state.ticker = { node: node, animation: animation, rate: rate, first: first, end: second };
      element.textContent = '';
      element.appendChild(node);
      return true;
   }

   function showBuffered(player) {
      var audio = player.audio;
      var end = 0;
      if (audio.buffered && audio.buffered.length > 0 && isFinite(audio.duration) && audio.duration > 0) {
         end = audio.buffered.end(audio.buffered.length - 1) * 100 / audio.duration;
      }
      player.progress.style.setProperty('--glass-buffered', Math.min(100, end).toFixed(1) + '%');
   }

   function updateValueText(player, force) {
      if (!player.progress) {
         return;
      }
      var state = extras.get(player);
      var audio = player.audio;
      var now = Date.now();
      // Spoken at most once a second while the position runs on or is dragged (the next
      // report of the position writes what was held back); a jump or a stop at once.
      state.textHeld = !force && now - state.valueTextTime < 1000 && (state.held || advancing(player));
      if (state.textHeld) {
         return;
      }
      var text = describeTime(audio.currentTime);
      if (isFinite(audio.duration) && audio.duration > 0) {
         text += ' of ' + describeTime(audio.duration);
      }
      if (text !== player.progress.getAttribute('aria-valuetext')) {
         player.progress.setAttribute('aria-valuetext', text);
         state.valueTextTime = now;
      }
   }

   // --- The clock ---
   //
   // Every other change of the position comes with an event of its own (seeking, pause,
   // rate, ...): while it runs on, the shown second is all that can change, besides a value
   // text held back. So while it runs on, one timer at each turn of the second stands in for
   // timeupdate, which comes four times a second and costs a call on the page's thread each
   // time; otherwise timeupdate tells of the position.
   function bindClock(player) {
      var state = extras.get(player);
      var audio = player.audio;
      var tick = function () {
         var second = Math.floor(audio.currentTime);
         if (second !== state.second || state.textHeld) {
            state.second = second;
            player.update();
         }
         if (state.onSecond) {
            state.onSecond();
         }
         wind();
      };
      var wind = function () {
         var timed = advancing(player);
         clearTimeout(state.clock);
         audio[timed ? 'removeEventListener' : 'addEventListener']('timeupdate', tick);
         if (timed) {
            // A little past the turn, as the element's clock and the timers' may drift apart (a
            // timer that comes early finds the same second and winds again), and not before the
            // value text may change again, which is once a second: above a rate of 1 the clock
            // wakes once a second, not at every turn.
            state.clock = setTimeout(tick, Math.max((Math.floor(audio.currentTime) + 1.02 - audio.currentTime) * 1000 / audio.playbackRate,
               state.valueTextTime + 1000 - Date.now()));
         }
      };
      ['playing', 'pause', 'waiting', 'seeking', 'seeked', 'ratechange', 'durationchange', 'ended', 'emptied'].forEach(function (name) {
         audio.addEventListener(name, wind);
      });
      // A hidden page's timers may wait a minute.
      document.addEventListener('visibilitychange', tick);
      wind();
   }

   function bindKeyboard(player) {
      var audio = player.audio;
      player.root.addEventListener('keydown', function (event) {
         if (event.defaultPrevented || event.ctrlKey || event.metaKey || event.altKey) {
            return;
         }
         var target = event.target;
         var onControl = target.tagName === 'BUTTON' || target.tagName === 'INPUT';
         var key = event.key;
         var volume;
         // The list is one Tab stop, however long; its arrows, Home and End go from row to row.
         var rows = player.tracks;
         var at = rows.indexOf(target);
         if (at >= 0 && /^(ArrowUp|ArrowDown|Home|End)$/.test(key)) {
            focusRow(player, key === 'Home' ? 0 : key === 'End' ? rows.length - 1 : clamp(at + (key === 'ArrowUp' ? -1 : 1), 0, rows.length - 1));
            event.preventDefault();
            return;
         }
         if (key === 'Escape' && drawerOpen(player)) {
            closeDrawer(player);
            return;
         }
         if (key === 'ArrowLeft' || key === 'ArrowRight' || key === 'ArrowUp' || key === 'ArrowDown') {
            // The volume slider keeps its own arrow keys.
            if (target === player.volume) {
               return;
            }
         }
         switch (key) {
         case ' ':
            if (onControl) {
               return;
            }
            player.toggle();
            break;
         case 'k':
         case 'K':
            player.toggle();
            break;
         case 'ArrowLeft':
         case 'ArrowRight':
            // Before the file is read, the page's length lets the position move all the same.
            var loaded = audio.readyState > 0;
            var length = loaded ? audio.duration : factDuration(player, player.currentIndex);
            if (length !== null && isFinite(length)) {
               seekTo(player, clamp((loaded ? audio.currentTime : extras.get(player).pending || 0) +
                  (key === 'ArrowLeft' ? -SEEK_STEP : SEEK_STEP), 0, length));
            }
            break;
         case 'ArrowUp':
         case 'ArrowDown':
            volume = clamp(Math.round((levelOf(player) + (key === 'ArrowDown' ? -VOLUME_STEP : VOLUME_STEP)) * 100) / 100, 0, 1);
            setLevel(player, volume);
            if (player.volume) {
               player.volume.value = volume;
            }
            break;
         case 'n':
         case 'N':
            player.goto(1);
            break;
         case 'p':
         case 'P':
            player.goto(-1);
            break;
         case 'm':
         case 'M':
            toggleMute(player);
            break;
         default:
            return;
         }
         event.preventDefault();
      });
   }

   // The one row of the list that Tab comes to: the current track's, or the one the arrows
   // went to. The others leave the tab order while the list is drawn (see drawListLater).
   function tabRow(player, index) {
      var state = extras.get(player);
      var rows = player.tracks;
      if (rows[state.tabStop]) {
         rows[state.tabStop].tabIndex = -1;
      }
      state.tabStop = index;
      if (rows[index]) {
         rows[index].tabIndex = 0;
      }
   }

   function focusRow(player, index) {
      tabRow(player, index);
      if (player.tracks[index]) {
         player.tracks[index].focus();
      }
   }

   // On a narrow screen the open list lies over the controls, which the keyboard then cannot
   // reach; closed, it gives the focus back to the button that opens it.
   function drawerOpen(player) {
      return isNarrow() && !!player.playlist && player.playlist.classList.contains('active');
   }

   function closeDrawer(player) {
      var inside = player.playlist.contains(document.activeElement);
      player.playlist.classList.remove('active');
      showPlaylistState(player);
      if (inside && player.togglePlaylist) {
         player.togglePlaylist.focus();
      }
   }

   function bindExtras(player) {
      var audio = player.audio;
      var state = extras.get(player);
      setupAccessibility(player);
      bindKeyboard(player);
      watchVisibility(player);
      setupSliders(player);
      setupMute(player);
      watchIconFont(player);
      afterFirstPaint(player);
      showPlaylistState(player);
      showEmpty(player);
      window.addEventListener('resize', function () {
         showPlaylistState(player);
      });

      audio.addEventListener('play', function () {
         state.start = null;
         player.isPlaying = true;
         document.dispatchEvent(new window.CustomEvent(PLAY_EVENT, { detail: { audio: audio } }));
         session(player, 'claim');
         player.updateState();
      });
      audio.addEventListener('playing', function () {
         if (state.announcePending) {
            state.announcePending = false;
            announce(player);
         }
      });
      audio.addEventListener('pause', function () {
         // Paused from outside too (a headset, the browser's controls): one click plays again.
         player.isPlaying = false;
         player.updateState();
      });
      audio.addEventListener('loadedmetadata', function () {
         // The length is new: say it at once.
         updateValueText(player, true);
      });
      // The browser moves the position on by itself; it is told only where it jumps.
      ['durationchange', 'ratechange', 'seeked'].forEach(function (name) {
         audio.addEventListener(name, function () {
            session(player, 'update');
         });
      });
      document.addEventListener(PLAY_EVENT, function (event) {
         if (event.detail && event.detail.audio !== audio && !state.start && (player.isPlaying || !audio.paused)) {
            player.isPlaying = false;
            audio.pause();
            player.updateState();
         }
      });
   }

   // --- View ---

   function itemsBox(player) {
      return player.tracks.length > 0 ? player.tracks[0].parentNode : null;
   }

   // Scrolls the list, and only the list, so that the track lies inside it.
   function revealTrack(player, track) {
      var state = extras.get(player);
      if (!state.started) {
         return;
      }
      // Measuring the list before the first picture would lay the page out one more time.
      if (!state.painted) {
         state.reveal = true;
         return;
      }
      var box = itemsBox(player);
      if (!box || box.scrollHeight <= box.clientHeight) {
         return;
      }
      nearest(box, track);
      // Rows far off were laid out at an estimated height; once drawn, look again.
      window.requestAnimationFrame(function () {
         if (player.tracks[player.currentIndex] === track) {
            nearest(box, track);
         }
      });
   }

   function nearest(box, track) {
      var outer = box.getBoundingClientRect();
      var inner = track.getBoundingClientRect();
      if (inner.top < outer.top) {
         box.scrollTop += inner.top - outer.top;
      } else if (inner.bottom > outer.bottom) {
         box.scrollTop += Math.min(inner.bottom - outer.bottom, inner.top - outer.top);
      }
   }

   // Rows out of view are first skipped by the browser (content-visibility), so a long list
   // costs little at start-up; they are drawn a few at a time while the page is idle, so
   // that no skipped row is left for the browser to watch at every frame while the player
   // plays. The slices are small: each is a frame of its own, and at a quarter of this
   // machine's speed it must stay well short of a long task.
   var ROWS_PER_DRAW = 10;

   function drawListLater(player) {
      var tracks = player.tracks;
      var state = extras.get(player);
      var next = 0;
      function slice() {
         var end = Math.min(tracks.length, next + ROWS_PER_DRAW);
         for (; next < end; next++) {
            tracks[next].classList.add('glass-drawn');
            tracks[next].tabIndex = next === state.tabStop ? 0 : -1;
         }
         if (next < tracks.length) {
            whenIdle(slice);
         }
      }
      if (tracks.length > 0) {
         whenIdle(slice);
      }
   }

   // Once the first picture is painted: what it did not need.
   function afterFirstPaint(player) {
      var state = extras.get(player);
      afterPaint(function () {
         state.painted = true;
         // Its colour reads the computed styles, which costs a pass over them: the drawer is
         // closed until the visitor opens it.
         whenIdle(function () {
            setupDrawer(player);
         });
         drawListLater(player);
         if (state.reveal) {
            state.reveal = false;
            revealTrack(player, player.tracks[player.currentIndex]);
         }
      });
   }

   // Whether the list is shown, as the playlist buttons say it.
   function playlistShown(player) {
      if (!player.playlist) {
         return false;
      }
      return isNarrow() ? player.playlist.classList.contains('active') : !player.root.classList.contains('playlist-collapsed');
   }

   var listIds = 0;

   function showPlaylistState(player) {
      var shown = playlistShown(player);
      var main = player.root.querySelector('.glass-main');
      if (main && !main.contains(player.playlist)) {
         // The floating menu button stands above the drawer and closes it.
         Array.prototype.forEach.call(main.children, function (part) {
            part.inert = drawerOpen(player) && !part.classList.contains('glass-floating-toggle');
         });
      }
      var box = player.playlist ? player.playlist.querySelector('.glass-playlist-items') : null;
      if (box && !box.id) {
         listIds++;
         box.id = (player.root.id || 'lumifrost') + '-tracks-' + listIds;
      }
      Array.prototype.forEach.call(player.root.querySelectorAll('.glass-toggle-playlist'), function (button) {
         button.setAttribute('aria-expanded', shown ? 'true' : 'false');
         button.setAttribute('aria-label', shown ? 'Hide playlist' : 'Show playlist');
         if (box) {
            button.setAttribute('aria-controls', box.id);
         }
      });
   }

   // The narrow drawer lies over the controls: its colour is the player's playlist colour
   // laid over a dark base, nearly opaque, so that it reads where no blur is drawn.
   function setupDrawer(player) {
      if (!player.playlist || typeof window.getComputedStyle !== 'function') {
         return;
      }
      var match = /rgba?\(([\d.]+),\s*([\d.]+),\s*([\d.]+)(?:,\s*([\d.]+))?/.exec(window.getComputedStyle(player.playlist).backgroundColor);
      // Laid over the player's own ground colour (#rrggbb, as the page writes it): over a fixed
      // dark one, the dark texts of a light palette were unreadable.
      var ground = /^#([0-9a-f]{6})$/i.exec(window.getComputedStyle(player.root).getPropertyValue('--ambient-base').trim());
      var base = [0, 2, 4].map(function (at) {
         return ground ? parseInt(ground[1].substr(at, 2), 16) : [10, 10, 12][at / 2];
      });
      var alpha = match && match[4] !== undefined ? Number(match[4]) : 1;
      var mixed = base.map(function (low, i) {
         return match ? Math.round(Number(match[i + 1]) * alpha + low * (1 - alpha)) : low;
      });
      // On the list itself: set on the player it would restyle every element inside.
      player.playlist.style.setProperty('--glass-drawer-bg', 'rgba(' + mixed.join(',') + ',.96)');
      player.root.classList.add('glass-drawer-ready');
   }

   // The looks of the states below (and of unavailable tracks) come from this file beside the
   // script, loaded the first time one of them comes.
   var STATES_NAME = 'lumifrost-player-states.min.js';

   function rareLook() {
      loadBeside(STATES_NAME, function () {});
   }

   // Icons are ligatures of their font: without it (blocked, not uploaded, or still on its way
   // when the browser stops waiting) they are their names, laid over each other. They are hidden
   // then, until the font comes; the buttons keep their names for screen readers.
   var ICON_FONT = '24px "Material Symbols Rounded"';
   var ICON_WAIT_MS = 3000;

   function watchIconFont(player) {
      var fonts = document.fonts;
      var found = false;
      function show() {
         if (!found) {
            rareLook();
         }
         player.root.classList.toggle('glass-icons-missing', !found);
      }
      if (fonts && typeof fonts.load === 'function') {
         window.setTimeout(show, ICON_WAIT_MS);
         fonts.load(ICON_FONT, 'play_arrow').then(function (faces) {
            found = faces.length > 0;
            show();
         }, show);
      }
   }

   // With no tracks the list says so, and the buttons that need one are off.
   function showEmpty(player) {
      if (player.tracks.length > 0) {
         return;
      }
      var box = player.playlist ? player.playlist.querySelector('.glass-playlist-items') : null;
      rareLook();
      if (box) {
         var note = document.createElement('p');
         note.className = 'glass-empty';
         note.textContent = 'No tracks';
         box.appendChild(note);
      }
      [player.playPause, player.prev, player.next].forEach(function (button) {
         if (button) {
            button.disabled = true;
         }
      });
   }

   // Animations stop while the player is off screen or its tab hidden.
   function watchVisibility(player) {
      var root = player.root;
      var onScreen = true;
      function apply() {
         root.classList.toggle('glass-still', !onScreen || document.hidden === true);
      }
      if (typeof window.IntersectionObserver === 'function') {
         new window.IntersectionObserver(function (entries) {
            onScreen = entries[entries.length - 1].isIntersecting;
            apply();
         }).observe(root);
      }
      document.addEventListener('visibilitychange', apply);
      apply();
   }

   // --- Facts from the page ---
   //
   // The program that published the page may leave what it learnt of each local file beside
   // the player: a JSON element with the id of the player's root and "-facts", holding per
   // track (in the order of the track buttons) its length `d`, volume factor `g` and waveform
   // peaks `p`, each null where unknown. Tracks without facts are probed as before.

   var FACTS_VERSION = 1;

   function readFacts(player) {
      var root = player.root;
      var island = root.id ? document.getElementById(root.id + '-facts') : null;
      var facts = { d: [], g: [], p: [], resume: true };
      facts.resume = !(island && island.getAttribute('data-resume') === 'off') && root.getAttribute('data-resume') !== 'off';
      var data = null;
      try {
         data = island ? JSON.parse(island.textContent) : null;
      } catch (e) {
         // A spoilt island tells nothing; the tracks are probed.
      }
      // Lists of another length belong to another playlist: their entries would land on the wrong tracks.
      var count = player.tracks.length;
      if (data && data.v === FACTS_VERSION && Array.isArray(data.d) && data.d.length === count) {
         ['d', 'g', 'p'].forEach(function (key) {
            if (Array.isArray(data[key]) && data[key].length === count) {
               facts[key] = data[key];
            }
         });
      }
      return facts;
   }

   function factsOf(player) {
      var state = extras.get(player);
      if (!state.facts) {
         state.facts = readFacts(player);
      }
      return state.facts;
   }

   function factDuration(player, index) {
      var d = factsOf(player).d[index];
      return typeof d === 'number' && isFinite(d) && d >= 0 ? d : null;
   }

   // The current track's volume factor; 1 where the page names none.
   function gainOf(player) {
      var g = factsOf(player).g[player.currentIndex];
      return typeof g === 'number' && g >= 0 ? Math.min(1, g) : 1;
   }

   // The cell's text, and the length in seconds on its track button for scripts of the page.
   function showFactDuration(player, index, cell) {
      var d = factDuration(player, index);
      cell.textContent = formatTime(d);
      player.tracks[index].setAttribute('data-duration', String(Math.round(d * 1000) / 1000));
   }

   // The volume the visitor chose, before the track's factor.
   function levelOf(player) {
      var state = extras.get(player);
      return typeof state.level === 'number' ? state.level : player.audio.volume;
   }

   // The element plays at level x factor, never above 1, so a loud track is turned down and
   // a quiet one never clips.
   function setLevel(player, level) {
      var state = extras.get(player);
      state.level = clamp(level, 0, 1);
      state.volume = Math.min(1, state.level * gainOf(player));
      player.audio.volume = state.volume;
   }

   // A volume set on the element from outside becomes the level it stands for.
   function followVolume(player) {
      var state = extras.get(player);
      var volume = player.audio.volume;
      if (typeof state.volume === 'number' && Math.abs(volume - state.volume) > 1e-6) {
         var gain = gainOf(player);
         state.level = gain > 0 ? Math.min(1, volume / gain) : volume;
         state.volume = volume;
      }
   }

   // Where the page tells the length, the file is not touched before Play: no request at all.
   // Raised again only once the new source is set, or the old one would be fetched.
   function beforeSource(player, index, autoplay) {
      var state = extras.get(player);
      state.pending = null;
      state.preload = !autoplay && factDuration(player, index) !== null ? 'none' : 'auto';
      if (state.preload === 'none') {
         player.audio.preload = 'none';
      }
   }

   function afterLoad(player) {
      var state = extras.get(player);
      if (state.preload === 'auto' && player.audio.preload !== 'auto') {
         player.audio.preload = 'auto';
      }
      setLevel(player, levelOf(player));
      showWave(player);
      showUnloaded(player);
      saveResume(player);
   }

   // Until the browser has read the file, the texts and the bar show the page's length and the
   // position playback will start from. False when there is nothing of that kind to show.
   function showUnloaded(player) {
      var audio = player.audio;
      var state = extras.get(player);
      var length = factDuration(player, player.currentIndex);
      if (audio.readyState > 0 || (length === null && state.pending == null)) {
         return false;
      }
      var time = state.pending || 0;
      setText(player.current, formatTime(time));
      setText(player.duration, formatTime(length === null ? NaN : length));
      if (player.progress) {
         var percent = length ? clamp(time * 100 / length, 0, 100) : 0;
         if (!state.held) {
            player.progress.value = percent;
            state.valuePercent = percent;
            showPlayed(player, percent);
         }
         player.progress.setAttribute('aria-valuetext', describeTime(time) + (length ? ' of ' + describeTime(length) : ''));
      }
      return true;
   }

   // The element keeps a position set before it has loaded (its default playback start
   // position) and starts there; `pending` remembers it for the texts and for a browser that
   // does not.
   function setPending(player, time) {
      var state = extras.get(player);
      state.pending = time;
      try {
         player.audio.currentTime = time;
      } catch (e) {
         // Applied once the metadata is in.
      }
      player.update();
   }

   // Moves the position, loaded or not.
   function seekTo(player, time) {
      var audio = player.audio;
      if (audio.readyState > 0 && isFinite(audio.duration)) {
         extras.get(player).pending = null;
         audio.currentTime = clamp(time, 0, audio.duration);
         player.update();
      } else {
         setPending(player, time);
      }
   }

   // The current track's waveform, drawn by lumifrost-player-waveform.min.js (beside this
   // script, loaded once for the page the first time a track with peaks is shown). The bars'
   // room is kept from the start, so that nothing moves when they come; without the file the
   // seek bar is the plain one.
   var WAVE_NAME = 'lumifrost-player-waveform.min.js';

   function peaksText(player) {
      var peaks = factsOf(player).p[player.currentIndex];
      return typeof peaks === 'string' && peaks !== '' ? peaks : null;
   }

   function showWave(player) {
      var progress = player.progress;
      var wrap = progress ? progress.parentNode : null;
      if (!wrap) {
         return;
      }
      wrap.classList.toggle('glass-wave', !!peaksText(player));
      if (!peaksText(player)) {
         return;
      }
      loadBeside(WAVE_NAME, function () {
         var draw = window.LumifrostPlayer && window.LumifrostPlayer.drawWave;
         var peaks = peaksText(player);
         if (!draw || !peaks) {
            wrap.classList.remove('glass-wave');
            return;
         }
         draw(wrap, progress, peaks, function (moves) {
            var state = extras.get(player);
            if (state.seek) {
               state.seek.moves.push.apply(state.seek.moves, moves);
               drawSeek(player, state.shownPercent || 0);
            }
         });
      });
   }

   function bindFacts(player) {
      var audio = player.audio;
      var state = extras.get(player);
      if (player.progress) {
         player.progress.addEventListener('input', function () {
            var length = factDuration(player, player.currentIndex);
            if (audio.readyState === 0 && length !== null) {
               setPending(player, length * parseFloat(player.progress.value) / 100);
            }
         });
      }
      // For a browser that starts at 0 all the same; a position moved meanwhile stands.
      audio.addEventListener('loadedmetadata', function () {
         var time = state.pending;
         state.pending = null;
         if (time != null && time > 0.5 && audio.currentTime < 0.5 && time < audio.duration) {
            audio.currentTime = time;
         }
      });
   }

   // --- Resume and deep links ---
   //
   // Per player id the current track, position and volume are kept in localStorage; a reload
   // or a return visit shows that track at that position, and Play starts there. An address
   // ending in #t=1:23 or #track=3&t=83 does the same for the first player of the page.
   // data-resume="off" on the player's root or its facts element turns both off.

   var RESUME_KEY = 'lumifrost-player-resume:';
   var RESUME_EVERY = 10;
   var linkTaken = false;

   function remembers(player) {
      return factsOf(player).resume && !!player.root.id;
   }

   // The parser of the address's fragment comes from this file beside the script, loaded only
   // for a fragment that may name a track or a time.
   var LINK_NAME = 'lumifrost-player-link.min.js';

   // Calls back with the { track (from 1), time } the address names, or null.
   function readLink(callback) {
      var hash = window.location.hash;
      if (!/(^#|&)(t|track)=/.test(hash)) {
         callback(null);
         return;
      }
      loadBeside(LINK_NAME, function () {
         var parse = window.LumifrostPlayer.parseLink;
         callback(parse ? parse(hash) : null);
      });
   }

   function applyLink(player, link) {
      var index = link.track !== null ? link.track - 1 : player.currentIndex;
      if (!player.tracks[index]) {
         return;
      }
      if (index !== player.currentIndex) {
         player.load(index, player.isPlaying);
      }
      var length = factDuration(player, index);
      var time = link.time || 0;
      seekTo(player, length !== null && time >= length ? 0 : time);
   }

   function readResume(player) {
      var saved = null;
      try {
         saved = JSON.parse(window.localStorage.getItem(RESUME_KEY + player.root.id));
      } catch (e) {
         return null;
      }
      if (!saved || typeof saved.url !== 'string') {
         return null;
      }
      var index = saved.index;
      var tracks = player.tracks;
      var urlOf = function (i) {
         return tracks[i] ? tracks[i].getAttribute('data-url') || '' : null;
      };
      // The playlist may have changed since: the address decides which track it was.
      if (urlOf(index) !== saved.url) {
         index = -1;
         for (var i = 0; i < tracks.length && index < 0; i++) {
            index = urlOf(i) === saved.url ? i : -1;
         }
      }
      if (index < 0) {
         return null;
      }
      return {
         index: index,
         time: typeof saved.time === 'number' && isFinite(saved.time) && saved.time > 0 ? saved.time : 0,
         volume: typeof saved.volume === 'number' && saved.volume >= 0 && saved.volume <= 1 ? saved.volume : null
      };
   }

   function saveResume(player) {
      var state = extras.get(player);
      var track = player.tracks[player.currentIndex];
      if (!state.resumed || !track || !remembers(player)) {
         return;
      }
      var audio = player.audio;
      var time = audio.readyState === 0 ? state.pending || 0 : audio.currentTime;
      try {
         window.localStorage.setItem(RESUME_KEY + player.root.id, JSON.stringify({
            url: track.getAttribute('data-url') || '',
            index: player.currentIndex,
            time: audio.ended || !isFinite(time) ? 0 : Math.round(time * 10) / 10,
            volume: levelOf(player)
         }));
      } catch (e) {
         // Storage refused or full: this visit is not remembered.
      }
   }

   function bindResume(player) {
      var audio = player.audio;
      var state = extras.get(player);
      // While the track plays on, a write every RESUME_EVERY seconds is enough: every way of
      // leaving the page (reload, closing, a hidden tab) and every stop, jump or change saves at once.
      var slot = function () {
         return player.currentIndex + ' ' + Math.floor(audio.currentTime / RESUME_EVERY);
      };
      var save = function () {
         state.savedSlot = slot();
         saveResume(player);
      };
      state.onSecond = function () {
         if (slot() !== state.savedSlot) {
            save();
         }
      };
      ['pause', 'seeked', 'ended', 'volumechange'].forEach(function (name) {
         audio.addEventListener(name, save);
      });
      window.addEventListener('pagehide', save);
      document.addEventListener('visibilitychange', function () {
         if (document.hidden) {
            save();
         }
      });
   }

   // After construction: the facts' controls, then the place to start from.
   function startFacts(player) {
      var state = extras.get(player);
      bindFacts(player);
      if (!remembers(player) || player.tracks.length === 0) {
         return;
      }
      bindResume(player);
      var start = function (link) {
         if (link) {
            applyLink(player, link);
         } else {
            var saved = readResume(player);
            if (saved) {
               if (saved.index !== player.currentIndex) {
                  player.load(saved.index, false);
               }
               if (saved.volume !== null) {
                  setLevel(player, saved.volume);
               }
               if (saved.time > 0) {
                  setPending(player, saved.time);
               }
            }
         }
         // Nothing is saved before: the saved place stays for a link that fails.
         state.resumed = true;
      };
      if (linkTaken) {
         start(null);
         return;
      }
      linkTaken = true;
      readLink(start);
      window.addEventListener('hashchange', function () {
         readLink(function (link) {
            if (link) {
               applyLink(player, link);
            }
         });
      });
   }

   function LumifrostPlayer(selector) {
      this.root = findRoot(selector);
      if (!this.root) {
         return;
      }
      extras.set(this, { live: null, announcePending: false, valueTextTime: 0, start: null, started: false });
      this.audio = new window.Audio();
      // Only the header until the visitor plays: the whole first track at every visit cost the
      // page's first pictures their bandwidth.
      this.audio.preload = 'metadata';
      this.currentIndex = 0;
      this.isPlaying = false;
      this.repeatMode = 'none';
      this.isShuffled = false;
      this.shuffled = [];
      this.tracks = Array.prototype.slice.call(this.root.querySelectorAll('.glass-track'));
      this.cache();
      this.bind();
      this.loadTrackDurations();
      if (this.tracks.length > 0) {
         this.load(0, false);
      }
      extras.get(this).started = true;
      startFacts(this);
   }

   LumifrostPlayer.prototype.cache = function () {
      var root = this.root;
      function find(className) {
         return root.querySelector('.' + className);
      }
      this.playPause = find('glass-play-pause');
      this.playIcon = find('glass-play-icon');
      this.prev = find('glass-prev');
      this.next = find('glass-next');
      this.shuffle = find('glass-shuffle');
      this.repeat = find('glass-repeat');
      this.progress = find('glass-progress');
      this.volume = find('glass-volume');
      this.current = find('glass-current-time');
      this.duration = find('glass-duration-time');
      this.title = find('glass-title');
      this.artist = find('glass-artist');
      this.cover = find('glass-cover-img');
      this.artwork = find('glass-artwork');
      this.ambient = find('glass-ambient');
      this.playlist = find('glass-playlist');
      this.togglePlaylist = find('glass-toggle-playlist');
      this.closePlaylist = find('glass-close-playlist');
      this.count = find('glass-track-count');
   };

   LumifrostPlayer.prototype.bind = function () {
      var self = this;
      var audio = this.audio;

      // One listener for the whole list, however long.
      this.root.addEventListener('click', function (event) {
         var track = event.target.closest ? event.target.closest('.glass-track') : null;
         var index = track ? self.tracks.indexOf(track) : -1;
         if (index < 0) {
            return;
         }
         if (!isAvailable(track)) {
            // Chosen all the same, so the visitor sees which; it is not played.
            self.load(index, false);
            say(self, trackText(track, 'data-title', 'Unknown Title') + ' is unavailable');
            return;
         }
         self.load(index, true);
         if (drawerOpen(self)) {
            closeDrawer(self);
         }
      });

      if (this.playPause) {
         this.playPause.addEventListener('click', function () {
            self.toggle();
         });
      }
      if (this.prev) {
         this.prev.addEventListener('click', function () {
            self.goto(-1);
         });
      }
      if (this.next) {
         this.next.addEventListener('click', function () {
            self.goto(1);
         });
      }

      if (this.shuffle) {
         this.shuffle.addEventListener('click', function () {
            self.isShuffled = !self.isShuffled;
            self.shuffle.classList.toggle('active-mode', self.isShuffled);
            self.shuffle.setAttribute('aria-pressed', self.isShuffled ? 'true' : 'false');
            if (self.isShuffled) {
               var order = [];
               for (var i = 0; i < self.tracks.length; i++) {
                  order.push(i);
               }
               self.shuffled = self.shuffleArray(order);
            } else {
               self.shuffled = [];
            }
         });
      }

      if (this.repeat) {
         this.repeat.addEventListener('click', function () {
            var nextMode = { none: 'one', one: 'all', all: 'none' };
            self.repeatMode = nextMode[self.repeatMode] || 'none';
            self.repeat.classList.toggle('active-mode', self.repeatMode !== 'none');
            setIcon(self.repeat, self.repeatMode === 'one' ? 'repeat_one' : 'repeat');
            self.repeat.setAttribute('aria-label', REPEAT_LABELS[self.repeatMode]);
         });
      }

      if (this.progress) {
         this.progress.addEventListener('input', function () {
            extras.get(self).valuePercent = parseFloat(self.progress.value);
            showPlayed(self, parseFloat(self.progress.value));
            if (isFinite(audio.duration)) {
               audio.currentTime = audio.duration * (parseFloat(self.progress.value) / 100);
            }
         });
      }

      if (this.volume) {
         this.volume.addEventListener('input', function () {
            setLevel(self, parseFloat(self.volume.value));
         });
      }

      if (this.togglePlaylist && this.playlist) {
         this.togglePlaylist.addEventListener('click', function () {
            if (isNarrow()) {
               self.playlist.classList.toggle('active');
            } else {
               self.root.classList.toggle('playlist-collapsed');
            }
            showPlaylistState(self);
            if (drawerOpen(self)) {
               focusRow(self, self.currentIndex);
            }
         });
      }

      if (this.closePlaylist && this.playlist) {
         this.closePlaylist.addEventListener('click', function () {
            if (isNarrow()) {
               closeDrawer(self);
            } else {
               self.root.classList.add('playlist-collapsed');
               showPlaylistState(self);
            }
         });
      }

      bindClock(this);
      audio.addEventListener('loadedmetadata', function () {
         self.update();
      });
      audio.addEventListener('ended', function () {
         self.ended();
      });
      audio.addEventListener('error', function () {
         // Only a source of which nothing could be played marks the track: an output error
         // (no sound device) comes while the file plays on. Either way the element says what plays.
         var failed = audio.error && audio.getAttribute('src') && audio.readyState < 2;
         var skip = extras.get(self).skip;
         if (failed && self.tracks[self.currentIndex]) {
            markUnavailable(self.tracks[self.currentIndex]);
            say(self, trackText(self.tracks[self.currentIndex], 'data-title', 'Unknown Title') + ' is unavailable');
         }
         // A failed source leaves the element unpaused with nothing to play.
         var going = self.isPlaying;
         self.isPlaying = !audio.paused && !(audio.error && audio.readyState < 2);
         self.updateState();
         // One reached by Next, Previous or the end of the one before is passed over the same
         // way, as the list does with tracks already known to be unavailable; a track the
         // visitor chose stays chosen.
         if (failed && going && skip < 0) {
            self.goto(-1);
         } else if (failed && going && skip > 0 && self.repeatMode !== 'one') {
            self.ended();
         }
      });
      audio.addEventListener('stalled', function () {
         self.updateState();
      });

      if (this.volume) {
         setLevel(this, parseFloat(this.volume.value));
      }

      bindExtras(this);
   };

   // Lengths the page tells are written into every row at once: a row the browser skips (it is
   // out of view) costs only its text, and a screen reader finds every length from the start.
   // Addresses without one go to the probes at once, in list order.
   LumifrostPlayer.prototype.loadTrackDurations = function () {
      var self = this;
      var pairs = [];
      this.tracks.forEach(function (track, index) {
         var cell = track.querySelector('.glass-track-duration');
         var url = track.getAttribute('data-url');
         if (!cell || !url) {
            return;
         }
         if (factDuration(self, index) === null) {
            pairs.push(url, cell);
         } else {
            showFactDuration(self, index, cell);
         }
      });
      if (pairs.length > 0) {
         probeDurations(this, pairs);
      }
   };

   LumifrostPlayer.prototype.load = function (index, autoplay) {
      var track = this.tracks[index];
      if (!track) {
         return;
      }
      extras.get(this).skip = 0;
      var previous = this.tracks[this.currentIndex];
      var changed = previous !== track || !track.classList.contains('active');
      this.currentIndex = index;
      if (previous && previous !== track) {
         previous.classList.remove('active');
         previous.removeAttribute('aria-current');
      }
      track.classList.add('active');
      track.setAttribute('aria-current', 'true');
      tabRow(this, index);
      if (changed) {
         revealTrack(this, track);
      }

      if (this.title) {
         this.title.textContent = trackText(track, 'data-title', 'Unknown Title');
      }
      if (this.artist) {
         this.artist.textContent = trackText(track, 'data-artist', 'Unknown Artist');
      }
      if (this.cover) {
         this.cover.src = track.getAttribute('data-cover') || '';
      }
      if (this.count) {
         this.count.textContent = (index + 1) + ' / ' + this.tracks.length;
      }

      var url = track.getAttribute('data-url') || '';
      beforeSource(this, index, autoplay);
      if (url) {
         this.audio.src = url;
      } else {
         // No address: leave the element without a source instead of fetching the page itself.
         this.audio.removeAttribute('src');
         this.audio.load();
      }
      if (this.progress) {
         this.progress.value = 0;
         extras.get(this).valuePercent = 0;
         showPlayed(this, 0);
         this.progress.style.setProperty('--glass-buffered', '0%');
      }
      extras.get(this).announcePending = true;
      session(this, 'load');

      if (!autoplay) {
         this.isPlaying = false;
      } else {
         // An entry without an address has nothing to play; starting would fake a playing state.
         this.isPlaying = url !== '';
         if (this.isPlaying) {
            startPlayback(this);
         }
      }
      this.updateState();
      this.update();
      updateValueText(this, true);
      afterLoad(this);
   };

   LumifrostPlayer.prototype.toggle = function () {
      // Without tracks there is nothing to play; a source-less audio element would only
      // pretend to play.
      if (this.tracks.length === 0) {
         return;
      }
      if (!this.tracks.some(isAvailable)) {
         say(this, 'No track can be played: every file is missing or not audio');
         return;
      }
      if (!isAvailable(this.tracks[this.currentIndex]) && this.audio.paused) {
         this.goto(1);
         return;
      }
      // Nothing loaded yet: start the current track (the first, until one is chosen). A chosen
      // entry without an address stays chosen and silent.
      if (!this.audio.getAttribute('src')) {
         this.load(this.currentIndex, true);
         return;
      }
      if (this.audio.paused) {
         this.isPlaying = true;
         startPlayback(this);
      } else {
         this.isPlaying = false;
         this.audio.pause();
      }
      this.updateState();
   };

   LumifrostPlayer.prototype.updateState = function () {
      var playing = !this.audio.paused && this.isPlaying;
      if (this.playIcon) {
         this.playIcon.textContent = playing ? 'pause' : 'play_arrow';
      }
      if (this.playPause) {
         this.playPause.setAttribute('aria-label', playing ? 'Pause' : 'Play');
      }
      if (this.artwork) {
         this.artwork.classList.toggle('playing', playing);
      }
      if (this.cover) {
         this.cover.classList.toggle('playing', playing);
      }
      if (this.ambient) {
         this.ambient.classList.toggle('beat-active', playing);
      }
      session(this, 'update');
   };

   LumifrostPlayer.prototype.update = function () {
      var audio = this.audio;
      if (showUnloaded(this)) {
         return;
      }
      // Texts change once a second; writing them only then spares the layout.
      var time = formatTime(audio.currentTime);
      if (this.current && !showTicker(this)) {
         setText(this.current, time);
      }
      setText(this.duration, formatTime(audio.duration));
      if (this.progress) {
         var known = isFinite(audio.duration) && audio.duration > 0;
         var percent = known ? audio.currentTime * 100 / audio.duration : 0;
         // The thumb under the visitor's finger stays where they hold it. While the track
         // plays on, the drawing moves by itself and the value text tells the time; the value,
         // each write of which lays out the slider and costs a frame, follows the shown second
         // only while the slider has the focus (it is made exact when the focus comes). A jump
         // or a stop is written at once.
         var state = extras.get(this);
         var moving = advancing(this);
         var jump = Math.abs(percent - state.valuePercent) * (known ? audio.duration : 0) / 100;
         if (!state.held && percent !== state.valuePercent &&
            (!moving || (document.activeElement === this.progress && (time !== state.valueTime || !(jump < 1.5))))) {
            this.progress.value = percent;
            state.valuePercent = percent;
            state.valueTime = time;
         }
         if (!state.held && (moving ? seekAdrift(this) : state.shownPercent !== percent)) {
            showPlayed(this, percent);
         }
      }
      updateValueText(this, false);
   };

   LumifrostPlayer.prototype.ended = function () {
      if (this.repeatMode === 'one') {
         this.audio.currentTime = 0;
         startPlayback(this);
         return;
      }
      var last = true;
      for (var i = this.currentIndex + 1; i < this.tracks.length; i++) {
         last = last && !isAvailable(this.tracks[i]);
      }
      if (this.repeatMode === 'all' || !last || this.isShuffled) {
         this.goto(1);
         return;
      }
      this.isPlaying = false;
      this.updateState();
   };

   LumifrostPlayer.prototype.goto = function (step) {
      var count = this.tracks.length;
      if (count === 0) {
         return;
      }
      var tracks = this.tracks;
      var current = this.currentIndex;
      var index;
      // Unavailable tracks are passed over; with none to play, nothing moves.
      var choices = this.shuffled.filter(function (i) {
         return i !== current && isAvailable(tracks[i]);
      });
      if (this.isShuffled && count >= 2 && choices.length > 0) {
         index = choices[Math.floor(Math.random() * choices.length)];
      } else if (this.isShuffled && count >= 2 && !isAvailable(tracks[current])) {
         say(this, 'No track can be played: every file is missing or not audio');
         return;
      } else {
         index = current;
         for (var n = 0; n < count; n++) {
            index = (index + step + count) % count;
            if (isAvailable(tracks[index])) {
               break;
            }
         }
         if (!isAvailable(tracks[index])) {
            say(this, 'No track can be played: every file is missing or not audio');
            return;
         }
      }
      this.load(index, true);
      extras.get(this).skip = step;
   };

   LumifrostPlayer.prototype.shuffleArray = function (items) {
      for (var i = items.length - 1; i > 0; i--) {
         var j = Math.floor(Math.random() * (i + 1));
         var swap = items[i];
         items[i] = items[j];
         items[j] = swap;
      }
      return items;
   };

   // A slow device paints a long page while its markup is still arriving: a half-built player
   // would grow and re-centre piece by piece. Players stay unseen (their room kept) until the
   // page is parsed and they start; without this script nothing is hidden.
   // Where the browser lets a script in the head hold the page's rendering (an expect link,
   // Chromium), it is held until the page is parsed, for at most HOLD_MS: each picture painted
   // meanwhile would style and lay out the unfinished players, only for all of it to be done
   // again once they are built.
   var HOLD_MS = 1000;

   if (document.readyState === 'loading') {
      var parsing = document.documentElement;
      var hold = null;
      parsing.classList.add('glass-parsing');
      if (document.head && !document.body) {
         hold = document.createElement('link');
         hold.rel = 'expect';
         hold.href = '#lumifrost-player-parsed';
         hold.setAttribute('blocking', 'render');
         document.head.appendChild(hold);
         window.setTimeout(function () {
            hold.remove();
         }, HOLD_MS);
      }
      document.addEventListener('DOMContentLoaded', function () {
         parsing.classList.remove('glass-parsing');
         if (hold) {
            hold.remove();
         }
      });
   }

   window.LumifrostPlayer = LumifrostPlayer;
})(window);
