// The web build in a real browser: headless Chromium as a touch phone (640x360 CSS pixels at
// pixel ratio 2) plays the page served from the build folder, and each check prints
// `ok NAME` or `FAIL NAME: why`, then `N passed, M failed`; the exit status is 1 on a failure.
//
// Beside the play: the first tap (full screen, sound), the page offline from its service
// worker, a notch's insets, the wasm's memory maximum, the compressed copies served, the screen
// kept on while playing, a lost drawing context given back mid-stage, and a save carried from
// one browser profile to another through the settings panel.
//
// Usage: node tests/web/page_test.js --site DIR --replays DIR --shots DIR
//          --replay-args "ARGS" --expect-prefs FILE --title-first-frame FILE [--expect-save FILE]
//   --site          the built page (tools/web.sh writes build-web/site)
//   --replays       served as /replays/, so the address can name a recorded clear
//   --shots         screenshots are written here
//   --replay-args   the game's options for the replay, e.g. "--headless --scene Stage1 --input
//                   replays/stage1-clear.txt --frames 3420"; given to the page as its address
//   --expect-prefs  what the native build prints with --print-prefs after the same replay
//   --expect-save   the native build's save file after it (compared byte for byte)
//   --title-first-frame  the native build's first title frame with --skip-title-intro (a
//                   PNG), which the page's loading picture must match
// tests/web/run.sh works these out from the native build and runs this. While working on the
// page, CHARGEBALL_PAGE_CHECKS=name,name runs only those checks.
// Needs puppeteer-core (NODE_PATH; tools/web.sh installs it) and /usr/bin/chromium.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const {createServer} = require('../../tools/web-serve.js');
const {toAddress} = require('../../web/address.js');

const {loadPuppeteer, phoneViewport, launchPhoneBrowser} = require('./phone_browser.js');
const puppeteer = loadPuppeteer('page_test');

// The log lines the game writes with --verbose about the ball and the stage.
const {CHARGE_STARTED, LAUNCHED, CHARGE_CANCELLED, PLAY_OPENED, PAUSED_AWAY} = require('./game_signals.js');
const {pictureStats} = require('./in_page.js');
// In Stage1, played by touch: the stage, and the log lines above.
const TOUCH_ARGS = '--scene Stage1 --verbose';
// Where the drags start, in CSS pixels: the middle of the screen, clear of the buttons.
const PRESS_AT = {x: 320, y: 200};
const DRAG_BY = {x: 110, y: 70};
const HOLD_MS = 500;

// The settings panel's controls on the stage select, in CSS pixels (the 1280x720 design at half
// size): the settings button at the top right, the save buttons in the panel's save row.
const SETTINGS_AT = {x: 599, y: 37};
const SAVE_EXPORT_AT = {x: 464, y: 251};
const SAVE_IMPORT_AT = {x: 557, y: 251};
const PANEL_CREAM_AT = {x: 150, y: 225};  // inside the open panel, below its rows
const SELECT_OPEN_MS = 4500;  // the stage select takes taps 2 s after its first frames, its cover gone
const PANEL_OPEN_MS = 1000;

const LOAD_MS = 60000;  // the longest a page may take to start the game before a check fails
const RUN_MS = 180000;  // the longest a replay may run

function options(argv) {
  const o = {};
  for (let i = 0; i < argv.length; i += 2) {
    if (!argv[i].startsWith('--') || i + 1 >= argv.length) throw new Error('bad argument ' + argv[i]);
    o[argv[i].slice(2)] = argv[i + 1];
  }
  for (const need of ['site', 'replays', 'shots', 'replay-args', 'expect-prefs', 'title-first-frame'])
    if (!o[need]) throw new Error('--' + need + ' is needed');
  return o;
}

