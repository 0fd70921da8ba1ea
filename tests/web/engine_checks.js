// The page's core checks, the same in every browser engine: the title, the mouse from the
// title into Stage1 and a launch, touch, the saves over a reload and over leaving for another
// address and coming back (with a save and before any), the second visit offline, sound after
// the first tap, Stage1 played by the bot, and no console error. Each prints `ok NAME`,
// `FAIL NAME: why` or `skip NAME: why` (what this engine's driver cannot do), with the
// figures on lines of their own.
//
// An engine is a small adapter (engines.js makes one for WebKitGTK and one for Firefox):
//   name, driver (how it is driven), and open() -> a browser of its own with a fresh profile:
//     browserVersion, goto(url), reload(), call(fn, ...args) (runs an in_page.js function, as no user
//     gesture), click(x, y) / mouse(down|move|up, x, y) (a real mouse, CSS pixels),
//     touch(start|move|end|cancel, x, y) (the driver's touch or the page's own), touchCancels
//     (whether a touch can be cancelled), screenshot() (PNG, base64), problems() (console
//     errors and page errors so far), close()
//   soundNeedsFocus: the engine may keep sound off under a bare Xvfb (a window that never has
//     focus, no sound device): a tap that does not start it is reported, not failed.
'use strict';
const fs = require('fs');
const path = require('path');
const page = require('./in_page.js');
const {toAddress} = require('../../web/address.js');
const {CHARGE_STARTED, LAUNCHED, CHARGE_CANCELLED, PLAY_OPENED} = require('./game_signals.js');

const LOAD_MS = 30000;        // the longest a page may take to start the game
const RUN_MS = 90000;         // the longest the recorded clear may take without a window
const RETURN_MS = 5000;       // the title back this soon after coming back to the page
const SAVES_IDLE_MS = 10000;  // a write-out of the saves finished by then
const STAGE_MS = 60000;       // the way from the title into Stage1, tap by tap
const TAP_FRAMES = 45;        // frames between taps on the way (the screens' fades take ~30)
const HOLD_FRAMES = 30;       // a charge held this long launches at a good speed
const FPS_FRAMES = 300;       // the page's frames counted for Stage1's frame rate

// Where the game is pressed, in its 1280x720 frame: the Stage1 card on the stage select (the
// title and the story pages go on with a tap anywhere, so tapping there leads to Stage1), a
// spot clear of Stage1's buttons to drag from, and the drag.
const STAGE1_CARD = {x: 164, y: 318};
const PRESS_AT = {x: 640, y: 400};
const DRAG_BY = {x: 220, y: 140};
const CORNER = {x: 40, y: 680};  // of the title, clear of its buttons

