// Lock-screen and media-key controls through the browser's media session, and one
// player playing at a time.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openSuite, track, snapshot, click, waitPlaying } from './lib/harness.mjs';

const TRACKS = [
   track('minute-and-one.wav', 'Prism Light', 'Aurora Vale', 'cover.png'),
   track('tone-100s.wav', 'Glass Harbour', 'Nordlys'),
   track('tone-110s.wav', 'Northern Static', 'Polar Radio', 'cover.png'),
];

let suite;
before(async () => {
   suite = await openSuite('session', {
      player: [{ id: 'lumi1', tracks: TRACKS }],
      two: [
         { id: 'first', tracks: TRACKS.slice(0, 2) },
         { id: 'second', tracks: TRACKS.slice(1) },
      ],
   });
});
after(async () => {
   await suite.shutdown();
});

// Records the handlers and position states the page gives the media session.
async function recordSession(page) {
   await page.addInitScript(() => {
      const session = navigator.mediaSession;
      window.__handlers = {};
      window.__positions = [];
      const setHandler = session.setActionHandler.bind(session);
      session.setActionHandler = (action, handler) => {
         window.__handlers[action] = handler;
         setHandler(action, handler);
      };
      const setPosition = session.setPositionState.bind(session);
      session.setPositionState = (state) => {
         window.__positions.push(state);
         setPosition(state);
      };
   });
}

function session(page) {
   return page.evaluate(() => {
      const m = navigator.mediaSession.metadata;
      return {
         title: m && m.title,
         artist: m && m.artist,
         artwork: m ? m.artwork.map((a) => a.src) : null,
         state: navigator.mediaSession.playbackState,
         actions: Object.keys(window.__handlers).sort(),
         position: window.__positions.at(-1) || null,
      };
   });
}

function act(page, action, details = {}) {
   return page.evaluate(([action, details]) => window.__handlers[action]({ action, ...details }), [action, details]);
}

const SESSION_FILE = /\/lumifrost-player-session\.min\.js$/;

// The system shows no media controls for a page before it plays: the session's file is fetched
// and the session filled once a player plays.
async function playForSession(page, index = 0) {
   assert.deepEqual(await session(page), { title: null, artist: null, artwork: null, state: 'none', actions: [], position: null });
   await click(page, '.glass-play-pause', index);
   await waitPlaying(page, true, index);
   await page.waitForFunction(() => navigator.mediaSession.metadata !== null && navigator.mediaSession.playbackState === 'playing');
}

test('the media session carries the current track and drives the player', async () => {
   suite.server.resetLog();
   const page = await suite.open('player', { beforeLoad: recordSession });
   try {
      assert.deepEqual(suite.server.requestsFor(SESSION_FILE), [], 'not asked for before Play');
      await playForSession(page);
      assert.equal(suite.server.requestsFor(SESSION_FILE).length, 1);
      let m = await session(page);
      assert.equal(m.title, 'Prism Light');
      assert.equal(m.artist, 'Aurora Vale');
      assert.equal(m.artwork.length, 1);
      assert.match(m.artwork[0], /^http:\/\/127\.0\.0\.1:\d+\/.*cover\.png$/);
      assert.equal(m.state, 'playing');
      assert.deepEqual(m.actions, ['nexttrack', 'pause', 'play', 'previoustrack', 'seekto']);

      await act(page, 'pause');
      await waitPlaying(page, false);
      assert.equal((await session(page)).state, 'paused');
      await act(page, 'play');
      await waitPlaying(page, true);
      m = await session(page);
      assert.equal(m.state, 'playing');
      assert.equal((await snapshot(page)).icon, 'pause');

      await act(page, 'pause');
      let s = await snapshot(page);
      assert.deepEqual([s.paused, s.isPlaying, s.icon], [true, false, 'play_arrow']);
      assert.equal((await session(page)).state, 'paused');

      await act(page, 'seekto', { seekTime: 42 });
      s = await snapshot(page);
      assert.ok(Math.abs(s.time - 42) < 0.01, `position ${s.time}`);
      await page.waitForFunction(() => {
         const p = window.__positions.at(-1);
         return p && Math.abs(p.position - 42) < 0.5;
      });
      m = await session(page);
      assert.equal(m.position.duration, 61);
      assert.equal(m.position.playbackRate, 1);

      await act(page, 'nexttrack');
      await waitPlaying(page, true);
      m = await session(page);
      assert.deepEqual([m.title, m.artist, m.artwork, m.state], ['Glass Harbour', 'Nordlys', [], 'playing']);
      assert.equal((await snapshot(page)).currentIndex, 1);

      await act(page, 'previoustrack');
      await act(page, 'previoustrack');
      m = await session(page);
      assert.equal(m.title, 'Northern Static', 'previous wraps like the button');
      assert.equal((await snapshot(page)).currentIndex, 2);
      // The position state follows the new track once its length is known.
      await page.waitForFunction(() => window.__positions.at(-1).duration === 110);
      assert.deepEqual(page.problems, []);
   } finally {
      await suite.close(page);
   }
});

