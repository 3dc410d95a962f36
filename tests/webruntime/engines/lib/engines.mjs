// One small page interface over three browser engines, so that a test is written once:
//   Chromium         through playwright-core (Chrome DevTools Protocol), headless;
//   Firefox ESR      through puppeteer-core over WebDriver BiDi, headless;
//   WebKitGTK        through WebKitWebDriver (W3C WebDriver) and selenium-webdriver, in
//                    MiniBrowser on an Xvfb display, as WebKitGTK draws only into a window.
// A page offers goto, click, key, focus, evaluate, waitForFunction, screenshot (PNG bytes of
// the viewport) and setViewport. Functions given to evaluate take one JSON argument.
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import puppeteer from 'puppeteer-core';
import { Builder, By, Key } from 'selenium-webdriver';
import remote from 'selenium-webdriver/remote/index.js';
import portprober from 'selenium-webdriver/net/portprober.js';
import { CHROMIUM_FLAGS } from '../../lib/browser.mjs';
import { startDisplay, startPulse } from './environment.mjs';

export const ENGINES = ['chromium', 'firefox', 'webkit'];

// A deadline for a state that never comes, not a wait.
export const WAIT_TIMEOUT_MS = 45000;

const FIREFOX = process.env.LUMIFROST_FIREFOX || '/usr/bin/firefox-esr';
const WEBKIT_DRIVER = process.env.LUMIFROST_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
const MINIBROWSER = process.env.LUMIFROST_MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// Key names as the tests write them (those of playwright and puppeteer) in WebDriver's terms.
const WEBDRIVER_KEYS = {
   Space: ' ',
   Enter: Key.ENTER,
   Tab: Key.TAB,
   Home: Key.HOME,
   End: Key.END,
   ArrowLeft: Key.ARROW_LEFT,
   ArrowRight: Key.ARROW_RIGHT,
   ArrowUp: Key.ARROW_UP,
   ArrowDown: Key.ARROW_DOWN,
   Escape: Key.ESCAPE,
};

function waitTimeout(options) {
   return options?.timeout ?? WAIT_TIMEOUT_MS;
}

async function launchChromium() {
   const args = [...CHROMIUM_FLAGS];
   if (process.getuid?.() === 0) {
      args.push('--no-sandbox');
   }
   const browser = await chromium.launch({
      executablePath: process.env.LUMIFROST_CHROMIUM || '/usr/bin/chromium',
      headless: true,
      args,
   });
   return {
      name: 'chromium',
      async newPage({ width, height }) {
         const context = await browser.newContext({ viewport: { width, height } });
         const page = await context.newPage();
         page.setDefaultTimeout(WAIT_TIMEOUT_MS);
         return {
            goto: (url) => page.goto(url, { waitUntil: 'domcontentloaded' }),
            // Without Playwright's wait for an enabled element: a track the player marks
            // aria-disabled while the test reaches for it takes a visitor's click all the
            // same, as in the other engines.
            click: (selector) => page.click(selector, { force: true }),
            focus: (selector) => page.focus(selector),
            key: (name) => page.keyboard.press(name),
            evaluate: (fn, arg) => page.evaluate(fn, arg),
            waitForFunction: (fn, arg, options) =>
               page.waitForFunction(fn, arg, { timeout: waitTimeout(options) }).then(() => undefined),
            screenshot: () => page.screenshot({ type: 'png' }),
            setViewport: (w, h) => page.setViewportSize({ width: w, height: h }),
            close: () => context.close(),
         };
      },
      close: () => browser.close(),
   };
}

// Without an audio device PULSE_SERVER names a socket nobody listens on, so that the engine
// finds no sound server rather than one of the machine's.
async function startAudio(runDir, audioDevice) {
   if (audioDevice) {
      return startPulse(path.join(runDir, 'pulse'));
   }
   return { server: `unix:${path.join(runDir, 'no-sound-server')}`, stop: async () => {} };
}