async function runChecks(engine, site, shots) {
  const results = [];
  const figures = {};
  async function check(name, body) {
    const started = Date.now();
    try {
      const skipped = await body();
      if (typeof skipped === 'string') {
        results.push({name, skipped: true});
        console.log(`skip ${name}: ${skipped}`);
      } else {
        results.push({name, ok: true});
        console.log(`ok ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
      }
    } catch (e) {
      results.push({name, ok: false});
      console.log(`FAIL ${name}: ${e && e.message || e}`);
    }
  }
  const expect = (ok, why) => {
    if (!ok) throw new Error(why);
  };

  // One browser with a fresh profile and what the checks do with it.
  async function browser() {
    const b = await engine.open();
    const shot = async (name) => {
      const file = path.join(shots, `${engine.id}-${name}.png`);
      fs.writeFileSync(file, Buffer.from(await b.screenshot(), 'base64'));
    };
    const at = (p) => b.call(page.framePoint, p.x, p.y);
    // When the saves hang: the page of the game left before, if it lives on frozen in the
    // back/forward cache, may hold the saves' storage with a transaction it had started.
    const leftBefore = async () => {
      const how = await b.call(page.howLeft).catch(() => null);
      return how ? `; the game's page left before this one was ${how}` : '';
    };
    // The page at `url` until its title shows: when it did, on the page's clock.
    const title = async (url, limitMs = LOAD_MS) => {
      if (url) await b.goto(url);
      const shown = await b.call(page.titleShown, limitMs);
      if (shown.at === null) {
        throw new Error(`no title ${limitMs / 1000} s after the page loaded: it shows "${shown.message}" ` +
                        `(bar ${shown.bar || 'none'}, main ${shown.calledRun ? 'called' : 'not called'})` +
                        await leftBefore());
      }
      return shown.at;
    };
    const logLength = async () => (await b.call(page.logSince, 0)).length;
    const waitForLine = async (since, texts, what, limitMs = LOAD_MS) => {
      const r = await b.call(page.lineLogged, since, [].concat(texts), limitMs);
      if (!r.line) throw new Error(`${what}: no "${[].concat(texts).join('" or "')}" (last lines: ${r.tail.join(' | ') || 'none'})`);
      return r.line;
    };
    const countSince = async (since, text) => (await b.call(page.logSince, since)).lines.filter((l) => l.includes(text)).length;
    const saves = async () => {
      const s = await b.call(page.savesNow, SAVES_IDLE_MS);
      expect(s, 'the page has not read its saves');
      expect(s.idle, `a write-out of the saves was still running after ${SAVES_IDLE_MS / 1000} s ` +
                     `(${s.written} of the ${s.asked} asked for finished)` + await leftBefore());
      return s;
    };
    // A drag that launches the ball, by `input` (the mouse or a touch): pressed, dragged in
    // steps, held, let go. A ball still rolling takes no charge: the press waits for it.
    const drag = async (input, what, end = 'up') => {
      const since = await logLength();
      const from = await at(PRESS_AT);
      await input('down', from.x, from.y);
      await waitForLine(since, CHARGE_STARTED, what + ': the press');
      for (let k = 1; k <= 8; k++) {
        const p = await at({x: PRESS_AT.x + DRAG_BY.x * k / 8, y: PRESS_AT.y + DRAG_BY.y * k / 8});
        await input('move', p.x, p.y);
        await b.call(page.framesPass, 2);
      }
      await b.call(page.framesPass, HOLD_FRAMES);
      await input(end);
      return since;
    };
    return {...b, shot, at, title, logLength, waitForLine, countSince, saves, drag};
  }

  const problems = [];  // console errors and page errors, of every browser
  let b = await browser();
  figures.version = b.browserVersion;
  console.log(`${engine.name} ${b.browserVersion} (${engine.driver})`);
  try {
    // The title of a plain visit, in a fresh profile: the game's own, drawn.
    await check('title', async () => {
      figures.titleMs = await b.title(site.origin);
      console.log(`  title ${figures.titleMs.toFixed(0)} ms after navigation start`);
      const canvas = await b.call(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        return {x: r.left, y: r.top, width: r.width, height: r.height};
      });
      let seen;
      for (let tries = 0; tries < 50; tries++) {
        seen = await b.call(page.pictureStats, await b.screenshot(), canvas);
        if (page.showsPicture(seen)) break;
        await b.call(page.framesPass, 10);
      }
      await b.shot('title');
      expect(page.showsPicture(seen), `the canvas stayed blank (${seen.colours} colours, ${Math.round(100 * seen.lit)}% lit)`);
    });

    // The first tap (a click: WebKit's touches here are the page's own, which carry no user
    // gesture) starts the sound the browser held suspended until then.
    await check('sound-after-first-tap', async () => {
      const before = await b.call(() => ({sound: window.Module && Module.chargeballSoundContext &&
                                                 Module.chargeballSoundContext() && Module.chargeballSoundContext().state,
                                          touched: navigator.userActivation ? navigator.userActivation.hasBeenActive : null}));
      expect(before.touched !== true, 'the page counts as touched before the first tap');
      expect(before.sound === 'suspended', 'the sound was ' + before.sound + ' before the first tap');
      const corner = await b.at(CORNER);
      await b.click(corner.x, corner.y);
      let state = null;
      for (let frames = 0; frames < 120 && state !== 'running'; frames += 10) {
        state = await b.call(page.soundState);
        if (state !== 'running') await b.call(page.framesPass, 10);
      }
      if (state !== 'running' && engine.soundNeedsFocus) {
        const focused = await b.call(() => document.hasFocus());
        return `the AudioContext stayed "${state}" after the tap: ${engine.name} keeps sound off under a bare Xvfb ` +
               `(the page ${focused ? 'has' : 'never had'} focus, and there is no sound device); Chromium's page test ` +
               'checks the sound';
      }
      expect(state === 'running', 'the sound is ' + state + ' after the tap');
    });

    // The mouse from the title into Stage1, tapping the way the bot does, then a drag that
    // launches the ball.
    await check('mouse-title-to-stage1-launch', async () => {
      await b.title(site.origin + '?skip-title-intro&verbose');
      const card = await b.at(STAGE1_CARD);
      let taps = 0;
      for (const end = Date.now() + STAGE_MS; ; taps++) {
        if ((await b.call(page.lineLogged, 0, [PLAY_OPENED], 0)).line) break;
        expect(Date.now() < end, `Stage1 did not open after ${taps} taps on the way`);
        await b.click(card.x, card.y);
        await b.call(page.framesPass, TAP_FRAMES);
      }
      console.log(`  Stage1 reached from the title by ${taps} taps`);
      const mouse = (what, x, y) => b.mouse(what, x, y);
      const since = await b.drag(mouse, 'the mouse');
      await b.waitForLine(since, LAUNCHED, 'the release');
      await b.shot('launched');
      expect(await b.countSince(since, LAUNCHED) === 1, 'one drag launched more than once');
    });

    // A finger's drag launches the ball; a cancelled touch launches nothing.
    const finger = (what, x, y) => b.touch({down: 'start', move: 'move', up: 'end'}[what] || what, x, y);
    await check('touch-drag-launches', async () => {
      const since = await b.drag(finger, 'the touch');
      await b.waitForLine(since, LAUNCHED, 'the touch released');
      expect(await b.countSince(since, LAUNCHED) === 1, 'one touch launched more than once');
    });
    await check('touchcancel-launches-nothing', async () => {
      if (!b.touchCancels) return `${engine.name}'s driver cannot cancel a touch`;
      const since = await b.drag(finger, 'the touch to cancel', 'cancel');
      await b.waitForLine(since, [CHARGE_CANCELLED, LAUNCHED], 'the cancel');
      expect(await b.countSince(since, LAUNCHED) === 0, 'the cancelled touch launched the ball');
    });

    // The saves the way into Stage1 made outlive a reload.
    await check('reload-keeps-saves', async () => {
      const before = await b.saves();
      expect(Object.keys(before.files).length > 0, 'nothing was saved on the way into Stage1');
      await b.reload();
      await b.title(null);
      const after = await b.saves();
      for (const [name, text] of Object.entries(before.files))
        expect(after.files[name] === text, `${name} ${name in after.files ? 'changed' : 'is gone'} after the reload`);
    });

    // Stage1 played by the bot: it launches the ball; the page's frame rate is a figure.
    await check('autoplay-stage1', async () => {
      await b.title(site.origin + '?scene=Stage1&autoplay&verbose');
      await b.waitForLine(0, PLAY_OPENED, 'the stage start');
      figures.fps = await b.call(page.framesPass, FPS_FRAMES, true);
      console.log(`  Stage1 ?autoplay: ${figures.fps.toFixed(1)} frames a second over ${FPS_FRAMES} frames`);
      await b.waitForLine(0, LAUNCHED, 'the bot');
    });

    // The second visit with the server down: from the service worker's cache.
    await check('second-visit-offline', async () => {
      const worker = await b.call(page.workerInControl);
      expect(worker.endsWith('/sw.js'), 'the worker is ' + worker);
      await site.stop();
      try {
        await b.title(site.origin);
        await b.shot('offline-title');
      } finally {
        await site.start();
      }
    });

    // Leaving for another site and coming back, in a fresh profile each time: before any
    // save, and with one. Each time the title soon and the saves read; before any save, the
    // first one made afterwards written out too (a page left behind may live on in the
    // browser's page cache with what it had started). The save: the records of the recorded
    // clear of Stage1, replayed without a window.
    const replayClear = async () => {
      await b.goto(site.origin + toAddress(site.replayArgs));
      const started = Date.now();
      expect(await b.call(page.mainReturned, RUN_MS), `the replay did not end in ${RUN_MS / 1000} s`);
      const after = await b.saves();
      expect(after.written > 0 && /^Score_Stage1=[1-9]/m.test(after.files['prefs.txt'] || ''),
             `the clear's records were not written out (${after.written} of the ${after.asked} write-outs asked for ` +
             `finished; files: ${Object.keys(after.files).join(', ') || 'none'})`);
      console.log(`  the recorded clear replayed and its records written out in ${((Date.now() - started) / 1000).toFixed(1)} s`);
      return after.files;
    };
    const leaveAndReturn = async () => {
      await b.goto(site.elsewhere);
      const back = await b.title(site.origin, RETURN_MS);
      console.log(`  back on the page: title ${back.toFixed(0)} ms after navigation start`);
      return (await b.saves()).files;
    };
    const nextBrowser = async () => {
      problems.push(...await b.problems());
      await b.close();
      b = null;
      b = await browser();
    };

    await nextBrowser();
    await check('leave-and-return-before-save', async () => {
      await b.title(site.origin);
      const none = await b.saves();
      expect(Object.keys(none.files).length === 0, 'a fresh profile has saves: ' + Object.keys(none.files).join(', '));
      const back = await leaveAndReturn();
      expect(Object.keys(back).length === 0, 'saves appeared: ' + Object.keys(back).join(', '));
      await replayClear();
    });

    await nextBrowser();
    await check('leave-and-return-with-save', async () => {
      const saved = await replayClear();
      const back = await leaveAndReturn();
      for (const [name, text] of Object.entries(saved))
        expect(back[name] === text, `${name} ${name in back ? 'changed' : 'is gone'} after coming back`);
    });

    problems.push(...await b.problems());
    await check('no-console-errors', async () => {
      expect(problems.length === 0, problems.slice(0, 5).join(' / '));
    });
  } finally {
    if (b) await b.close();
  }
  return {results, figures};
}

module.exports = {runChecks};
