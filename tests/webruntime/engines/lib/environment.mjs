// The desktop pieces an engine may need besides itself: an X display (Xvfb) for WebKitGTK,
// which has no headless mode of its own, and a PulseAudio server with a null sink, so that
// an engine that insists on an audio output device gets one that plays into nothing. Each
// is started per test run in the run's own folder and stopped at its end.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

const START_TIMEOUT_MS = 30000;

// A test process that ends early (a failed hook, an uncaught error) takes its servers along;
// nothing of a run is left on the machine for the next one.
const running = new Set();
process.on('exit', () => {
   for (const child of running) {
      child.kill('SIGKILL');
   }
});

function track(child) {
   running.add(child);
   child.once('exit', () => running.delete(child));
   return child;
}

function waitFor(check, what, child) {
   const deadline = Date.now() + START_TIMEOUT_MS;
   return new Promise((resolve, reject) => {
      const poll = () => {
         if (child.exitCode !== null) {
            reject(new Error(`${what} exited with ${child.exitCode}`));
         } else if (check()) {
            resolve();
         } else if (Date.now() > deadline) {
            reject(new Error(`${what} did not start within ${START_TIMEOUT_MS} ms`));
         } else {
            setTimeout(poll, 50);
         }
      };
      poll();
   });
}

async function stopChild(child) {
   if (child.exitCode !== null || child.signalCode !== null) {
      return;
   }
   const gone = new Promise((resolve) => child.once('exit', resolve));
   child.kill('SIGTERM');
   const timer = setTimeout(() => child.kill('SIGKILL'), 5000);
   await gone;
   clearTimeout(timer);
}

// Xvfb picks a free display number itself and writes it to the pipe given by -displayfd.
export async function startDisplay(dir, { width = 1600, height = 1200 } = {}) {
   fs.mkdirSync(dir, { recursive: true });
   const child = track(spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp', '-nolisten', 'unix',
      '-noreset'], { stdio: ['ignore', 'ignore', fs.openSync(path.join(dir, 'xvfb.log'), 'w'), 'pipe'] }));
   let number = '';
   child.stdio[3].on('data', (chunk) => {
      number += chunk.toString();
   });
   await waitFor(() => number.includes('\n'), 'Xvfb', child);
   return { display: `:${number.trim()}`, stop: () => stopChild(child) };
}

// A user-mode PulseAudio with only a null sink and an anonymous socket in dir. Run as root
// it warns that it is meant for users and runs all the same.
export async function startPulse(dir) {
   fs.mkdirSync(dir, { recursive: true, mode: 0o700 });
   const socket = path.join(dir, 'native');
   const env = { ...process.env, XDG_RUNTIME_DIR: dir, HOME: dir, PULSE_RUNTIME_PATH: dir };
   delete env.DBUS_SESSION_BUS_ADDRESS;
   const child = track(spawn('pulseaudio', ['-n', '--daemonize=no', '--exit-idle-time=-1', '--use-pid-file=no', '--log-target=stderr',
      '--disable-shm=yes', '--load=module-null-sink sink_name=lumifrost_null', '--load=module-always-sink',
      `--load=module-native-protocol-unix socket=${socket} auth-anonymous=1`], {
      env,
      stdio: ['ignore', 'ignore', fs.openSync(path.join(dir, 'pulseaudio.log'), 'w')],
   }));
   const server = `unix:${socket}`;
   // The socket appears once the protocol module listens on it.
   await waitFor(() => fs.existsSync(socket), 'pulseaudio', child);
   return { server, stop: () => stopChild(child) };
}
