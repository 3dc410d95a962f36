// Where the suite finds the sources, the built `lumifrost` and its output folder.
// CTest passes all three; run by hand, they fall back to the source tree and build/.
import path from 'node:path';
import fs from 'node:fs';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

export const SOURCE_DIR = process.env.LUMIFROST_SOURCE_DIR || path.resolve(here, '..', '..', '..');
export const LUMIFROST = process.env.LUMIFROST_BIN || path.join(SOURCE_DIR, 'build', 'bin', 'lumifrost');
export const OUTPUT_DIR =
   process.env.LUMIFROST_TEST_OUTPUT || path.join(SOURCE_DIR, 'build', 'tests', 'webruntime', 'output');
export const WEBRUNTIME_DIR = path.join(SOURCE_DIR, 'webruntime');

fs.mkdirSync(OUTPUT_DIR, { recursive: true });

// A fresh scratch folder under the output folder, one per test file and purpose.
export function scratchDir(name) {
   const dir = path.join(OUTPUT_DIR, name);
   fs.rmSync(dir, { recursive: true, force: true });
   fs.mkdirSync(dir, { recursive: true });
   return dir;
}
