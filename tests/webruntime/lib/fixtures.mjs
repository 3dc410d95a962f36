// Audio fixtures made on the fly: 8-bit mono PCM WAV files whose duration is exactly
// samples / rate, so the player's time texts can be predicted to the second.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

export function wavBytes(seconds, rate = 8000) {
   const samples = Math.round(seconds * rate);
   const buffer = Buffer.alloc(44 + samples);
   buffer.write('RIFF', 0, 'ascii');
   buffer.writeUInt32LE(36 + samples, 4);
   buffer.write('WAVE', 8, 'ascii');
   buffer.write('fmt ', 12, 'ascii');
   buffer.writeUInt32LE(16, 16);
   buffer.writeUInt16LE(1, 20); // PCM
   buffer.writeUInt16LE(1, 22); // mono
   buffer.writeUInt32LE(rate, 24);
   buffer.writeUInt32LE(rate, 28); // bytes per second
   buffer.writeUInt16LE(1, 32); // block align
   buffer.writeUInt16LE(8, 34); // bits per sample
   buffer.write('data', 36, 'ascii');
   buffer.writeUInt32LE(samples, 40);
   // A quiet 440 Hz tone; unsigned 8-bit samples centre on 128.
   for (let i = 0; i < samples; i++) {
      buffer[44 + i] = 128 + Math.round(20 * Math.sin((2 * Math.PI * 440 * i) / rate));
   }
   return buffer;
}

// Bytes that no decoder accepts, behind an audio file name.
export function brokenBytes() {
   return Buffer.from('This is not audio at all.\n'.repeat(64), 'ascii');
}

// A square RGB PNG with a diagonal colour gradient, as a cover picture.
export function coverPng(size = 160) {
   const crcTable = Array.from({ length: 256 }, (_, n) => {
      let c = n;
      for (let k = 0; k < 8; k++) {
         c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      }
      return c >>> 0;
   });
   const crc = (bytes) => {
      let c = 0xffffffff;
      for (const b of bytes) {
         c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
      }
      return (c ^ 0xffffffff) >>> 0;
   };
   const chunk = (type, data) => {
      const length = Buffer.alloc(4);
      length.writeUInt32BE(data.length);
      const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
      const sum = Buffer.alloc(4);
      sum.writeUInt32BE(crc(body));
      return Buffer.concat([length, body, sum]);
   };
   const header = Buffer.alloc(13);
   header.writeUInt32BE(size, 0);
   header.writeUInt32BE(size, 4);
   header[8] = 8; // bit depth
   header[9] = 2; // RGB
   const rows = Buffer.alloc(size * (1 + 3 * size));
   for (let y = 0; y < size; y++) {
      const row = y * (1 + 3 * size);
      for (let x = 0; x < size; x++) {
         const t = (x + y) / (2 * size);
         rows[row + 1 + 3 * x] = Math.round(40 + 200 * t);
         rows[row + 2 + 3 * x] = Math.round(30 + 60 * (1 - t));
         rows[row + 3 + 3 * x] = Math.round(120 + 120 * (1 - t));
      }
   }
   const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
   return Buffer.concat([signature, chunk('IHDR', header), chunk('IDAT', zlib.deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]);
}

// name -> { seconds, rate } or { broken: true }. "1:01" and "0:00" are the texts the playlist must show.
// Tests that play a track without testing its end use the long tones (90 s and more): a
// short one can end, and the player move on, while a busy machine runs the test.
export const FIXTURES = {
   'tone-2s.wav': { seconds: 2 },
   'tone-3s.wav': { seconds: 3 },
   'tone-4s.wav': { seconds: 4 },
   'held-3s.wav': { seconds: 3 },
   'half-second.wav': { seconds: 0.5 },
   'almost-minute.wav': { seconds: 59.9 },
   'minute-and-one.wav': { seconds: 61, rate: 4000 },
   'tone-90s.wav': { seconds: 90, rate: 4000 },
   'tone-100s.wav': { seconds: 100, rate: 4000 },
   'tone-110s.wav': { seconds: 110, rate: 4000 },
   'tone-120s.wav': { seconds: 120, rate: 4000 },
   'hour.wav': { seconds: 3600, rate: 3000 },
   'broken.wav': { broken: true },
   'cover.png': { picture: true },
};

export function writeFixtures(dir, names = Object.keys(FIXTURES)) {
   fs.mkdirSync(dir, { recursive: true });
   const paths = {};
   for (const name of names) {
      const spec = FIXTURES[name];
      const file = path.join(dir, name);
      if (!fs.existsSync(file)) {
         const bytes = spec.picture ? coverPng() : spec.broken ? brokenBytes() : wavBytes(spec.seconds, spec.rate);
         fs.writeFileSync(file, bytes);
      }
      paths[name] = file;
   }
   return paths;
}
