// The web build in a real browser: headless Chromium as a touch phone (640x360 CSS pixels at
// pixel ratio 2) plays the page served from the build folder, and each check prints
// `ok NAME` or `FAIL NAME: why`, then `N passed, M failed`; the exit status is 1 on a failure.
//
// Usage: node tests/web/page_test.js --site DIR --replays DIR --shots DIR
//          --replay-args "ARGS" --expect-prefs FILE [--expect-save FILE]
//   --site          the built page (tools/web.sh writes build-web/site)
//   --replays       served as /replays/, so the address can name a recorded clear
//   --shots         screenshots are written here
//   --replay-args   the game's options for the replay, e.g. "--headless --scene Stage1 --input
//                   replays/stage1-clear.txt --frames 3420"; given to the page as its address
//   --expect-prefs  what the native build prints with --print-prefs after the same replay
//   --expect-save   the native build's save file after it (compared byte for byte)
// tests/web/run.sh works these out from the native build and runs this.
// Needs puppeteer-core (NODE_PATH; tools/web.sh installs it) and /usr/bin/chromium.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {createServer} = require('../../tools/web-serve.js');
const {toAddress} = require('../../web/address.js');

const {loadPuppeteer, phoneViewport, launchPhoneBrowser} = require('./phone_browser.js');
const puppeteer = loadPuppeteer('page_test');

// The log lines the game writes with --verbose about the ball (MoveController).
const CHARGE_STARTED = 'player: charge started';
const LAUNCHED = 'player: launched';
const CHARGE_CANCELLED = 'player: charge cancelled';
// The stage's own log lines with --verbose (StageManager, PauseWhileAway): play opens once the
// start sequence is over; the pause menu opens by itself when the page was hidden mid-play.
const PLAY_OPENED = 'stage: play opened';
const PAUSED_AWAY = 'stage: paused while away';
// In Stage1, played by touch: the stage, and the log lines above.
const TOUCH_ARGS = '--scene Stage1 --verbose';
// Where the drags start, in CSS pixels: the middle of the screen, clear of the buttons.
const PRESS_AT = {x: 320, y: 200};
const DRAG_BY = {x: 110, y: 70};
const HOLD_MS = 500;

const LOAD_MS = 60000;  // the longest a page may take to start the game before a check fails
const RUN_MS = 180000;  // the longest a replay may run