async function launchFirefox(runDir, { audioDevice }) {
   const pulse = await startAudio(runDir, audioDevice);
   let browser;
   try {
      browser = await puppeteer.launch({
         browser: 'firefox',
         protocol: 'webDriverBiDi',
         executablePath: FIREFOX,
         headless: true,
         userDataDir: fs.mkdtempSync(path.join(runDir, 'firefox-profile-')),
         env: { ...process.env, PULSE_SERVER: pulse.server, MOZ_CRASHREPORTER_DISABLE: '1' },
         extraPrefsFirefox: {
            // Let a page start audio without a click, as the Chromium flags do.
            'media.autoplay.default': 0,
            'media.autoplay.blocking_policy': 0,
            // Nothing of Firefox's own goes to the network.
            'app.update.enabled': false,
            'browser.safebrowsing.malware.enabled': false,
            'browser.safebrowsing.phishing.enabled': false,
            'network.captive-portal-service.enabled': false,
            'network.connectivity-service.enabled': false,
            'toolkit.telemetry.enabled': false,
         },
      });
   } catch (error) {
      await pulse.stop();
      throw error;
   }
   return {
      name: 'firefox',
      async newPage({ width, height }) {
         // A user context per page: its own storage, as a fresh visitor has.
         const context = await browser.createBrowserContext();
         const page = await context.newPage();
         page.setDefaultTimeout(WAIT_TIMEOUT_MS);
         await page.setViewport({ width, height });
         return {
            goto: (url) => page.goto(url, { waitUntil: 'domcontentloaded' }),
            click: (selector) => page.click(selector),
            focus: (selector) => page.focus(selector),
            // Puppeteer names the space bar by its character.
            key: (name) => page.keyboard.press(name === 'Space' ? ' ' : name),
            evaluate: (fn, arg) => page.evaluate(fn, arg),
            waitForFunction: (fn, arg, options) =>
               page.waitForFunction(fn, { timeout: waitTimeout(options), polling: 50 }, arg).then(() => undefined),
            screenshot: async () => Buffer.from(await page.screenshot({ type: 'png' })),
            setViewport: (w, h) => page.setViewport({ width: w, height: h }),
            close: () => context.close(),
         };
      },
      async close() {
         try {
            await browser.close();
         } finally {
            await pulse.stop();
         }
      },
   };
}

// WebDriver's window rect is the outer size; MiniBrowser's own toolbar takes some of it, and
// the page learns of a new size a little after the window has it.
async function setWebKitViewport(driver, width, height) {
   const inner = () => driver.executeScript('return [window.innerWidth, window.innerHeight]');
   let now = await inner();
   for (let attempt = 0; attempt < 5 && (now[0] !== width || now[1] !== height); attempt++) {
      const rect = await driver.manage().window().getRect();
      await driver.manage().window().setRect({ x: 0, y: 0, width: rect.width + width - now[0], height: rect.height + height - now[1] });
      const before = now;
      await driver
         .wait(async () => {
            now = await inner();
            return now[0] !== before[0] || now[1] !== before[1];
         }, 5000, 'resize', 20)
         .catch(() => {});
   }
   if (now[0] !== width || now[1] !== height) {
      throw new Error(`WebKit viewport is ${now.join('x')}, not ${width}x${height}`);
   }
}

// MiniBrowser's toolbar is wider than a phone; a user style of GTK (not of the page, which
// WebKit draws with its own theme) shrinks it so that the window can be 390 pixels wide.
const MINIBROWSER_GTK_CSS = '* { font-size: 1px; min-width: 0; min-height: 0; padding: 0; margin: 0; border-width: 0; }\n';