// The most memory a wasm module may grow to, in bytes, from its memory section or its imported
// memory (null when it declares no maximum).
function wasmMaximumMemory(bytes) {
  let at = 8;
  const u32 = () => {
    let v = 0, shift = 0, b;
    do {
      b = bytes[at++];
      v += (b & 0x7f) * 2 ** shift;
      shift += 7;
    } while (b & 0x80);
    return v;
  };
  const limits = () => {
    const flags = u32();
    u32();  // the initial size
    return flags & 1 ? u32() * 65536 : null;
  };
  const skipName = () => {
    const n = u32();
    at += n;
  };
  if (bytes.readUInt32LE(0) !== 0x6d736100) throw new Error('not a wasm file');
  while (at < bytes.length) {
    const id = bytes[at++], size = u32(), end = at + size;
    if (id === 5) {  // memory: the first one is the heap
      u32();
      return limits();
    }
    if (id === 2) {  // imports: a memory among them
      for (let n = u32(); n > 0; n--) {
        skipName();
        skipName();
        const kind = bytes[at++];
        if (kind === 2) return limits();
        if (kind === 0) u32();                      // a function: its type
        else if (kind === 1) (at++, limits());      // a table: its type, its limits
        else if (kind === 3) at += 2;               // a global: its type, mutability
        else if (kind === 4) (at++, u32());         // a tag
        else throw new Error('an import of unknown kind ' + kind);
      }
    }
    at = end;
  }
  return null;
}

// A GET to the page's server with these request headers: status, headers, body.
function get(url, headers) {
  return new Promise((resolve, reject) => {
    http.get(url, {headers}, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks)}));
    }).on('error', reject);
  });
}

// Put into the page before its scripts for the wake-lock check: a screen wake lock that notes
// what is asked of it and, as a browser does, lets every lock go when the page is hidden.
function fakeWakeLock() {
  const said = window.chargeballWakeLog = [];
  const held = new Set();
  const drop = (sentinel, why) => {
    if (sentinel.released) return;
    sentinel.released = true;
    held.delete(sentinel);
    said.push(why);
    sentinel.dispatchEvent(new Event('release'));
  };
  const wakeLock = {
    request(type) {
      said.push('request ' + type);
      const sentinel = new EventTarget();
      sentinel.type = type;
      sentinel.released = false;
      sentinel.release = () => Promise.resolve(drop(sentinel, 'release'));
      held.add(sentinel);
      return Promise.resolve(sentinel);
    },
  };
  Object.defineProperty(Navigator.prototype, 'wakeLock', {get: () => wakeLock, configurable: true});
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') for (const s of [...held]) drop(s, 'released by the browser');
  });
  window.chargeballWakeLocksHeld = () => held.size;
}

