// A small static file server on 127.0.0.1 that answers byte-range requests, so that
// audio elements can seek. It also keeps a log of the requests it saw and can hold
// back the answers for chosen paths, which lets a test watch "not yet known" states.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const TYPES = {
   '.html': 'text/html; charset=utf-8',
   '.css': 'text/css',
   '.js': 'text/javascript',
   '.mjs': 'text/javascript',
   '.wav': 'audio/wav',
   '.mp3': 'audio/mpeg',
   '.m4a': 'audio/mp4',
   '.ogg': 'audio/ogg',
   '.opus': 'audio/ogg',
   '.flac': 'audio/flac',
   '.png': 'image/png',
   '.jpg': 'image/jpeg',
   '.webp': 'image/webp',
   '.ico': 'image/x-icon',
   '.svg': 'image/svg+xml',
   '.woff2': 'font/woff2',
};

// The bytes of a file of `size` that a Range header asks for, as { status, start, end } (200
// and the whole file without one), or null when it asks for nothing the file has (416).
export function byteRange(header, size) {
   const range = /^bytes=(\d*)-(\d*)$/.exec(header || '');
   if (!range) {
      return { status: 200, start: 0, end: size - 1 };
   }
   let start;
   let end = size - 1;
   if (range[1] === '') {
      start = Math.max(0, size - Number(range[2]));
   } else {
      start = Number(range[1]);
      if (range[2] !== '') {
         end = Math.min(end, Number(range[2]));
      }
   }
   return start >= size || start > end ? null : { status: 206, start, end };
}

// Answers the head of a request for a file of `size`: 416 for a range it does not have, else
// the status, length and range headers. Returns { start, end } of the body still to send, or
// null when the answer is complete (416, HEAD).
export function answerFileHead(req, res, size, headers, rangeHeader) {
   const part = byteRange(rangeHeader, size);
   if (!part) {
      res.writeHead(416, { 'Content-Range': `bytes */${size}` });
      res.end();
      return null;
   }
   const { status, start, end } = part;
   if (status === 206) {
      headers['Content-Range'] = `bytes ${start}-${end}/${size}`;
   }
   headers['Content-Length'] = String(end - start + 1);
   res.writeHead(status, headers);
   if (req.method === 'HEAD') {
      res.end();
      return null;
   }
   return { start, end };
}

export async function startServer(rootDir) {
   const state = {
      requests: [], // { path, range, start, end }
      open: new Map(), // path -> number of answers still streaming
      maxOpen: 0, // the most paths streaming at once (paths matching `watch`)
      watch: null, // RegExp of paths counted in maxOpen
      delayMs: 0, // wait before answering a watched path
      held: new Map(), // path -> list of callbacks waiting for release
      holdPattern: null, // paths held until release(); never released, they never answer
      ignoreRange: null, // RegExp of paths answered 200 with the whole file, whatever the Range
      trickleBytes: 0, // with ignoreRange: send the body in pieces of this size, 2 ms apart
   };

   function openCount() {
      let count = 0;
      for (const [p, n] of state.open) {
         if (n > 0 && state.watch && state.watch.test(p)) {
            count++;
         }
      }
      return count;
   }

   function serve(req, res, urlPath) {
      const file = path.join(rootDir, urlPath);
      if (!file.startsWith(rootDir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
         res.writeHead(404, { 'Content-Type': 'text/plain' });
         res.end('not found');
         return;
      }
      const size = fs.statSync(file).size;
      const type = TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream';
      const headers = { 'Content-Type': type, 'Accept-Ranges': 'bytes', 'Cache-Control': 'no-store' };
      const ignore = state.ignoreRange && state.ignoreRange.test(urlPath);
      const body = answerFileHead(req, res, size, headers, ignore ? '' : req.headers.range);
      if (!body) {
         return;
      }
      const { start, end } = body;
      const entry = req.logEntry;
      const count = (chunk) => {
         entry.bytes += chunk.length;
      };
      if (ignore && state.trickleBytes > 0) {
         const body = fs.readFileSync(file);
         let at = 0;
         const step = () => {
            if (res.destroyed || at >= body.length) {
               res.end();
               return;
            }
            const piece = body.subarray(at, at + state.trickleBytes);
            at += piece.length;
            count(piece);
            res.write(piece);
            setTimeout(step, 2);
         };
         step();
         return;
      }
      const stream = fs.createReadStream(file, { start, end });
      stream.on('data', count);
      stream.pipe(res);
   }

   const server = http.createServer((req, res) => {
      const url = new URL(req.url, 'http://127.0.0.1');
      const urlPath = decodeURIComponent(url.pathname);
      const entry = { path: urlPath, search: url.search, range: req.headers.range || '', start: Date.now(), end: 0, bytes: 0 };
      req.logEntry = entry;
      state.requests.push(entry);
      const key = urlPath + url.search;
      state.open.set(key, (state.open.get(key) || 0) + 1);
      state.maxOpen = Math.max(state.maxOpen, openCount());
      let closed = false;
      const finish = () => {
         if (!closed) {
            closed = true;
            entry.end = Date.now();
            state.open.set(key, state.open.get(key) - 1);
         }
      };
      res.on('close', finish);
      res.on('finish', finish);

      const go = () => serve(req, res, urlPath);
      if (state.holdPattern && state.holdPattern.test(urlPath)) {
         if (!state.held.has(urlPath)) {
            state.held.set(urlPath, []);
         }
         state.held.get(urlPath).push(go);
      } else if (state.delayMs > 0 && state.watch && state.watch.test(key)) {
         setTimeout(go, state.delayMs);
      } else {
         go();
      }
   });
   // Chromium keeps media connections open; do not let them hold the process at the end.
   server.keepAliveTimeout = 1000;

   await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
   const origin = `http://127.0.0.1:${server.address().port}`;

   return {
      origin,
      state,
      // Answers every held request and stops holding.
      release() {
         state.holdPattern = null;
         for (const callbacks of state.held.values()) {
            callbacks.forEach((cb) => cb());
         }
         state.held.clear();
      },
      requestsFor(pattern) {
         return state.requests.filter((r) => pattern.test(r.path + r.search));
      },
      resetLog() {
         state.requests = [];
         state.maxOpen = 0;
      },
      async close() {
         this.release();
         server.closeAllConnections();
         await new Promise((resolve) => server.close(resolve));
      },
   };
}