test('without a media session the player plays all the same', async () => {
   const page = await suite.open('player', {
      beforeLoad: (p) => p.addInitScript(() => {
         Object.defineProperty(Navigator.prototype, 'mediaSession', { value: undefined, configurable: true });
      }),
   });
   try {
      assert.equal(await page.evaluate(() => navigator.mediaSession), undefined);
      await click(page, '.glass-play-pause');
      await waitPlaying(page, true);
      await click(page, '.glass-next');
      await waitPlaying(page, true);
      assert.deepEqual(page.problems, []);
   } finally {
      await suite.close(page);
   }
});

test('starting one player pauses the others', async () => {
   const page = await suite.open('two', { beforeLoad: recordSession });
   try {
      await page.waitForFunction(() => window.__lumifrostPlayers.length === 2);
      await playForSession(page, 0);
      assert.equal((await session(page)).title, 'Prism Light', 'the playing player holds the session');

      await click(page, '.glass-play-pause', 1);
      await waitPlaying(page, true, 1);
      // The others hear of a start from its "play" event, which a busy browser may fire
      // after the position has begun to move.
      await waitPlaying(page, false, 0);
      let [a, b] = [await snapshot(page, 0), await snapshot(page, 1)];
      assert.deepEqual([a.paused, a.isPlaying, a.icon, a.artworkPlaying, a.beat], [true, false, 'play_arrow', false, false]);
      assert.deepEqual([b.paused, b.isPlaying, b.icon], [false, true, 'pause']);
      assert.equal((await session(page)).title, 'Glass Harbour', 'the playing player takes the session');

      // A track chosen in the first player pauses the second one.
      await click(page, '.glass-track:nth-child(2)', 0);
      await waitPlaying(page, true, 0);
      await waitPlaying(page, false, 1);
      [a, b] = [await snapshot(page, 0), await snapshot(page, 1)];
      assert.deepEqual([a.isPlaying, a.icon], [true, 'pause']);
      assert.deepEqual([b.paused, b.isPlaying, b.icon], [true, false, 'play_arrow']);
      // The session's handlers now drive the first player.
      await act(page, 'pause');
      assert.equal((await snapshot(page, 0)).paused, true);
      assert.equal((await snapshot(page, 1)).paused, true);
      assert.deepEqual(page.problems, []);
   } finally {
      await suite.close(page);
   }
});

test('of two players started in one go the later one plays', async () => {
   // The browser tells of each start a moment later; the start told of first must not
   // stop the one asked for after it.
   for (const order of [[0, 1], [1, 0]]) {
      const page = await suite.open('two');
      try {
         await page.waitForFunction(() => window.__lumifrostPlayers.length === 2);
         await page.evaluate((order) => {
            window.__plays = 0;
            const players = window.__lumifrostPlayers;
            players.forEach((p) => p.audio.addEventListener('play', () => window.__plays++));
            order.forEach((n) => players[n].toggle());
         }, order);
         await page.waitForFunction(() => window.__plays === 2);
         const [first, later] = [await snapshot(page, order[0]), await snapshot(page, order[1])];
         assert.deepEqual([first.paused, first.isPlaying, first.icon], [true, false, 'play_arrow'], `${order}: first`);
         assert.deepEqual([later.paused, later.isPlaying, later.icon], [false, true, 'pause'], `${order}: later`);
         assert.deepEqual(page.problems, []);
      } finally {
         await suite.close(page);
      }
   }
});

// Opened from the disk the session shows the track without its picture: it takes no file://
// address, and Chromium says so in the console for each one it is given.
test('a page opened from file:// gives the media session no cover and logs nothing', async () => {
   const context = await suite.browser.newContext();
   const page = await context.newPage();
   const messages = [];
   page.on('console', (message) => ['error', 'warning'].includes(message.type()) && messages.push(message.text()));
   page.on('pageerror', (error) => messages.push(error.message));
   try {
      await page.goto('file://' + suite.siteRoot + suite.pages.player);
      await page.waitForFunction(() => window.LumifrostPlayer && document.querySelector('.glass-live-region'));
      await page.click('.glass-play-pause');
      await page.waitForFunction(() => navigator.mediaSession.metadata !== null);
      const m = await page.evaluate(() => {
         const data = navigator.mediaSession.metadata;
         return [data.title, data.artwork.length];
      });
      assert.deepEqual(m, ['Prism Light', 0]);
      assert.deepEqual(messages.filter((text) => /MediaImage|artwork/i.test(text)), []);
   } finally {
      await context.close();
   }
});
