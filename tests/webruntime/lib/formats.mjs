// Short audio files of every format the player reads durations from, made with Debian's
// ffmpeg and sox, each under 20 kB. The expected duration of each is ffprobe's.
// Several are sized so that the part the player needs lies beyond the first 16 kB read
// (moov at the end, a long ID3v2 tag, the last Ogg page), which takes a second range.
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';

const tone = (rate, seconds) => ['-f', 'lavfi', '-i', `sine=frequency=440:sample_rate=${rate}:duration=${seconds}`, '-ac', '1'];
const ffmpeg = (...args) => ['ffmpeg', '-v', 'error', '-y', ...args];
const longTag = 'x'.repeat(17000);

// file -> command line writing it (the last argument is the file).
export const FORMATS = {
   'pcm-8bit.wav': ffmpeg(...tone(8000, 1.2), '-c:a', 'pcm_u8'),
   'pcm-16bit.wav': ffmpeg(...tone(8000, 1.15), '-c:a', 'pcm_s16le'),
   // sox writes 24-bit samples as WAVE_FORMAT_EXTENSIBLE.
   'extensible-24bit.wav': ['sox', '-n', '-r', '8000', '-b', '24', '-c', '1'],
   'cbr.mp3': ffmpeg(...tone(22050, 3.1), '-c:a', 'libmp3lame', '-b:a', '32k', '-write_xing', '0'),
   'vbr-xing.mp3': ffmpeg(...tone(22050, 2.6), '-c:a', 'libmp3lame', '-q:a', '9'),
   'id3-tagged.mp3': ffmpeg(...tone(22050, 0.5), '-c:a', 'libmp3lame', '-b:a', '16k', '-metadata', `comment=${longTag}`),
   'moov-first.m4a': ffmpeg(...tone(22050, 2.2), '-c:a', 'aac', '-b:a', '24k', '-movflags', '+faststart'),
   'moov-last.m4a': ffmpeg(...tone(22050, 5.4), '-c:a', 'aac', '-b:a', '24k'),
   'vorbis.ogg': ffmpeg(...tone(22050, 12), '-c:a', 'libvorbis', '-q:a', '4'),
   'opus.opus': ffmpeg(...tone(48000, 6.7), '-c:a', 'libopus', '-b:a', '20k'),
   'stream.flac': ffmpeg(...tone(8000, 1.4), '-c:a', 'flac'),
};

function soxTail(name) {
   return name === 'extensible-24bit.wav' ? ['synth', '0.6', 'sine', '440'] : [];
}

function probeSeconds(file) {
   const out = execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'format=duration', '-of', 'csv=p=0', file]);
   return Number(out.toString().trim());
}

// Writes the files into dir; answers [{ name, file, seconds, bytes }].
export function writeFormats(dir) {
   fs.mkdirSync(dir, { recursive: true });
   return Object.entries(FORMATS).map(([name, command]) => {
      const file = path.join(dir, name);
      const [program, ...args] = command;
      execFileSync(program, program === 'sox' ? [...args, file, ...soxTail(name)] : [...args, file], { stdio: 'pipe' });
      const bytes = fs.statSync(file).size;
      if (bytes >= 20000) {
         throw new Error(`${name} is ${bytes} bytes, meant to stay under 20 kB`);
      }
      return { name, file, seconds: probeSeconds(file), bytes };
   });
}
