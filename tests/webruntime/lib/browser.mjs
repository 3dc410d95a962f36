// Headless Chromium through playwright-core, kept off the network: every request to a
// host other than the local test server is answered here (the two web-font origins, from
// the font files of npm packages) or aborted.
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { SOURCE_DIR } from './paths.mjs';

const MODULES = path.join(SOURCE_DIR, 'node_modules');
const POPPINS_DIR = path.join(MODULES, '@fontsource', 'poppins', 'files');
const SYMBOLS_FILE = path.join(MODULES, 'material-symbols', 'material-symbols-rounded.woff2');

export const WAIT_TIMEOUT_MS = 45000;

export const CHROMIUM_FLAGS = [
   '--autoplay-policy=no-user-gesture-required',
   '--disable-background-networking',
   '--disable-component-update',
   '--disable-sync',
   '--no-first-run',
   '--disable-quic',
   '--disable-default-apps',
   '--disable-features=MediaRouter,OptimizationHints,Translate',
   '--mute-audio',
];

export async function launchBrowser() {
   const args = [...CHROMIUM_FLAGS];
   if (process.getuid?.() === 0) {
      args.push('--no-sandbox');
   }
   return chromium.launch({
      executablePath: process.env.LUMIFROST_CHROMIUM || '/usr/bin/chromium',
      headless: true,
      args,
   });
}

// The stylesheet answer of the font service for one css2 query: @font-face rules whose
// files are served by `fontRoute` below, from the same (intercepted) origin.
function fontCss(query) {
   const families = new URLSearchParams(query).getAll('family');
   let css = '';
   for (const family of families) {
      if (family.startsWith('Poppins')) {
         const weights = (family.split('@')[1] || '400').split(';');
         for (const weight of weights) {
            css +=
               `@font-face { font-family: 'Poppins'; font-style: normal; font-weight: ${weight}; ` +
               `font-display: swap; src: url(/lumifrost-test-fonts/poppins-latin-${weight}-normal.woff2) format('woff2'); }\n`;
         }
      } else if (family.startsWith('Material Symbols Rounded')) {
         css +=
            "@font-face { font-family: 'Material Symbols Rounded'; font-style: normal; font-weight: 400; " +
            "font-display: block; src: url(/lumifrost-test-fonts/material-symbols-rounded.woff2) format('woff2'); }\n" +
            ".material-symbols-rounded { font-family: 'Material Symbols Rounded'; font-weight: normal; " +
            'font-style: normal; font-size: 24px; line-height: 1; letter-spacing: normal; text-transform: none; ' +
            'display: inline-block; white-space: nowrap; word-wrap: normal; direction: ltr; ' +
            "-webkit-font-smoothing: antialiased; font-feature-settings: 'liga'; }\n";
      }
   }
   return css;
}

function fontFile(name) {
   if (name === 'material-symbols-rounded.woff2') {
      return SYMBOLS_FILE;
   }
   if (/^poppins-latin-\d00-normal\.woff2$/.test(name)) {
      return path.join(POPPINS_DIR, name);
   }
   return null;
}

// Opens a page whose requests stay on this machine. `fonts: false` aborts the font origins too.
// Collects uncaught page errors in page.problems and console errors in page.consoleErrors.
// `touch: true` makes a phone: touch events and a coarse pointer.
export async function openPage(browser, server, { width = 1280, height = 800, fonts = true, reducedMotion, touch = false } = {}) {
   const context = await browser.newContext({ viewport: { width, height }, reducedMotion, hasTouch: touch, isMobile: touch });
   const page = await context.newPage();
   // A deadline for a state that never comes, not a wait: several browsers on a busy
   // machine take seconds for what alone takes milliseconds.
   page.setDefaultTimeout(WAIT_TIMEOUT_MS);
   page.problems = [];
   page.consoleErrors = [];
   page.outside = [];
   page.on('pageerror', (error) => page.problems.push(error.message));
   page.on('console', (message) => {
      if (message.type() === 'error') {
         page.consoleErrors.push(message.text());
      }
   });
   await context.route('**/*', async (route) => {
      const url = new URL(route.request().url());
      if (url.origin === server.origin) {
         return route.continue();
      }
      if (url.protocol === 'data:' || url.protocol === 'blob:') {
         return route.continue();
      }
      page.outside.push(url.href);
      if (fonts && url.pathname === '/css2') {
         return route.fulfill({
            status: 200,
            contentType: 'text/css',
            headers: { 'Access-Control-Allow-Origin': '*' },
            body: fontCss(url.search.slice(1)),
         });
      }
      const file = fonts && url.pathname.startsWith('/lumifrost-test-fonts/') && fontFile(path.basename(url.pathname));
      if (file) {
         return route.fulfill({
            status: 200,
            contentType: 'font/woff2',
            headers: { 'Access-Control-Allow-Origin': '*' },
            body: fs.readFileSync(file),
         });
      }
      return route.abort('blockedbyclient');
   });
   return page;
}

export async function closePage(page) {
   await page.context().close();
}