function options(argv) {
  const o = {};
  for (let i = 0; i < argv.length; i += 2) {
    if (!argv[i].startsWith('--') || i + 1 >= argv.length) throw new Error('bad argument ' + argv[i]);
    o[argv[i].slice(2)] = argv[i + 1];
  }
  for (const need of ['site', 'replays', 'shots', 'replay-args', 'expect-prefs'])
    if (!o[need]) throw new Error('--' + need + ' is needed');
  return o;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const prefsLines = (text) => text.split('\n').filter((l) => /^[^\s=[]+=/.test(l)).sort();

async function main() {
  let opt;
  try {
    opt = options(process.argv.slice(2));
  } catch (e) {
    console.error('page_test: ' + e.message + '\nusage: see the top of tests/web/page_test.js');
    process.exit(2);
  }
  fs.mkdirSync(opt.shots, {recursive: true});
  const server = createServer(opt.site, {mounts: {'/replays/': opt.replays}});
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const origin = `http://127.0.0.1:${server.address().port}/`;

  const {browser, profile} = await launchPhoneBrowser(puppeteer, 'chargeball-chromium-');
  const page = await browser.newPage();
  await page.setViewport(phoneViewport());
  const cdp = await page.createCDPSession();

  // Everything that went wrong in the page, for the last check.
  const problems = [];
  page.on('pageerror', (e) => problems.push('page error: ' + e.message));
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push('console error: ' + m.text());
  });
  page.on('requestfailed', (r) => problems.push('request failed: ' + r.url() + ' ' + r.failure()?.errorText));
  page.on('response', (r) => {
    if (r.status() >= 400) problems.push('HTTP ' + r.status() + ': ' + r.url());
  });

  // Opens the page with these game options and waits until main has been called.
  async function open(args) {
    await page.goto(origin + toAddress(args), {waitUntil: 'load'});
    await page.waitForFunction(() => window.Module && Module.calledRun, {timeout: LOAD_MS, polling: 50});
  }
  const logLength = () => page.evaluate(() => Module.chargeballLog.length);
  const logSince = (since) => page.evaluate((s) => Module.chargeballLog.slice(s).map((l) => l.text), since);
  const countSince = async (since, text) => (await logSince(since)).filter((l) => l.includes(text)).length;
  // Waits for a line with one of these texts since line `since` of the log.
  async function waitForLine(since, texts, what) {
    texts = [].concat(texts);
    try {
      await page.waitForFunction((s, ts) => Module.chargeballLog.slice(s).some((l) => ts.some((t) => l.text.includes(t))),
                                 {timeout: LOAD_MS, polling: 50}, since, texts);
    } catch (e) {
      const tail = (await logSince(since)).slice(-8).join(' | ');
      throw new Error(`${what}: no "${texts.join('" or "')}" line (last lines: ${tail || 'none'})`);
    }
  }
  // A run without a window is over when main returns; no error line may have been written.
  async function waitForEnd() {
    await page.waitForFunction(() => Module.chargeballMainReturned, {timeout: RUN_MS, polling: 100});
    return page.evaluate(() => Module.chargeballLog.filter((l) => l.text.startsWith('[error]')).map((l) => l.text));
  }
  async function shot(name) {
    const file = path.join(opt.shots, name + '.png');
    await page.screenshot({path: file});
    return file;
  }

  // A real touch through DevTools: as a phone's touch screen sends it.
  const touch = (type, at) => cdp.send('Input.dispatchTouchEvent',
                                       {type, touchPoints: at ? [{x: at.x, y: at.y, id: 1}] : []});
  async function pressAndDrag() {
    const since = await logLength();
    await touch('touchStart', PRESS_AT);
    await waitForLine(since, CHARGE_STARTED, 'the press');
    for (let k = 1; k <= 8; k++) {
      await sleep(30);
      await touch('touchMove', {x: PRESS_AT.x + DRAG_BY.x * k / 8, y: PRESS_AT.y + DRAG_BY.y * k / 8});
    }
    await sleep(HOLD_MS);
    return since;
  }

  // The picture's colours: how many, and how much of it is not dark.
  async function pictureOf(png) {
    return page.evaluate(async (b64) => {
      const blob = await (await fetch('data:image/png;base64,' + b64)).blob();
      const bitmap = await createImageBitmap(blob);
      const g = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
      g.drawImage(bitmap, 0, 0);
      const d = g.getImageData(0, 0, bitmap.width, bitmap.height).data;
      const colours = new Set();
      let lit = 0, n = 0;
      for (let i = 0; i < d.length; i += 4 * 13, n++) {
        colours.add((d[i] >> 4) << 8 | (d[i + 1] >> 4) << 4 | d[i + 2] >> 4);
        if (d[i] + d[i + 1] + d[i + 2] > 90) lit++;
      }
      return {colours: colours.size, lit: lit / n};
    }, png);
  }

  const results = [];
  async function check(name, body) {
    try {
      await body();
      results.push(true);
      console.log('ok ' + name);
    } catch (e) {
      results.push(false);
      console.log('FAIL ' + name + ': ' + (e && e.message || e));
    }
  }
  const expect = (ok, why) => {
    if (!ok) throw new Error(why);
  };

  // a. The title screen is drawn: the canvas shows a picture, not a blank or the loading screen.
  await check('title', async () => {
    await open([]);
    await page.waitForFunction(() => document.getElementById('loading').classList.contains('hidden'),
                               {timeout: LOAD_MS, polling: 50});
    const canvas = await page.$('#canvas');
    let seen = {colours: 0, lit: 0};
    for (let tries = 0; tries < 100; tries++) {
      seen = await pictureOf(await canvas.screenshot({encoding: 'base64'}));
      if (seen.colours >= 12 && seen.lit > 0.05) break;
      await sleep(200);
    }
    await shot('title');
    expect(seen.colours >= 12 && seen.lit > 0.05,
           `the canvas stayed blank (${seen.colours} colours, ${Math.round(100 * seen.lit)}% lit)`);
    const size = await page.evaluate(() => [canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight]);
    expect(size.join() === '1280,720,640,360', 'canvas is ' + size.join(','));
  });

  // b. Options through the address: the recorded clear, replayed in the page, saves the same
  //    records as the native build; read back after a reload, so out of IndexedDB.
  await check('address-replay-records', async () => {
    const args = opt['replay-args'].split(/\s+/).filter(Boolean);
    await open(args);
    const errors = await waitForEnd();
    expect(errors.length === 0, 'the replay reported: ' + errors.join(' / '));
    const asked = await page.evaluate(async () => {
      await Module.chargeballSavesIdle();
      return Module.chargeballSavesAsked;
    });
    expect(asked > 0, 'the game never asked for its saves to be written out');
    await open(['--print-prefs']);
    const printErrors = await waitForEnd();
    expect(printErrors.length === 0, '--print-prefs reported: ' + printErrors.join(' / '));
    const printed = await page.evaluate(() => Module.chargeballLog.filter((l) => l.stream === 'out').map((l) => l.text).join('\n'));
    const got = prefsLines(printed), want = prefsLines(fs.readFileSync(opt['expect-prefs'], 'utf8'));
    expect(want.length > 0, 'the expected prefs are empty');
    const differ = want.filter((l) => !got.includes(l)).concat(got.filter((l) => !want.includes(l)));
    expect(differ.length === 0, 'the records differ from the native build: ' + differ.slice(0, 6).join(', '));
    if (opt['expect-save']) {
      const name = path.basename(opt['expect-save']);
      const files = await page.evaluate(() => Module.chargeballSaveFiles());
      expect(files[name] === fs.readFileSync(opt['expect-save'], 'utf8'),
             `the page's ${name} is not the native build's`);
    }
  });

  // c. A real drag launches the ball: press, drag, hold, let go.
  await check('touch-drag-launches', async () => {
    await open(TOUCH_ARGS.split(' '));
    const since = await pressAndDrag();
    await shot('charging');
    await touch('touchEnd');
    await waitForLine(since, LAUNCHED, 'the release');
    await shot('launched');
    expect(await countSince(since, LAUNCHED) === 1, 'one drag launched more than once');
  });

  // d. A touch the browser cancels mid-charge launches nothing; the next drag still launches.
  await check('touchcancel-launches-nothing', async () => {
    const since = await pressAndDrag();
    await touch('touchCancel');
    await waitForLine(since, [CHARGE_CANCELLED, LAUNCHED], 'the cancel');
    expect(await countSince(since, LAUNCHED) === 0, 'the cancelled touch launched the ball');
    expect(await countSince(since, CHARGE_CANCELLED) === 1, 'the cancel was not seen once');
    const next = await pressAndDrag();
    await touch('touchEnd');
    await waitForLine(next, LAUNCHED, 'the drag after the cancel');
    expect(await countSince(since, LAUNCHED) === 1, 'launches after a cancel: ' + await countSince(since, LAUNCHED));
  });

  // e. The saves outlive a reload of the page.
  await check('reload-keeps-saves', async () => {
    const before = await page.evaluate(async () => {
      await Module.chargeballSavesIdle();
      return Module.chargeballSaveFiles();
    });
    expect(Object.keys(before).length > 0, 'nothing was saved to keep');
    await open(['--print-prefs']);  // a new page: only what IndexedDB kept
    await waitForEnd();
    const after = await page.evaluate(() => Module.chargeballSaveFiles());
    for (const [name, text] of Object.entries(before))
      expect(after[name] === text, `${name} ${name in after ? 'changed' : 'is gone'} after the reload`);
  });

  // f. Another tab brought to the front mid-play hides the page, as a phone's home button or
  //    lock does: the browser stops its frames, and when the page is shown again the stage has
  //    paused itself (the pause menu is open) instead of playing on from where it was.
  await check('hidden-tab-pauses', async () => {
    await open(TOUCH_ARGS.split(' '));
    await waitForLine(0, PLAY_OPENED, 'the stage start');
    const since = await logLength();
    const other = await browser.newPage();
    try {
      await other.bringToFront();
      await page.waitForFunction(() => document.visibilityState === 'hidden', {timeout: LOAD_MS, polling: 50});
      await page.bringToFront();
    } finally {
      await other.close();
    }
    await page.waitForFunction(() => document.visibilityState === 'visible', {timeout: LOAD_MS, polling: 50});
    await waitForLine(since, PAUSED_AWAY, 'back on the page');
    await shot('paused-while-away');
    expect(await countSince(since, PAUSED_AWAY) === 1, 'the stage paused more than once');
  });

  // g. Nothing went wrong in the page all along.
  await check('no-page-errors', async () => {
    expect(problems.length === 0, problems.slice(0, 5).join(' / '));
  });

  await browser.close();
  server.close();
  fs.rmSync(profile, {recursive: true, force: true});
  const passed = results.filter(Boolean).length;
  console.log(`${passed} passed, ${results.length - passed} failed`);
  process.exit(passed === results.length ? 0 : 1);
}

main().catch((e) => {
  console.error('page_test: ' + (e && e.stack || e));
  process.exit(1);
});
