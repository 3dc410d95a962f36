// The duration probes of the published player, for tracks whose length the page does not
// tell. The player's script loads this file from beside itself only when such a track is
// there. On the page it queues the probes and answers them with media elements; started
// from there as a worker, the same file reads the lengths from the files' headers, off the
// page's main thread.
(function (self) {
   'use strict';

   // The worker: reads the lengths from the files' headers, off the page's main thread. It
   // refers to nothing outside itself, as the page starts it from its source text.
   function readerWorker(scope) {
      // The header reader, self-contained so that it can run in a worker, off the page's
      // main thread: answers fetchDuration(url, signal) for the given global scope.
      function headerReader(scope) {
         // Bytes read from the start of a file; one more range of this size where the format needs it.
         var HEAD_BYTES = 16384;

         function ascii(bytes, at, length) {
            var text = '';
            for (var i = 0; i < length; i++) {
               text += String.fromCharCode(bytes[at + i]);
            }
            return text;
         }

         function u16le(b, at) {
            return b[at] | (b[at + 1] << 8);
         }

         function u32le(b, at) {
            return (b[at] | (b[at + 1] << 8) | (b[at + 2] << 16)) + b[at + 3] * 16777216;
         }

         function u32be(b, at) {
            return b[at] * 16777216 + ((b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]);
         }

         // The bytes read of one file: the head from offset 0 and at most one more piece.
         function FileBytes(head, total) {
            this.pieces = [{ at: 0, bytes: head }];
            this.total = total;
         }

         // The bytes [at, at + length) as an array indexed from 0, or null when not read.
         FileBytes.prototype.get = function (at, length) {
            for (var i = 0; i < this.pieces.length; i++) {
               var piece = this.pieces[i];
               if (at >= piece.at && at + length <= piece.at + piece.bytes.length) {
                  return piece.bytes.subarray(at - piece.at, at - piece.at + length);
               }
            }
            return null;
         };

         // The bytes from `at` to the end of the piece that holds it, or null.
         FileBytes.prototype.from = function (at) {
            for (var i = this.pieces.length - 1; i >= 0; i--) {
               var piece = this.pieces[i];
               if (at >= piece.at && at < piece.at + piece.bytes.length) {
                  return piece.bytes.subarray(at - piece.at);
               }
            }
            return null;
         };

         // Parsers answer { seconds }, { need: offset } for one more range from that offset, or
         // null when the header says nothing they understand.
         function seconds(value) {
            return isFinite(value) && value >= 0 ? { seconds: value } : null;
         }

         function wavDuration(file) {
            var at = 12;
            var fmt = null;
            var factSamples = -1;
            for (;;) {
               var chunk = file.get(at, 8);
               if (!chunk) {
                  return file.total > at + 8 ? { need: at } : null;
               }
               var id = ascii(chunk, 0, 4);
               var size = u32le(chunk, 4);
               var body = at + 8;
               if (id === 'fmt ') {
                  var f = file.get(body, Math.min(size, 40));
                  if (!f || size < 16) {
                     return null;
                  }
                  fmt = { tag: u16le(f, 0), rate: u32le(f, 4), byteRate: u32le(f, 8), align: u16le(f, 12) };
                  if (fmt.tag === 0xfffe && size >= 26) {
                     // WAVE_FORMAT_EXTENSIBLE: the real format leads the sub-format GUID.
                     fmt.tag = u16le(f, 24);
                  }
               } else if (id === 'fact' && size >= 4) {
                  var fact = file.get(body, 4);
                  factSamples = fact ? u32le(fact, 0) : -1;
               } else if (id === 'data') {
                  if (!fmt || fmt.rate === 0) {
                     return null;
                  }
                  // Streamed writers leave the size at 0 or all ones; the file's end bounds it.
                  var dataSize = size;
                  if (file.total > 0 && (size === 0 || size === 0xffffffff || body + size > file.total)) {
                     dataSize = file.total - body;
                  }
                  var pcm = fmt.tag === 1 || fmt.tag === 3 || fmt.tag === 6 || fmt.tag === 7;
                  if (!pcm && factSamples >= 0) {
                     return seconds(factSamples / fmt.rate);
                  }
                  var bytesPerSecond = fmt.align > 0 ? fmt.align * fmt.rate : fmt.byteRate;
                  return bytesPerSecond > 0 ? seconds(dataSize / bytesPerSecond) : null;
               }
               at = body + size + (size & 1);
            }
         }

         var MP3_RATES = [[11025, 12000, 8000], null, [22050, 24000, 16000], [44100, 48000, 32000]];
         var MP3_KBPS = {
            '3-3': [0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448],
            '3-2': [0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384],
            '3-1': [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320],
            '2-3': [0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256],
            '2-2': [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160]
         };

         // An MPEG audio frame header at b[i], or null.
         function mp3Frame(b, i) {
            if (b[i] !== 0xff || (b[i + 1] & 0xe0) !== 0xe0) {
               return null;
            }
            var version = (b[i + 1] >> 3) & 3;
            var layer = (b[i + 1] >> 1) & 3;
            var kbpsIndex = b[i + 2] >> 4;
            var rateIndex = (b[i + 2] >> 2) & 3;
            if (version === 1 || layer === 0 || kbpsIndex === 0 || kbpsIndex === 15 || rateIndex === 3) {
               return null;
            }
            var table = MP3_KBPS[(version === 3 ? 3 : 2) + '-' + (version !== 3 && layer === 1 ? 2 : layer)];
            var kbps = table[kbpsIndex];
            var rate = MP3_RATES[version][rateIndex];
            var samples = layer === 3 ? 384 : layer === 2 || version === 3 ? 1152 : 576;
            var padding = (b[i + 2] >> 1) & 1;
            var length = layer === 3 ? (Math.floor(12000 * kbps / rate) + padding) * 4 :
               Math.floor(samples / 8 * 1000 * kbps / rate) + padding;
            return { version: version, mono: (b[i + 3] >> 6) === 3, kbps: kbps, rate: rate, samples: samples, length: length };
         }

         function mp3Duration(file, start) {
            var b = file.from(start);
            if (!b || (b.length < 2048 && !(start + b.length >= file.total))) {
               return { need: start };
            }
            // The first frame whose successor also starts where its length says.
            var i = 0;
            var frame = null;
            for (; i + 4 <= b.length && i < 4096; i++) {
               frame = mp3Frame(b, i);
               if (frame && (i + frame.length + 4 > b.length || mp3Frame(b, i + frame.length))) {
                  break;
               }
               frame = null;
            }
            if (!frame) {
               return null;
            }
            var side = frame.version === 3 ? (frame.mono ? 17 : 32) : (frame.mono ? 9 : 17);
            var xing = i + 4 + side;
            var tag = xing + 12 <= b.length ? ascii(b, xing, 4) : '';
            if ((tag === 'Xing' || tag === 'Info') && (u32be(b, xing + 4) & 1)) {
               return seconds(u32be(b, xing + 8) * frame.samples / frame.rate);
            }
            var vbri = i + 36;
            if (vbri + 18 <= b.length && ascii(b, vbri, 4) === 'VBRI') {
               return seconds(u32be(b, vbri + 14) * frame.samples / frame.rate);
            }
            if (!(file.total > 0)) {
               return null;
            }
            // No frame count: the audio bytes over the bit rate, exact for constant bit rate. For a
            // variable rate without Xing or VBRI frame it is an estimate from the mean rate of the
            // frames read here, off by as much as those frames' rate differs from the file's mean:
            // a few per cent on music, up to a factor of two where the file opens with silence.
            var bits = 0;
            var time = 0;
            for (var at = i; at + 4 <= b.length; at += frame.length) {
               frame = mp3Frame(b, at);
               if (!frame) {
                  break;
               }
               bits += frame.length * 8;
               time += frame.samples / frame.rate;
            }
            return time > 0 ? seconds((file.total - start - i) * 8 * time / bits) : null;
         }

         function id3Length(b) {
            if (b.length < 10 || ascii(b, 0, 3) !== 'ID3') {
               return 0;
            }
            var size = (b[6] & 0x7f) * 2097152 + (b[7] & 0x7f) * 16384 + (b[8] & 0x7f) * 128 + (b[9] & 0x7f);
            return 10 + size + (b[5] & 0x10 ? 10 : 0);
         }

         function flacDuration(file, start) {
            var block = file.get(start + 4, 4 + 18);
            if (!block) {
               return { need: start };
            }
            if ((block[0] & 0x7f) !== 0) {
               return null;
            }
            var info = block.subarray(4);
            var rate = (info[10] << 12) | (info[11] << 4) | (info[12] >> 4);
            var samples = (info[13] & 0x0f) * 4294967296 + u32be(info, 14);
            return rate > 0 && samples > 0 ? seconds(samples / rate) : null;
         }

         function mp4Duration(file) {
            var at = 0;
            while (at + 8 <= file.total) {
               var box = file.get(at, 16) || file.get(at, 8);
               if (!box) {
                  return { need: at };
               }
               var size = u32be(box, 0);
               var type = ascii(box, 4, 4);
               if (size === 1) {
                  if (box.length < 16) {
                     return { need: at };
                  }
                  size = u32be(box, 8) * 4294967296 + u32be(box, 12);
               } else if (size === 0) {
                  size = file.total - at;
               }
               if (size < 8) {
                  return null;
               }
               if (type === 'moov') {
                  return moovDuration(file, at + 8, at + size) || (file.get(at, 8 + 120) ? null : { need: at });
               }
               at += size;
            }
            return null;
         }

         // mvhd of the movie, or else mdhd of its first track, whichever is read first.
         function moovDuration(file, at, end) {
            while (at + 8 <= end) {
               var box = file.get(at, 8);
               if (!box) {
                  return null;
               }
               var size = u32be(box, 0);
               var type = ascii(box, 4, 4);
               if (size < 8) {
                  return null;
               }
               if (type === 'mvhd' || type === 'mdhd') {
                  var h = file.get(at + 8, 32);
                  if (!h) {
                     return null;
                  }
                  var v1 = h[0] === 1;
                  var scale = u32be(h, v1 ? 20 : 12);
                  var length = v1 ? u32be(h, 24) * 4294967296 + u32be(h, 28) : u32be(h, 16);
                  if (scale > 0 && length > 0 && length !== 0xffffffff) {
                     return seconds(length / scale);
                  }
               } else if (type === 'trak' || type === 'mdia') {
                  var inner = moovDuration(file, at + 8, at + size);
                  if (inner) {
                     return inner;
                  }
               }
               at += size;
            }
            return null;
         }

         function oggDuration(file) {
            if (!(file.total > 0)) {
               return null;
            }
            var first = file.get(0, 27);
            var segments = first && file.get(27, first[26]);
            if (!segments) {
               return null;
            }
            var packet = 27 + first[26];
            var serial = u32le(first, 14);
            var head = file.get(packet, 19);
            var rate = 0;
            var skip = 0;
            if (head && ascii(head, 0, 7) === '\x01vorbis') {
               rate = u32le(head, 12);
            } else if (head && ascii(head, 0, 8) === 'OpusHead') {
               // Opus positions count at 48 kHz whatever the input rate, from before the pre-skip.
               rate = 48000;
               skip = u16le(head, 10);
            }
            if (!rate) {
               return null;
            }
            var tailStart = Math.max(0, file.total - HEAD_BYTES);
            var tail = file.get(tailStart, file.total - tailStart);
            if (!tail) {
               return { need: tailStart };
            }
            // The last page of this stream with a position set.
            for (var i = tail.length - 27; i >= 0; i--) {
               if (tail[i] === 0x4f && ascii(tail, i, 4) === 'OggS' && tail[i + 4] === 0 && u32le(tail, i + 14) === serial) {
                  var low = u32le(tail, i + 6);
                  var high = u32le(tail, i + 10);
                  if (high !== 0xffffffff) {
                     return seconds((high * 4294967296 + low - skip) / rate);
                  }
               }
            }
            return null;
         }

         function headerDuration(file) {
            var head = file.pieces[0].bytes;
            if (head.length < 12) {
               return null;
            }
            var tag = ascii(head, 0, 4);
            if (tag === 'RIFF' && ascii(head, 8, 4) === 'WAVE') {
               return wavDuration(file);
            }
            if (tag === 'OggS') {
               return oggDuration(file);
            }
            if (ascii(head, 4, 4) === 'ftyp') {
               return mp4Duration(file);
            }
            var start = id3Length(head);
            var at = file.get(start, 4);
            if (!at) {
               return { need: start };
            }
            return ascii(at, 0, 4) === 'fLaC' ? flacDuration(file, start) : mp3Duration(file, start);
         }

         // Reads bytes [start, start + HEAD_BYTES) of the file. Answers { bytes, total, ranged },
         // or { missing: true } for an address the server does not know. A server that ignores
         // the range and sends the whole file is cut off once enough has come.
         function readBytes(url, start, signal) {
            var range = 'bytes=' + start + '-' + (start + HEAD_BYTES - 1);
            return scope.fetch(url, { headers: { Range: range }, signal: signal }).then(function (response) {
               if (response.status === 404 || response.status === 410) {
                  return { missing: true };
               }
               var ranged = response.status === 206;
               if (!ranged && !(response.status === 200 && start === 0)) {
                  throw new Error('no range');
               }
               var total = 0;
               var match = /\/(\d+)\s*$/.exec(response.headers.get('Content-Range') || '');
               if (match) {
                  total = Number(match[1]);
               } else if (!ranged) {
                  total = Number(response.headers.get('Content-Length')) || 0;
               }
               if (ranged) {
                  // A server that keeps to the range sends little; take it in one piece.
                  return response.arrayBuffer().then(function (body) {
                     return { bytes: new Uint8Array(body, 0, Math.min(body.byteLength, HEAD_BYTES)), total: total, ranged: true };
                  });
               }
               var reader = response.body.getReader();
               var chunks = [];
               var length = 0;
               function next() {
                  return reader.read().then(function (step) {
                     if (!step.done) {
                        chunks.push(step.value);
                        length += step.value.length;
                        if (length < HEAD_BYTES) {
                           return next();
                        }
                        reader.cancel().catch(function () {});
                     }
                     var bytes = new Uint8Array(Math.min(length, HEAD_BYTES));
                     var offset = 0;
                     for (var i = 0; i < chunks.length && offset < bytes.length; i++) {
                        var part = chunks[i].subarray(0, bytes.length - offset);
                        bytes.set(part, offset);
                        offset += part.length;
                     }
                     return { bytes: bytes, total: total, ranged: ranged };
                  });
               }
               return next();
            });
         }

         // Resolves to a duration in seconds, 'missing', or null when the header told nothing.
         function fetchDuration(url, signal) {
            return readBytes(url, 0, signal).then(function (first) {
               if (first.missing) {
                  return 'missing';
               }
               // A server that says nothing of the size has sent it all when it sent less than asked.
               var file = new FileBytes(first.bytes, first.total || (first.bytes.length < HEAD_BYTES ? first.bytes.length : 0));
               var result = headerDuration(file);
               if (result && typeof result.need === 'number' && first.ranged && result.need < file.total &&
                  result.need > 0) {
                  return readBytes(url, result.need, signal).then(function (more) {
                     if (more.missing) {
                        return null;
                     }
                     file.pieces.push({ at: result.need, bytes: more.bytes });
                     var again = headerDuration(file);
                     return again && typeof again.seconds === 'number' ? again.seconds : null;
                  });
               }
               return result && typeof result.seconds === 'number' ? result.seconds : null;
            });
         }

         return fetchDuration;
      }

      // The probe queue of the worker, self-contained like headerReader: the page posts its
      // addresses once, the worker keeps `limit` reads in flight and posts the answers in
      // batches, so the page's thread wakes a few times for hundreds of tracks. An answer of
      // null (no header read) keeps its slot until the page says its media element is done.
      function probeRunner(scope, fetchDuration) {
         var queue = [];
         var retries = [];
         var running = {};
         var busy = 0;
         var limit = 4;
         var deadline = 10000;
         var outbox = [];
         var sending = 0;
         var BATCH_MS = 100;

         function send() {
            sending = 0;
            var answers = outbox;
            outbox = [];
            scope.postMessage({ answers: answers });
         }
         function answer(id, value) {
            outbox.push(id, value);
            if (!sending) {
               sending = scope.setTimeout(send, BATCH_MS);
            }
         }
         function release(id) {
            if (running[id]) {
               scope.clearTimeout(running[id].timer);
               delete running[id];
               busy--;
            }
         }
         function start(job) {
            var controller = new scope.AbortController();
            var entry = { controller: controller, timer: 0, held: false };
            running[job.id] = entry;
            busy++;
            job.tries = (job.tries || 0) + 1;
            // Gave up: the cell keeps "--:--" and the address gets one more try later.
            entry.timer = scope.setTimeout(function () {
               controller.abort();
               release(job.id);
               if (job.tries < 2) {
                  retries.push(job);
               }
               pump();
            }, deadline);
            fetchDuration(job.url, controller.signal).then(function (value) {
               return value;
            }, function () {
               return null;
            }).then(function (value) {
               if (running[job.id] !== entry || entry.held) {
                  return;
               }
               if (value === null) {
                  entry.held = true;
                  scope.clearTimeout(entry.timer);
               } else {
                  release(job.id);
                  pump();
               }
               answer(job.id, value);
            });
         }
         function pump() {
            if (queue.length === 0 && busy === 0 && retries.length > 0) {
               queue = retries;
               retries = [];
            }
            while (busy < limit && queue.length > 0) {
               start(queue.shift());
            }
         }
         scope.onmessage = function (event) {
            var message = event.data;
            if (message.jobs) {
               limit = message.limit || limit;
               deadline = message.deadline || deadline;
               queue = queue.concat(message.jobs);
            } else if (message.first) {
               var front = [];
               var wanted = {};
               message.first.forEach(function (id) {
                  wanted[id] = true;
               });
               queue = queue.filter(function (job) {
                  if (wanted[job.id]) {
                     front.push(job);
                     return false;
                  }
                  return true;
               });
               queue = front.concat(queue);
            } else if (message.release) {
               release(message.release);
            }
            pump();
         };
      }

      probeRunner(scope, headerReader(scope));
   }

   // The player's page side: loaded beside the player's script as a classic script, it
   // probes the lengths of the tracks the page does not tell, for every player of the page.
   function pageProbes(window) {
      var document = window.document;

      // Duration probes allowed at once on the page; hundreds at once stall browsers.
      var PROBE_LIMIT = 4;

      // The player script's own: the time text and the mark of a track that cannot play.
      var formatTime;
      var markUnavailable;

      // --- Duration probes ---
      //
      // A track's length comes from its file's own header, read with a ranged fetch: a few
      // kilobytes instead of the megabytes a media element buffers for its metadata. Where
      // the header cannot be read (an unknown format, a server without CORS, a file:// page,
      // no worker) a metadata-only media element answers instead.

      // A probe that has no answer by then gives up; its cell keeps "--:--".
      var PROBE_DEADLINE_MS = 10000;

      // The worker that probes for the page reads the headers. It is made from readerWorker's
      // text, so that the page fetches this file once; where there is none (a content security
      // policy that forbids it, an old browser) media elements answer alone.
      var headerWorker;
      var workerJobCount = 0;
      // Addresses the worker probes: job id -> url, and how many it has not answered.
      var workerProbes = {};
      var workerPending = 0;

      function probeWorker() {
         if (headerWorker !== undefined) {
            return headerWorker;
         }
         headerWorker = null;
         try {
            headerWorker = new window.Worker(window.URL.createObjectURL(new window.Blob(['"use strict";(' + readerWorker + ')(self)'],
               { type: 'text/javascript' })));
            headerWorker.onmessage = function (event) {
               var answers = event.data.answers || [];
               for (var i = 0; i < answers.length; i += 2) {
                  workerAnswer(answers[i], answers[i + 1]);
               }
               runProbes();
            };
            headerWorker.onerror = function () {
               // Refused or failed: its addresses go back to the page's own queue.
               var urls = Object.keys(workerProbes).map(function (id) {
                  return workerProbes[id];
               });
               workerProbes = {};
               workerPending = 0;
               headerWorker.terminate();
               headerWorker = null;
               probeQueue = urls.concat(probeQueue);
               runProbes();
            };
         } catch (e) {
            headerWorker = null;
         }
         return headerWorker;
      }

      // Hands the queued addresses that can be fetched to the worker, in their order.
      function queueInWorker(worker) {
         var jobs = [];
         probeQueue = probeQueue.filter(function (url) {
            if (!fetchable(url)) {
               return true;
            }
            var id = ++workerJobCount;
            probed.get(url).job = id;
            workerProbes[id] = url;
            jobs.push({ id: id, url: new window.URL(url, document.baseURI).href });
            return false;
         });
         if (jobs.length > 0) {
            workerPending += jobs.length;
            worker.postMessage({ jobs: jobs, limit: PROBE_LIMIT, deadline: PROBE_DEADLINE_MS });
         }
      }

      // The worker's answer for one address: seconds, 'missing', or null when the media
      // element must answer; the element then runs in the worker's slot.
      function workerAnswer(id, value) {
         var url = workerProbes[id];
         if (url === undefined) {
            return;
         }
         var entry = probed.get(url);
         if (value !== null) {
            delete workerProbes[id];
            workerPending--;
            settleProbe(entry, value);
            return;
         }
         var worker = headerWorker;
         var timer = 0;
         var release = elementDuration(url, function (answer) {
            done(answer);
         });
         timer = window.setTimeout(function () {
            release();
            done(undefined);
         }, PROBE_DEADLINE_MS);
         function done(answer) {
            window.clearTimeout(timer);
            if (workerProbes[id] !== url) {
               return;
            }
            delete workerProbes[id];
            workerPending--;
            if (worker) {
               worker.postMessage({ release: id });
            }
            if (answer !== undefined) {
               settleProbe(entry, answer);
            }
            runProbes();
         }
      }

      var pageFetches = /^https?:$/.test(window.location.protocol) && typeof window.fetch === 'function' &&
         typeof window.AbortController === 'function';

      function fetchable(url) {
         // A relative address shares the page's scheme; only absolute ones need parsing.
         if (!/^[a-z][a-z0-9+.-]*:/i.test(url)) {
            return pageFetches;
         }
         return pageFetches && /^https?:/i.test(url);
      }

      // The media element's answer: a duration, 'missing' on an error. Calls back once; the
      // returned function releases the element early.
      function elementDuration(url, callback) {
         var probe = new window.Audio();
         function release() {
            probe.removeEventListener('loadedmetadata', onMetadata);
            probe.removeEventListener('error', onError);
            // Release the probe's connection and decoder.
            probe.removeAttribute('src');
            probe.load();
         }
         function onMetadata() {
            var value = probe.duration;
            release();
            callback(value);
         }
         function onError() {
            release();
            callback('missing');
         }
         probe.preload = 'metadata';
         probe.addEventListener('loadedmetadata', onMetadata);
         probe.addEventListener('error', onError);
         probe.src = url;
         return release;
      }

      // Duration probes shared by every player on the page: url -> { text, cells, missing }.
      var probed = new Map();
      var probeQueue = [];
      var probesRunning = 0;
      // Probes that gave up, tried once more when nothing else waits.
      var probeRetries = [];

      function requestDuration(url, cell) {
         var entry = probed.get(url);
         if (entry) {
            if (entry.text !== null) {
               showDuration(cell, entry);
            } else {
               entry.cells.push(cell);
            }
            return;
         }
         probed.set(url, { text: null, seconds: null, cells: [cell], missing: false, tries: 0 });
         probeQueue.push(url);
      }

      // Moves the addresses of the given cells to the front of the queue, keeping their order.
      function probeFirst(urls) {
         var front = [];
         var jobs = [];
         urls.forEach(function (url) {
            var at = probeQueue.indexOf(url);
            if (at >= 0) {
               probeQueue.splice(at, 1);
               front.push(url);
            }
            var entry = probed.get(url);
            if (entry && entry.job && workerProbes[entry.job] === url) {
               jobs.push(entry.job);
            }
         });
         probeQueue = front.concat(probeQueue);
         if (jobs.length > 0 && headerWorker) {
            headerWorker.postMessage({ first: jobs });
         }
      }

      function runProbes() {
         // The worker is made only once there is something to probe: with the durations on
         // the page there is nothing, and making it costs the page's thread.
         var worker = pageFetches && probeQueue.length > 0 ? probeWorker() : null;
         if (worker) {
            queueInWorker(worker);
         }
         if (probeQueue.length === 0 && probesRunning === 0 && probeRetries.length > 0) {
            probeQueue = probeRetries;
            probeRetries = [];
         }
         // What the worker cannot fetch waits until it is done: four probes in all, at most.
         while (probesRunning < PROBE_LIMIT && workerPending === 0 && probeQueue.length > 0) {
            startProbe(probeQueue.shift());
         }
      }

      function startProbe(url) {
         var entry = probed.get(url);
         var done = false;
         var releaseElement = null;
         var timer = 0;
         entry.tries++;
         function finish(value) {
            if (done) {
               return;
            }
            done = true;
            window.clearTimeout(timer);
            if (releaseElement) {
               releaseElement();
            }
            releaseElement = null;
            probesRunning--;
            if (value === undefined) {
               // Gave up: the cells keep "--:--" and the address gets one more try later.
               if (entry.tries < 2) {
                  probeRetries.push(url);
               }
            } else {
               settleProbe(entry, value);
            }
            runProbes();
         }
         probesRunning++;
         timer = window.setTimeout(function () {
            finish(undefined);
         }, PROBE_DEADLINE_MS);
         releaseElement = elementDuration(url, finish);
      }

      function settleProbe(entry, value) {
         entry.missing = value === 'missing';
         entry.text = entry.missing ? '0:00' : formatTime(value);
         entry.seconds = !entry.missing && isFinite(value) ? Math.round(value * 1000) / 1000 : null;
         entry.cells.forEach(function (cell) {
            writeCell(cell, entry);
         });
         entry.cells = [];
      }

      // Cell texts are written together in one animation frame, with no layout read between
      // them, and frames that write come at most every CELL_FRAME_MS: each costs a style,
      // layout and paint pass however few cells it brings.
      var CELL_FRAME_MS = 150;
      var cellWrites = [];
      var cellFrame = 0;
      var cellFlushed = 0;

      function writeCell(cell, entry) {
         cellWrites.push(cell, entry);
         if (!cellFrame) {
            cellFrame = window.setTimeout(function () {
               window.requestAnimationFrame(flushCells);
            }, Math.max(0, cellFlushed + CELL_FRAME_MS - Date.now()));
         }
      }

      function flushCells() {
         var writes = cellWrites;
         cellWrites = [];
         cellFrame = 0;
         cellFlushed = Date.now();
         for (var i = 0; i < writes.length; i += 2) {
            showDuration(writes[i], writes[i + 1]);
         }
      }

      // The cell's text, and the length in seconds on its track button for scripts of the page.
      function showDuration(cell, entry) {
         cell.textContent = entry.text;
         var track = cell.closest ? cell.closest('.glass-track') : null;
         if (track && entry.seconds !== null) {
            track.setAttribute('data-duration', String(entry.seconds));
         }
         if (track && entry.missing) {
            markUnavailable(track);
         }
      }

      // While the list scrolls, the durations of the tracks in view are probed next; a list
      // scrolled before this file came (a visitor, a resumed track far down) is looked at now.
      function watchList(player) {
         var box = player.tracks[0] ? player.tracks[0].parentNode : null;
         var frame = 0;
         if (!box || player.tracks.length < 2) {
            return;
         }
         function onScroll() {
            if (frame || (probeQueue.length === 0 && workerPending === 0)) {
               return;
            }
            frame = window.requestAnimationFrame(function () {
               frame = 0;
               var tracks = player.tracks;
               var outer = box.getBoundingClientRect();
               // The first track reaching into view, by bisection: a few reads for any length.
               var low = 0;
               var high = tracks.length - 1;
               while (low < high) {
                  var middle = (low + high) >> 1;
                  if (tracks[middle].getBoundingClientRect().bottom <= outer.top) {
                     low = middle + 1;
                  } else {
                     high = middle;
                  }
               }
               var urls = [];
               for (var i = low; i < tracks.length && tracks[i].getBoundingClientRect().top < outer.bottom; i++) {
                  var url = tracks[i].getAttribute('data-url');
                  if (url) {
                     urls.push(url);
                  }
               }
               probeFirst(urls);
            });
         }
         box.addEventListener('scroll', onScroll, { passive: true });
         if (box.scrollTop > 0) {
            onScroll();
         }
      }

      var LumifrostPlayer = window.LumifrostPlayer;
      if (LumifrostPlayer) {
         // pairs: url, duration cell, ... of the player's tracks without a length on the page.
         // format, mark: formatTime and markUnavailable of the player script, so both files write alike.
         LumifrostPlayer.probeDurations = function (player, pairs, format, mark) {
            formatTime = format;
            markUnavailable = mark;
            for (var i = 0; i < pairs.length; i += 2) {
               requestDuration(pairs[i], pairs[i + 1]);
            }
            watchList(player);
            runProbes();
         };
      }
   }

   if (self.document) {
      pageProbes(self);
   } else {
      readerWorker(self);
   }
})(self);
