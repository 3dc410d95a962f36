// Where the base stylesheet puts the floating playlist toggle of a player without a
// header: at the top of the main panel on wide screens, never on the sidebar it toggles;
// on narrow screens at the player's corner, above the open drawer.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openSuite, track, click } from './lib/harness.mjs';

const TRACKS = [track('tone-2s.wav', 'Prism Light', 'Aurora Vale', 'cover.png'), track('tone-3s.wav', 'Glass Harbour', 'Nordlys')];

let suite;
before(async () => {
   suite = await openSuite('review-css', { noheader: [{ id: 'lumi1', tracks: TRACKS, off: ['header'] }] });
});
after(async () => {
   await suite.shutdown();
});

function boxes(page) {
   return page.evaluate(() => {
      const box = (selector) => {
         const r = document.querySelector(selector).getBoundingClientRect();
         return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
      };
      const toggle = box('.glass-floating-toggle');
      const centre = document.elementFromPoint((toggle.left + toggle.right) / 2, (toggle.top + toggle.bottom) / 2);
      return {
         root: box('.lumifrost-player'),
         main: box('.glass-main'),
         sidebar: box('.glass-playlist'),
         title: box('.glass-sidebar-title'),
         toggle,
         onTop: !!centre && !!centre.closest('.glass-floating-toggle'),
      };
   });
}

function overlaps(a, b) {
   return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Waits until the sidebar's margin and transform transitions have finished.
async function settle(page) {
   await page.waitForFunction(() => document.getAnimations().every((a) => !(a instanceof CSSTransition)));
}

test('the floating playlist toggle stands at the top of the main panel on wide screens', async () => {
   for (const [width, collapse] of [[1280, false], [901, false], [1280, true]]) {
      const page = await suite.open('noheader', { width, height: 800 });
      try {
         const name = `${width}px${collapse ? ', collapsed' : ''}`;
         if (collapse) {
            await click(page, '.glass-floating-toggle');
            await settle(page);
         }
         const b = await boxes(page);
         assert.equal(b.toggle.left - b.main.left, 20, `${name}: 20px from the main panel's left`);
         assert.equal(b.toggle.top - b.main.top, 20, `${name}: 20px from the main panel's top`);
         if (!collapse) {
            assert.ok(!overlaps(b.toggle, b.sidebar), `${name}: the toggle is not drawn on the sidebar`);
            assert.ok(!overlaps(b.toggle, b.title), `${name}: the toggle leaves the sidebar title alone`);
         }
         assert.ok(b.onTop, `${name}: nothing covers the toggle`);
         assert.deepEqual(page.problems, []);
      } finally {
         await suite.close(page);
      }
   }
});

test('on narrow screens the floating toggle stays at the corner, above the open drawer', async () => {
   const page = await suite.open('noheader', { width: 900, height: 800 });
   try {
      let b = await boxes(page);
      assert.equal(b.toggle.left - b.root.left, 20);
      assert.equal(b.toggle.top - b.root.top, 20);
      await click(page, '.glass-floating-toggle');
      await settle(page);
      b = await boxes(page);
      assert.equal(b.sidebar.left, b.root.left, 'the drawer is in');
      assert.ok(b.onTop, 'the toggle can close the drawer again');
      await click(page, '.glass-floating-toggle');
      assert.equal(await page.evaluate(() => document.querySelector('.glass-playlist').classList.contains('active')), false);
      assert.deepEqual(page.problems, []);
   } finally {
      await suite.close(page);
   }
});
