// The waveform of the published player's seek bar, for pages whose facts carry each track's
// peaks. The player's script loads this file from beside itself only when a track of such a
// page is chosen; pages without peaks never fetch it.
(function (window) {
   'use strict';

   var document = window.document;
   var SVG_NS = 'http://www.w3.org/2000/svg';

   // The parts drawn in each seek bar's wrapper.
   var waves = new WeakMap();

   // The bars' look, which the player's stylesheet leaves to this file; it keeps their room
   // (the height of .glass-wave) from the start.
   var RULES = '.glass-wave-fill,.glass-wave-bars{display:none}' +
      '.glass-wave>.glass-wave-fill{display:block;position:absolute;inset:0;overflow:hidden;pointer-events:none}' +
      '.glass-wave-played-bars,.glass-wave>.glass-wave-bars{position:absolute;inset:0;width:100%;height:100%}' +
      '.glass-wave>.glass-wave-bars{display:block;pointer-events:none}' +
      '.glass-wave-rest{fill:var(--text-muted);opacity:.45}' +
      '.glass-wave-played{fill:var(--accent-primary)}' +
      '.glass-wave>.glass-progress{position:relative;height:100%!important;background:transparent!important}';

   function decode(text) {
      try {
         var bytes = window.atob(text);
         var peaks = new Uint8Array(bytes.length);
         for (var i = 0; i < bytes.length; i++) {
            peaks[i] = bytes.charCodeAt(i);
         }
         return peaks.length > 0 ? peaks : null;
      } catch (e) {
         return null;
      }
   }

   // One bar per peak, in a 100 x 100 box stretched over the seek bar; silence keeps a sliver.
   function wavePath(peaks) {
      var step = 100 / peaks.length;
      var width = (step * 0.7).toFixed(3);
      var path = '';
      for (var i = 0; i < peaks.length; i++) {
         var height = Math.max(4, peaks[i] * 100 / 255);
         path += 'M' + (i * step + step * 0.15).toFixed(3) + ' ' + ((100 - height) / 2).toFixed(2) + 'h' + width +
            'v' + height.toFixed(2) + 'h-' + width + 'z';
      }
      return path;
   }

   function svgElement(name, attributes) {
      var element = document.createElementNS(SVG_NS, name);
      for (var key in attributes) {
         element.setAttribute(key, attributes[key]);
      }
      return element;
   }

   // The track's waveform under the seek bar, which stays the range input it was (keyboard,
   // assistive technology) over a transparent track. The played part is the same bars inside
   // a nested box as wide as the played share, which clips them.
   // wrap: the seek bar's wrapper; progress: the range input; text: the peaks in base64;
   // addMoves: hands the seek bar's animations parts that move with the played share, each
   // [element, offset, sign] (it moves by (share + offset) x sign of its own width).
   function drawWave(wrap, progress, text, addMoves) {
      var peaks = decode(text);
      var wave = waves.get(wrap);
      if (peaks && !wave) {
         var box = { viewBox: '0 0 100 100', preserveAspectRatio: 'none', 'aria-hidden': 'true', focusable: 'false' };
         var svg = svgElement('svg', box);
         var rest = svgElement('path', { class: 'glass-wave-rest' });
         svg.setAttribute('class', 'glass-wave-bars');
         svg.appendChild(rest);
         // The played bars lie in a box that opens from the left as far as the played share: the
         // box moves right and the bars inside it as far back, both in the seek bar's animations.
         var played = document.createElement('span');
         var playedBars = svgElement('svg', box);
         var bars = svgElement('path', { class: 'glass-wave-played' });
         played.className = 'glass-wave-fill';
         playedBars.setAttribute('class', 'glass-wave-played-bars');
         playedBars.appendChild(bars);
         played.appendChild(playedBars);
         wrap.insertBefore(svg, progress);
         wrap.insertBefore(played, progress);
         wave = { rest: rest, bars: bars };
         waves.set(wrap, wave);
         addMoves([[played, -1, 1], [playedBars, -1, -1]]);
      }
      if (wave && peaks) {
         var path = wavePath(peaks);
         wave.rest.setAttribute('d', path);
         wave.bars.setAttribute('d', path);
      }
      wrap.classList.toggle('glass-wave', !!peaks);
   }

   if (window.LumifrostPlayer) {
      var style = document.createElement('style');
      style.textContent = RULES;
      (document.head || document.documentElement).appendChild(style);
      window.LumifrostPlayer.drawWave = drawWave;
   }
})(window);