async function launchWebKit(runDir, { audioDevice }) {
   const display = await startDisplay(path.join(runDir, 'display'));
   const pulse = await startAudio(runDir, audioDevice).catch(async (error) => {
      await display.stop();
      throw error;
   });
   const stopDesktop = async () => {
      await pulse.stop();
      await display.stop();
   };
   let service;
   let driver;
   try {
      const config = path.join(runDir, 'config');
      fs.mkdirSync(path.join(config, 'gtk-3.0'), { recursive: true });
      fs.writeFileSync(path.join(config, 'gtk-3.0', 'gtk.css'), MINIBROWSER_GTK_CSS);
      const env = { ...process.env, DISPLAY: display.display, PULSE_SERVER: pulse.server, XDG_CONFIG_HOME: config };
      delete env.WAYLAND_DISPLAY;
      // A free port of the system's choosing, so that several runs can share a machine.
      const port = await portprober.findFreePort('127.0.0.1');
      service = new remote.DriverService(WEBKIT_DRIVER, {
         port,
         hostname: '127.0.0.1',
         args: [`--port=${port}`, '--host=127.0.0.1'],
         env,
         stdio: ['ignore', 'ignore', fs.openSync(path.join(runDir, 'webkitwebdriver.log'), 'w')],
      });
      const url = await service.start(WAIT_TIMEOUT_MS);
      driver = await new Builder()
         .usingServer(url)
         .withCapabilities({
            browserName: 'MiniBrowser',
            'webkitgtk:browserOptions': {
               binary: MINIBROWSER,
               args: ['--automation', '--autoplay-policy=allow'],
            },
         })
         .build();
      await driver.manage().setTimeouts({ script: WAIT_TIMEOUT_MS, pageLoad: WAIT_TIMEOUT_MS });
   } catch (error) {
      await driver?.quit().catch(() => {});
      await service?.kill();
      await stopDesktop();
      throw error;
   }
   // One window for the whole run; each page starts from a blank document.
   const call = (fn, arg) => driver.executeScript(`return (${fn}).call(null, arguments[0]);`, arg === undefined ? null : arg);
   return {
      name: 'webkit',
      async newPage({ width, height }) {
         await driver.get('about:blank');
         await setWebKitViewport(driver, width, height);
         return {
            // Until the load event: asked for the 'eager' strategy, WebKitWebDriver never
            // answers the navigation.
            goto: (url) => driver.get(url),
            // A pointer click at the element's centre, in viewport coordinates. Under CSS zoom
            // WebKitGTK gives an element's box in its own zoomed space (so its driver calls
            // the control buttons not interactable); scaled by the zoom the point hits them.
            click: async (selector) => {
               const [x, y] = await call((s) => {
                  const element = document.querySelector(s);
                  element.scrollIntoView({ block: 'nearest' });
                  const box = element.getBoundingClientRect();
                  const centre = [box.left + box.width / 2, box.top + box.height / 2];
                  const hits = ([px, py]) => element.contains(document.elementFromPoint(px, py));
                  let zoom = 1;
                  for (let e = element; e; e = e.parentElement) {
                     zoom *= parseFloat(getComputedStyle(e).zoom) || 1;
                  }
                  const point = hits(centre) ? centre : [centre[0] * zoom, centre[1] * zoom];
                  return point.map(Math.round);
               }, selector);
               await driver.actions().move({ origin: 'viewport', x, y }).click().perform();
            },
            focus: (selector) => call((s) => document.querySelector(s).focus(), selector),
            key: (name) => driver.actions().sendKeys(WEBDRIVER_KEYS[name] ?? name).perform(),
            evaluate: call,
            async waitForFunction(fn, arg, options) {
               const timeout = waitTimeout(options);
               await driver.wait(async () => Boolean(await call(fn, arg)), timeout, `no ${fn} within ${timeout} ms`, 50);
            },
            screenshot: async () => Buffer.from(await driver.takeScreenshot(), 'base64'),
            setViewport: (w, h) => setWebKitViewport(driver, w, h),
            close: () => driver.get('about:blank'),
         };
      },
      async close() {
         try {
            await driver.quit();
            await service.kill();
         } finally {
            await stopDesktop();
         }
      },
   };
}

// Starts one browser of the engine; runDir holds its profile, display and audio server.
// Firefox and WebKit play into a null sink of their own PulseAudio unless audioDevice is
// false; Chromium plays muted.
export async function launchEngine(name, runDir, { audioDevice = true } = {}) {
   fs.mkdirSync(runDir, { recursive: true });
   switch (name) {
      case 'chromium':
         return launchChromium();
      case 'firefox':
         return launchFirefox(runDir, { audioDevice });
      case 'webkit':
         return launchWebKit(runDir, { audioDevice });
      default:
         throw new Error(`unknown engine ${name}; one of ${ENGINES.join(', ')}`);
   }
}