// Put into the page before its scripts for the old-browser check: WebAssembly as a browser
// from before wasm exceptions has it, refusing any module with a try block in it.
function withoutWasmExceptions() {
  const validate = WebAssembly.validate;
  WebAssembly.validate = (bytes) => {
    const b = new Uint8Array(bytes.buffer || bytes);
    for (let i = 0; i + 2 < b.length; i++)
      if (b[i] === 6 && b[i + 1] === 64 && b[i + 2] === 11) return false;  // try (void) end
    return validate(bytes);
  };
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
  const pictureOf = (png) => page.evaluate(pictureStats, png, null);

  const results = [];
  const only = process.env.CHARGEBALL_PAGE_CHECKS ? process.env.CHARGEBALL_PAGE_CHECKS.split(',') : null;
  async function check(name, body) {
    if (only && !only.includes(name)) return;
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

  // While the game loads, the page shows the finished title itself, where the game will draw
  //    it, with the progress over the tap line. Held there by keeping the game's script back, it
  //    is compared with the native build's first title frame when that skips its intro, as the
  //    page asks it to (the progress's band left out).
  await check('loading-shows-the-title', async () => {
    const held = [];
    const holdScript = (r) => (r.url().endsWith('/chargeball.js') ? held.push(r) : r.continue());
    await page.setRequestInterception(true);
    page.on('request', holdScript);
    try {
      await page.goto(origin, {waitUntil: 'load'});
      await page.waitForFunction(() => {
        const poster = document.getElementById('poster');
        return poster && getComputedStyle(poster).backgroundImage.includes('title-poster') &&
               performance.getEntriesByType('paint').length > 0;
      }, {timeout: LOAD_MS, polling: 50});
      await sleep(300);  // the picture decoded and shown
      const box = await page.evaluate(() => {
        const r = document.getElementById('poster').getBoundingClientRect();
        return [r.x, r.y, r.width, r.height];
      });
      expect(box.join() === '0,0,640,360', 'the picture lies at ' + box.join(',') + ', not over the canvas');
      const seen = await page.screenshot({encoding: 'base64'});
      await shot('loading');
      const title = fs.readFileSync(opt['title-first-frame']).toString('base64');
      const d = await page.evaluate(async (a, b) => {
        // Both at 160 x 90, the bottom fifth (the progress over the tap line) left out: the mean
        // difference.
        const pixels = async (b64) => {
          const bitmap = await createImageBitmap(await (await fetch('data:image/png;base64,' + b64)).blob());
          const g = new OffscreenCanvas(160, 90).getContext('2d');
          g.imageSmoothingQuality = 'high';  // an average, not a sample of every eighth pixel
          g.drawImage(bitmap, 0, 0, 160, 90);
          return g.getImageData(0, 0, 160, 72).data;
        };
        const p = await pixels(a), q = await pixels(b);
        let sum = 0, worst = 0;
        for (let i = 0; i < p.length; i += 4)
          for (let c = 0; c < 3; c++) {
            const e = Math.abs(p[i + c] - q[i + c]);
            sum += e;
            worst = Math.max(worst, e);
          }
        return {mean: sum / (p.length / 4 * 3), worst};
      }, seen, title);
      console.log(`  the page's title against the game's first title frame: mean difference ` +
                  `${d.mean.toFixed(2)} levels, at most ${d.worst}`);
      expect(d.mean < 4, `the page's picture is not the title's first frame (mean difference ` +
                         `${d.mean.toFixed(2)}): tools/web-poster.sh makes it again`);
      const text = await page.evaluate(() => document.getElementById('message').textContent);
      expect(/Loading/.test(text), 'no progress shown: ' + text);
    } finally {
      page.off('request', holdScript);
      for (const r of held) r.continue();
      await page.setRequestInterception(false);
    }
  });

  // On a slow network the bar counts the download as it comes in, most of it the game's code,
  //    and never goes back.
  await check('loading-bar-counts-the-download', async () => {
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', {offline: false, latency: 40,
      downloadThroughput: 4e6 / 8, uploadThroughput: 1e6 / 8});
    // From the network, as a first visit: not from the service worker or the browser's cache.
    await cdp.send('Network.setBypassServiceWorker', {bypass: true});
    await page.setCacheEnabled(false);
    try {
      await page.goto(origin, {waitUntil: 'domcontentloaded'});
      const widths = [];
      for (const end = Date.now() + LOAD_MS; Date.now() < end; await sleep(100)) {
        const [width, hidden] = await page.evaluate(() => [parseFloat(document.getElementById('fill').style.width) || 0,
          document.getElementById('loading').classList.contains('hidden')]);
        if (hidden) break;
        widths.push(width);
      }
      const between = new Set(widths.filter((w) => w > 0 && w < 90));
      console.log('  the bar: ' + widths.join(' '));
      expect(between.size >= 4, 'the bar did not move with the download: ' + widths.join(' '));
      expect(widths.every((w, i) => i === 0 || w >= widths[i - 1]), 'the bar went back: ' + widths.join(' '));
    } finally {
      await cdp.send('Network.emulateNetworkConditions', {offline: false, latency: 0,
        downloadThroughput: -1, uploadThroughput: -1});
      await cdp.send('Network.setBypassServiceWorker', {bypass: false});
      await page.setCacheEnabled(true);
    }
  });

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

  // The page's title, drawn: the loading screen gone and the canvas showing a picture.
  async function waitForTitle(what) {
    await page.waitForFunction(() => document.getElementById('loading').classList.contains('hidden'),
                               {timeout: LOAD_MS, polling: 50});
    const canvas = await page.$('#canvas');
    for (let tries = 0; tries < 100; tries++) {
      const seen = await pictureOf(await canvas.screenshot({encoding: 'base64'}));
      if (seen.colours >= 12 && seen.lit > 0.05) return;
      await sleep(200);
    }
    throw new Error(what + ': the canvas stayed blank');
  }
  // The server down and up again at the same address (the service worker's origin).
  const port = server.address().port;
  const stopServer = () => new Promise((resolve) => {
    server.close(resolve);
    server.closeAllConnections();
  });
  const startServer = () => new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));

  // puppeteer runs page.evaluate and waitForFunction as if the user had just tapped, which
  // lets the page go full screen and play sound: the tap checks look with these instead.
  async function quietly(expression) {
    const r = await cdp.send('Runtime.evaluate', {expression, returnByValue: true, userGesture: false});
    if (r.exceptionDetails) throw new Error(expression + ': ' + r.exceptionDetails.text);
    return r.result.value;
  }
  async function quietlyWaitFor(expression, what) {
    for (const end = Date.now() + LOAD_MS; Date.now() < end; await sleep(50))
      if (await quietly(expression)) return;
    throw new Error('no ' + what);
  }

  // b. The first tap asks for full screen (and landscape) from inside the tap, and starts the
  //    sound, which the browser held suspended until then, as a phone does. A phone shows no
  //    full-screen button. Headless Chromium may refuse full screen itself: then the request
  //    made in the tap is what is checked, and the refusal is printed.
  let soundBefore = null;
  await check('fullscreen-first-tap', async () => {
    await page.goto(origin, {waitUntil: 'load'});  // a new page, not touched yet
    await quietlyWaitFor(`document.getElementById('loading').classList.contains('hidden') &&
                          !!Module.chargeballSoundContext()`, 'title with sound');
    const before = await quietly(`({
      touched: navigator.userActivation.hasBeenActive, full: !!document.fullscreenElement,
      asked: Module.chargeballFullscreenAsked, sound: Module.chargeballSoundContext().state,
      button: getComputedStyle(document.getElementById('fullscreen')).display})`);
    expect(!before.touched, 'the page counts as touched before the first tap');
    soundBefore = before.sound;
    expect(!before.full && before.asked === 0, 'full screen before any tap');
    expect(before.button === 'none', 'the full-screen button shows on a touch screen');
    const consoleLines = [];
    const listen = (m) => consoleLines.push(m.text());
    page.on('console', listen);
    try {
      await touch('touchStart', {x: 20, y: 340});  // a corner of the title, clear of its buttons
      await touch('touchEnd');
      await quietlyWaitFor('Module.chargeballFullscreenAsked > 0', 'request for full screen after the tap');
      const said = () => consoleLines.find((l) => l.startsWith('fullscreen:'));
      try {
        await quietlyWaitFor('!!document.fullscreenElement', 'full screen');
        await shot('fullscreen');
        console.log('  full screen: ' + await quietly('document.fullscreenElement.tagName') + '; ' +
                    (said() || 'landscape locked'));
      } catch (e) {
        console.log('  full screen: asked for in the tap; this browser refused: ' + (said() || 'no answer'));
      }
    } finally {
      page.off('console', listen);
    }
  });

  // c. The same tap started the sound.
  await check('sound-after-first-tap', async () => {
    expect(soundBefore === 'suspended', 'the sound was ' + soundBefore + ' before the first tap');
    await quietlyWaitFor(`Module.chargeballSoundContext().state === 'running'`, 'sound running after the tap');
  });

  // d. Options through the address: the recorded clear, replayed in the page, saves the same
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

  // e. A real drag launches the ball: press, drag, hold, let go.
  await check('touch-drag-launches', async () => {
    await open(TOUCH_ARGS.split(' '));
    const since = await pressAndDrag();
    await shot('charging');
    await touch('touchEnd');
    await waitForLine(since, LAUNCHED, 'the release');
    await shot('launched');
    expect(await countSince(since, LAUNCHED) === 1, 'one drag launched more than once');
  });

  // f. A touch the browser cancels mid-charge launches nothing; the next drag still launches.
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

  // g. The saves outlive a reload of the page.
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

  // h. Another tab brought to the front mid-play hides the page, as a phone's home button or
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

  // i. Installable: the manifest (full screen, landscape, icons that load) and the service
  //    worker are found; offline: with the network cut off and the server stopped, the page
  //    loads again from the worker's cache and reaches the title.
  await check('installable-offline', async () => {
    await open([]);
    const manifest = await cdp.send('Page.getAppManifest');
    expect(manifest.url.endsWith('/manifest.webmanifest'), 'no manifest linked: ' + manifest.url);
    expect(manifest.errors.length === 0, 'manifest errors: ' + manifest.errors.map((e) => e.message).join(' / '));
    const data = JSON.parse(manifest.data);
    expect(data.display === 'fullscreen' && data.orientation === 'landscape',
           `display ${data.display}, orientation ${data.orientation}`);
    for (const size of ['192x192', '512x512']) {
      const icon = data.icons.find((i) => i.sizes === size);
      expect(icon, 'no icon of ' + size);
      const got = await get(origin + icon.src, {});
      expect(got.status === 200 && got.body.readUInt32BE(16) + 'x' + got.body.readUInt32BE(20) === size,
             `icon ${icon.src}: HTTP ${got.status}, not a ${size} PNG`);
    }
    const worker = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller)
        await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
      return registration.active.scriptURL;
    });
    expect(worker.endsWith('/sw.js'), 'the worker is ' + worker);
    const before = await page.evaluate(() => caches.keys());
    expect(before.length === 1 && /^chargeball-[0-9a-f]{16}$/.test(before[0]), 'caches: ' + before.join(', '));
    await stopServer();
    await page.setOfflineMode(true);
    try {
      await open([]);
      await waitForTitle('offline');
      await shot('offline-title');
    } finally {
      await page.setOfflineMode(false);
      await startServer();
    }
  });

  // j. A new build waits while a game runs and takes over at the next start: the server gets
  //    a worker of another version; the page playing goes on as it was (no reload), and the
  //    next load of the page runs the new build's worker and keeps only its cache.
  await check('new-build-next-start', async () => {
    const file = path.join(opt.site, 'sw.js');
    const built = fs.readFileSync(file, 'utf8');
    const said = [];
    const listen = (m) => said.push(m.text());
    page.on('console', listen);
    try {
      fs.writeFileSync(file, built.replace(/^const VERSION = .*$/m, "const VERSION = 'next-build';"));
      await page.evaluate(() => { window.chargeballStillHere = true; });
      await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        await registration.update();
        while (!registration.waiting) await new Promise((resolve) => setTimeout(resolve, 50));
      });
      const meanwhile = await page.evaluate(async () => ({here: window.chargeballStillHere === true,
                                                          caches: await caches.keys()}));
      expect(meanwhile.here, 'the page reloaded while the new build installed');
      expect(meanwhile.caches.length === 2 && meanwhile.caches.includes('chargeball-next-build'),
             'caches while the new build waits (the running one\'s and its own): ' + meanwhile.caches.join(', '));
      await open([]);
      await waitForTitle('the new build');
      // The new worker drops the old cache as it activates, which may finish after the title.
      const after = await page.waitForFunction(async () => {
        const keys = await caches.keys();
        return keys.join() === 'chargeball-next-build' ? keys : null;
      }, {timeout: LOAD_MS, polling: 100}).then((h) => h.jsonValue(), async () => page.evaluate(() => caches.keys()));
      expect(after.join() === 'chargeball-next-build', 'caches after the next start: ' + after.join(', '));
      expect(said.some((l) => l.startsWith('offline: a new build')), 'the page did not say it took the new build');
    } finally {
      page.off('console', listen);
      fs.writeFileSync(file, built);
    }
  });

  // k. A notch: with the screen's safe-area insets set, the canvas (and so the game's HUD)
  //    stays inside them, letterboxed in what is left; without them it fills the screen again.
  await check('notch-insets', async () => {
    const insets = {top: 12, left: 48, bottom: 20, right: 32};
    await cdp.send('Emulation.setSafeAreaInsetsOverride', {insets});
    try {
      await page.waitForFunction((i) => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        return r.left >= i.left && r.top >= i.top && r.right <= innerWidth - i.right && r.bottom <= innerHeight - i.bottom;
      }, {timeout: LOAD_MS, polling: 50}, insets);
      const r = await page.evaluate(() => {
        const b = document.getElementById('canvas').getBoundingClientRect();
        return {left: b.left, top: b.top, width: b.width, height: b.height, w: innerWidth, h: innerHeight};
      });
      await shot('notch');
      const freeW = r.w - insets.left - insets.right, freeH = r.h - insets.top - insets.bottom;
      expect(Math.abs(r.width / r.height - 16 / 9) < 0.02, `the canvas is ${r.width}x${r.height}, not 16:9`);
      expect(r.width >= freeW - 2 || r.height >= freeH - 2, `the canvas ${r.width}x${r.height} does not fill ${freeW}x${freeH}`);
      console.log(`  insets ${JSON.stringify(insets)}: canvas ${r.width}x${r.height} at ${r.left},${r.top}`);
    } finally {
      await cdp.send('Emulation.setSafeAreaInsetsOverride', {insets: {}});
    }
    await page.waitForFunction(() => document.getElementById('canvas').clientWidth === innerWidth,
                               {timeout: LOAD_MS, polling: 50});
  });

  // l. The wasm asks for at most 256 MB: phones refuse a page that declares more.
  await check('wasm-memory-max', async () => {
    const max = wasmMaximumMemory(fs.readFileSync(path.join(opt.site, 'chargeball.wasm')));
    const shown = max === null ? 'no maximum' : max / 2 ** 20 + ' MB';
    console.log('  wasm maximum memory: ' + shown);
    expect(max !== null && max <= 256 * 2 ** 20, 'the wasm declares ' + shown);
  });

  // m. The server sends the compressed copies when asked: brotli, else gzip, else the file,
  //    always as the file's own type and saying that it varies by Accept-Encoding.
  await check('precompressed-files', async () => {
    for (const name of ['chargeball.wasm', 'chargeball.data', 'chargeball.js', 'index.html']) {
      const original = fs.readFileSync(path.join(opt.site, name));
      const br = await get(origin + name, {'Accept-Encoding': 'gzip, deflate, br'});
      const gz = await get(origin + name, {'Accept-Encoding': 'gzip'});
      const plain = await get(origin + name, {'Accept-Encoding': 'br;q=0, gzip;q=0'});
      expect(br.headers['content-encoding'] === 'br', `${name} with br accepted: ${br.headers['content-encoding']}`);
      expect(gz.headers['content-encoding'] === 'gzip', `${name} with gzip accepted: ${gz.headers['content-encoding']}`);
      expect(!plain.headers['content-encoding'], `${name} with neither: ${plain.headers['content-encoding']}`);
      for (const r of [br, gz, plain]) {
        expect(r.headers['content-type'] === plain.headers['content-type'], `${name}: the type changes with the encoding`);
        expect(r.headers.vary === 'Accept-Encoding', `${name}: no Vary: Accept-Encoding`);
      }
      expect(zlib.brotliDecompressSync(br.body).equals(original) && zlib.gunzipSync(gz.body).equals(original) &&
             plain.body.equals(original), `${name}: a copy is not the file`);
      console.log(`  ${name}: ${original.length} bytes, ${br.body.length} brotli, ${gz.body.length} gzip`);
    }
    const wasm = await get(origin + 'chargeball.wasm', {'Accept-Encoding': 'br'});
    expect(wasm.headers['content-type'] === 'application/wasm', 'the wasm is ' + wasm.headers['content-type']);
  });

  // o. The screen is kept on while a stage is played: a wake lock is held once play opens (and
  //    after a tap), taken again when the page comes back from being hidden, and let go at the
  //    result. The browser's wake lock is stood in for, as headless Chromium grants none.
  await check('wake-lock-while-playing', async () => {
    const stub = await page.evaluateOnNewDocument(fakeWakeLock);
    try {
      const held = () => page.evaluate(() => window.chargeballWakeLocksHeld());
      const waitHeld = (n, what) => page.waitForFunction((k) => window.chargeballWakeLocksHeld() === k,
                                                          {timeout: LOAD_MS, polling: 50}, n)
                                        .catch(async () => { throw new Error(what + ': ' + await held() + ' locks held'); });
      await open(TOUCH_ARGS.split(' '));
      expect(await held() === 0, 'a lock before play opened');
      await waitForLine(0, PLAY_OPENED, 'the stage start');
      await waitHeld(1, 'play open');
      await touch('touchStart', PRESS_AT);
      await touch('touchEnd');
      await sleep(200);
      expect(await held() === 1, 'a tap while held asked for another: ' + await held());
      const other = await browser.newPage();
      try {
        await other.bringToFront();
        await page.waitForFunction(() => document.visibilityState === 'hidden', {timeout: LOAD_MS, polling: 50});
        expect(await held() === 0, 'the lock outlived the page being hidden');
        await page.bringToFront();
      } finally {
        await other.close();
      }
      await waitHeld(1, 'back on the page');
      // The recorded clear to its result, in the page (headless, so at full speed).
      await open(opt['replay-args'].split(/\s+/).filter(Boolean));
      await waitForEnd();
      await sleep(100);
      const said = await page.evaluate(() => window.chargeballWakeLog);
      expect(said.join() === 'request screen,release', 'asked of the wake lock in the clear: ' + said.join(', '));
      expect(await held() === 0, 'a lock held at the result');
    } finally {
      await page.removeScriptToEvaluateOnNewDocument(stub.identifier);
    }
  });

  // p. The browser takes the drawing context away mid-stage and gives it back: the attempt goes
  //    on (no reload, no new start), a drag still launches the ball during the loss and after
  //    it, and the canvas shows the stage again afterwards.
  await check('webgl-context-lost-and-restored', async () => {
    await open(TOUCH_ARGS.split(' '));
    await waitForLine(0, PLAY_OPENED, 'the stage start');
    const since = await logLength();
    const kind = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const gl = c.getContext('webgl2') || c.getContext('webgl');
      window.chargeballLoseContext = gl && gl.getExtension('WEBGL_lose_context');
      return gl ? gl.constructor.name : 'none';
    });
    expect(await page.evaluate(() => !!window.chargeballLoseContext), 'no WEBGL_lose_context on ' + kind);
    await page.evaluate(() => window.chargeballLoseContext.loseContext());
    await page.waitForFunction(() => document.getElementById('canvas').getContext('webgl2')?.isContextLost?.() ??
                                     document.getElementById('canvas').getContext('webgl').isContextLost(),
                               {timeout: LOAD_MS, polling: 50});
    // A ball still rolling or in the air takes no charge: pressed again until it does.
    async function launch(what) {
      for (let tries = 0; tries < 30; tries++) {
        const since = await logLength();
        await touch('touchStart', PRESS_AT);
        await sleep(300);
        await touch('touchMove', {x: PRESS_AT.x + DRAG_BY.x, y: PRESS_AT.y + DRAG_BY.y});
        await sleep(HOLD_MS);
        await touch('touchEnd');
        await sleep(300);
        if (await countSince(since, LAUNCHED) > 0) return;
        await sleep(500);
      }
      throw new Error(what + ': no drag launched the ball');
    }
    await launch('with the graphics lost');
    await page.evaluate(() => window.chargeballLoseContext.restoreContext());
    await waitForLine(since, 'the graphics are back', 'the context given back');
    await launch('after the graphics came back');
    const canvas = await page.$('#canvas');
    let seen = {colours: 0, lit: 0};
    for (let tries = 0; tries < 50; tries++) {
      seen = await pictureOf(await canvas.screenshot({encoding: 'base64'}));
      if (seen.colours >= 12 && seen.lit > 0.05) break;
      await sleep(200);
    }
    await shot('graphics-restored');
    expect(seen.colours >= 12 && seen.lit > 0.05,
           `the canvas stayed blank after the restore (${seen.colours} colours, ${Math.round(100 * seen.lit)}% lit)`);
    const lines = await logSince(since);
    expect(!lines.some((l) => l.includes(PLAY_OPENED)), 'the stage started again: the attempt was lost');
    expect(!lines.some((l) => l.startsWith('[error]')), 'errors: ' + lines.filter((l) => l.startsWith('[error]')).join(' / '));
    console.log(`  ${kind}: lost and restored mid-stage; ${await countSince(since, LAUNCHED)} launches since`);
  });

  // q. The save moves between browsers: the records of a clear made in one profile, exported
  //    from its settings panel as a downloaded prefs.txt, are imported from the panel of
  //    another profile, which keeps them over a reload; a file edited by hand is refused there
  //    first and changes nothing.
  await check('save-moves-between-profiles', async () => {
    const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'chargeball-downloads-'));
    const profiles = [];
    try {
      async function profile() {
        const context = await browser.createBrowserContext({downloadBehavior: {policy: 'allow', downloadPath: downloads}});
        profiles.push(context);
        const p = await context.newPage();
        await p.setViewport(phoneViewport());
        const session = await p.createCDPSession();
        const tap = async (at) => {
          await session.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: at.x, y: at.y, id: 1}]});
          await session.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
        };
        const go = async (args) => {
          await p.goto(origin + toAddress(args), {waitUntil: 'load'});
          await p.waitForFunction(() => window.Module && Module.calledRun, {timeout: LOAD_MS, polling: 50});
        };
        const openPanel = async () => {
          await go(['--scene', 'StartScene']);
          // From the game's first frames: a fresh profile compiles the code first, which a busy
          // machine with two cores takes a good while over.
          await p.waitForFunction(() => Module.chargeballMainReturned, {timeout: LOAD_MS, polling: 50});
          await sleep(SELECT_OPEN_MS);
          await tap({x: 20, y: 340});  // the first tap takes the page full screen: out of the way
          await sleep(PANEL_OPEN_MS);
          // A slow machine may still be bringing the stage select in: tapped again until the
          // panel shows (its cream where the stage select has sky), each tap given 3 s.
          for (let tries = 0; tries < 5; tries++) {
            await tap(SETTINGS_AT);
            for (const end = Date.now() + 3000; Date.now() < end; await sleep(200))
              if (await panelShown()) return sleep(PANEL_OPEN_MS / 2);  // its pop-up settled
          }
          throw new Error('the settings panel did not open');
        };
        const panelShown = async () => {
          const png = await p.screenshot({clip: {x: PANEL_CREAM_AT.x, y: PANEL_CREAM_AT.y, width: 2, height: 2},
                                          encoding: 'base64'});
          return p.evaluate(async (b64) => {
            const bitmap = await createImageBitmap(await (await fetch('data:image/png;base64,' + b64)).blob());
            const g = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
            g.drawImage(bitmap, 0, 0);
            const [r, gr, b] = g.getImageData(0, 0, 1, 1).data;
            return r > 230 && gr > 215 && b < 235;  // the panel's cream (255, 240, 210), not sky
          }, png);
        };
        const lineSaid = (text) => p.waitForFunction((t) => Module.chargeballLog.some((l) => l.text.includes(t)),
                                                     {timeout: LOAD_MS, polling: 50}, text);
        const saveFile = () => p.evaluate(async () => {
          await Module.chargeballSavesIdle();
          return Module.chargeballSaveFiles()['prefs.txt'];
        });
        return {p, tap, go, openPanel, lineSaid, saveFile};
      }
      const a = await profile(), b = await profile();
      await a.go(opt['replay-args'].split(/\s+/).filter(Boolean));
      await a.p.waitForFunction(() => Module.chargeballMainReturned, {timeout: RUN_MS, polling: 100});
      await a.openPanel();
      await a.tap(SAVE_EXPORT_AT);
      await sleep(300);
      await a.p.screenshot({path: path.join(opt.shots, 'save-exported.png')});
      const file = path.join(downloads, 'prefs.txt');
      for (const end = Date.now() + LOAD_MS; !fs.existsSync(file) && Date.now() < end;) await sleep(100);
      expect(fs.existsSync(file), 'nothing was downloaded');
      await sleep(300);  // the download written out whole
      const exported = fs.readFileSync(file, 'utf8');
      expect(exported === await a.saveFile(), 'the download is not the save of the profile it came from');
      expect(/^Score_Stage1=[1-9]/m.test(exported), 'the exported save holds no record of the clear');

      await b.openPanel();
      await b.p.screenshot({path: path.join(opt.shots, 'settings-panel.png')});
      const ownSave = await b.saveFile();
      const edited = path.join(downloads, 'edited.txt');
      fs.writeFileSync(edited, exported.replace(/^ClearStage=\d+/m, 'ClearStage=5'));
      let [chooser] = await Promise.all([b.p.waitForFileChooser({timeout: LOAD_MS}), b.tap(SAVE_IMPORT_AT)]);
      await chooser.accept([edited]);
      await b.lineSaid('not taken');
      expect(await b.saveFile() === ownSave, 'a refused file changed the save');
      [chooser] = await Promise.all([b.p.waitForFileChooser({timeout: LOAD_MS}), b.tap(SAVE_IMPORT_AT)]);
      await chooser.accept([file]);
      await b.lineSaid('taken in place of the save here');
      expect(await b.saveFile() === exported, 'the imported save is not the exported file');
      await b.go(['--print-prefs']);  // a new page: what the second profile's storage kept
      await b.p.waitForFunction(() => Module.chargeballMainReturned, {timeout: LOAD_MS, polling: 100});
      const printed = await b.p.evaluate(() => Module.chargeballLog.filter((l) => l.stream === 'out').map((l) => l.text).join('\n'));
      const want = prefsLines(fs.readFileSync(opt['expect-prefs'], 'utf8'));
      const got = prefsLines(printed);
      expect(want.every((l) => got.includes(l)), 'the second profile lacks records: ' +
             want.filter((l) => !got.includes(l)).slice(0, 4).join(', '));
    } finally {
      for (const c of profiles) await c.close();
      fs.rmSync(downloads, {recursive: true, force: true});
    }
  });

  // r. A browser whose WebAssembly has no exceptions is told so in words, and the game's
  //    script, which could not compile its code, is not started.
  await check('old-browser-told-why', async () => {
    const stub = await page.evaluateOnNewDocument(withoutWasmExceptions);
    try {
      await page.goto(origin, {waitUntil: 'load'});
      await page.waitForFunction(() => document.getElementById('loading').classList.contains('failed'),
                                 {timeout: LOAD_MS, polling: 50});
      const said = await page.evaluate(() => document.getElementById('message').textContent);
      expect(said.includes('its WebAssembly has no exceptions'), 'the page said: ' + said);
      expect(await page.evaluate(() => !document.querySelector('script[src="chargeball.js"]')),
             'the game was started all the same');
    } finally {
      await page.removeScriptToEvaluateOnNewDocument(stub.identifier);
    }
  });

  // n. Nothing went wrong in the page all along.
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
