// The web build in a real browser: headless Chromium as a touch phone (640x360 CSS pixels at
// pixel ratio 2) plays the page served from the build folder, and each check prints
// `ok NAME` or `FAIL NAME: why`, then `N passed, M failed`; the exit status is 1 on a failure.
//
// Beside the play: the first tap (full screen, sound), the page offline from its service
// worker, a notch's insets, the wasm's memory maximum, the compressed copies served, the screen
// kept on while playing, a lost drawing context given back mid-stage, a save carried from
// one browser profile to another through the settings panel, the saves of two tabs side by
// side (one plays, the other waits or takes over; no record lost), leaving the page and coming
// back, a storage that does not answer, the browser's Back, Safari's note, and the sound
// keeping up on a slow phone, through shared memory and through messages.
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
const HOLD_FRAMES = 30;  // the drag held half a second of the game's time before the release

// The settings panel's controls on the stage select, in CSS pixels (the 1280x720 design at half
// size): the settings button at the top right, the save buttons in the panel's save row.
const SETTINGS_AT = {x: 599, y: 37};
const SAVE_EXPORT_AT = {x: 176, y: 268};
const SAVE_IMPORT_AT = {x: 264, y: 268};
const PANEL_CREAM_AT = {x: 40, y: 312};  // inside the open panel, below the left column's rows

// The sound on a slow phone: Stage1 played by the bot for this long with the CPU this much
// slower, counting the blocks (128 frames) the sound's worklet found too little for. A few may
// run short in the first seconds, where one frame draws every picture the stage shows first
// (over a second at 4x, the sound already on its way) and the time kept ahead grows after each
// gap until the frames' own gaps fit in it: 32 blocks (85 ms of the minute) at most. The
// count after the first SOUND_SETTLE_MS is printed too.
const SOUND_PLAY_MS = 60000;
const SOUND_CPU_SLOWDOWN = 4;
const SOUND_SETTLE_MS = 10000;
const SOUND_MOST_UNDERRUNS = 32;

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

  // Everything the page said (for the sound's check: no deprecated audio node), and everything
  // that went wrong in it, for the last check.
  const said = [];
  page.on('console', (m) => said.push(m.type() + ': ' + m.text()));
  await cdp.send('Log.enable');
  cdp.on('Log.entryAdded', ({entry}) => said.push(entry.source + ' ' + entry.level + ': ' + entry.text));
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
  // Waits until the game has run `count` more frames (the page's frame count).
  async function waitFrames(count, p = page) {
    const from = await p.evaluate(() => Module._chargeball_frames());
    await p.waitForFunction((f, n) => Module._chargeball_frames() >= f + n, {timeout: LOAD_MS, polling: 'raf'}, from, count)
      .catch(() => { throw new Error(`the game did not run ${count} frames`); });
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
      await waitFrames(2);
      await touch('touchMove', {x: PRESS_AT.x + DRAG_BY.x * k / 8, y: PRESS_AT.y + DRAG_BY.y * k / 8});
    }
    await waitFrames(HOLD_FRAMES);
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
      // The picture decoded, then painted.
      await page.evaluate(async () => {
        const picture = new Image();
        picture.src = 'title-poster.jpg';
        await picture.decode();
        await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      });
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
      // Every width the bar is given, as it is given, until the loading screen goes.
      const watch = await page.evaluateOnNewDocument(() => {
        const widths = window.chargeballBarWidths = [];
        new MutationObserver(() => {
          const fill = document.getElementById('fill'), loading = document.getElementById('loading');
          if (!fill || loading.classList.contains('hidden')) return;
          const width = parseFloat(fill.style.width) || 0;
          if (widths[widths.length - 1] !== width) widths.push(width);
        }).observe(document, {subtree: true, attributes: true, attributeFilter: ['style']});
      });
      let widths;
      try {
        await page.goto(origin, {waitUntil: 'domcontentloaded'});
        await page.waitForFunction(() => document.getElementById('loading').classList.contains('hidden'),
                                   {timeout: LOAD_MS, polling: 50});
        widths = await page.evaluate(() => window.chargeballBarWidths);
      } finally {
        await page.removeScriptToEvaluateOnNewDocument(watch.identifier);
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

  // The canvas shows a picture (not a blank, nor the loading screen): looked at after each
  //    ten frames the game draws, as its pictures are made over its first frames.
  async function waitForPicture(what) {
    const canvas = await page.$('#canvas');
    let seen = {colours: 0, lit: 0};
    for (let looks = 0; looks < 60; looks++) {
      seen = await pictureOf(await canvas.screenshot({encoding: 'base64'}));
      if (seen.colours >= 12 && seen.lit > 0.05) return;
      await waitFrames(10);
    }
    throw new Error(`${what}: the canvas stayed blank (${seen.colours} colours, ${Math.round(100 * seen.lit)}% lit)`);
  }

  // a. The title screen is drawn: the canvas shows a picture, not a blank or the loading screen.
  await check('title', async () => {
    await open([]);
    await page.waitForFunction(() => document.getElementById('loading').classList.contains('hidden'),
                               {timeout: LOAD_MS, polling: 50});
    await waitForPicture('the title');
    await shot('title');
    const size = await page.evaluate(() => [canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight]);
    expect(size.join() === '1280,720,640,360', 'canvas is ' + size.join(','));
  });

  // The page's title, drawn: the loading screen gone and the canvas showing a picture.
  async function waitForTitle(what) {
    await page.waitForFunction(() => document.getElementById('loading').classList.contains('hidden'),
                               {timeout: LOAD_MS, polling: 50});
    await waitForPicture(what);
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
  // Waits, looking once a frame of the page's, until the expression holds.
  async function quietlyWaitFor(expression, what) {
    const wait = `new Promise((resolve) => {
      const end = performance.now() + ${LOAD_MS};
      (function look() {
        let yes = false;
        try { yes = !!(${expression}); } catch (e) {}
        if (yes || performance.now() > end) resolve(yes);
        else requestAnimationFrame(look);
      })();
    })`;
    const r = await cdp.send('Runtime.evaluate', {expression: wait, awaitPromise: true, returnByValue: true, userGesture: false});
    if (r.exceptionDetails || !r.result.value) throw new Error('no ' + what);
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

  // c. The same tap started the sound: the worklet plays the game's blocks, through shared
  //    memory as the server makes the page cross-origin isolated.
  await check('sound-after-first-tap', async () => {
    expect(soundBefore === 'suspended', 'the sound was ' + soundBefore + ' before the first tap');
    await quietlyWaitFor(`Module.chargeballSoundContext().state === 'running'`, 'sound running after the tap');
    const first = await quietly('Module.chargeballSoundStats()');
    await quietlyWaitFor(`Module.chargeballSoundStats().played >= ${first.played + 100}`,
                         'blocks played by the worklet (' + first.played + ' so far)');
    const now = await quietly('Module.chargeballSoundStats()');
    expect(now.path === 'shared' && await quietly('crossOriginIsolated'),
           'the sound goes by ' + now.path + ' in a page the server isolates');
    console.log(`  the worklet played ${now.played - first.played} blocks more, ${now.underruns} underruns, ` +
                `through ${now.path} memory, ${now.aheadMs} ms ahead`);
  });

  // c2. No deprecated audio node: the page's whole log so far has no word of ScriptProcessorNode.
  await check('no-script-processor-warning', async () => {
    const warned = said.filter((l) => /ScriptProcessor/i.test(l));
    expect(warned.length === 0, warned[0]);
  });

  // The runtime's internals the page leans on (web/pre-runtime.js) are all there, as they were
  //    in the releases they were checked with: a new emscripten or SDL fails here first.
  await check('runtime-internals', async () => {
    if (!await page.evaluate(() => !!(window.Module && Module.calledRun))) await open([]);
    await page.waitForFunction(() => Module.chargeballMainReturned && Module.chargeballSoundContext(),
                               {timeout: LOAD_MS, polling: 50});
    const problems = await page.evaluate(() => Module.chargeballRuntimeProblems());
    expect(problems.length === 0, problems.join(' / '));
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

  // A system that asks for less motion turns the stage's shake off and its flashing down,
  //    the settings never chosen; the same page without the wish keeps both.
  await check('reduced-motion-calms-the-stage', async () => {
    const cases = [['reduce', 'assists: shake 0%, flashing steady'], ['no-preference', 'assists: shake 100%, flashing on']];
    try {
      for (const [wish, line] of cases) {
        await page.emulateMediaFeatures([{name: 'prefers-reduced-motion', value: wish}]);
        await open(TOUCH_ARGS.split(' '));
        await waitForLine(0, line, 'the stage with prefers-reduced-motion: ' + wish);
      }
    } finally {
      await page.emulateMediaFeatures([]);
    }
  });

  // f2. A gamepad launches the ball: the page's Gamepad API, here a scripted stand-in for
  //     navigator.getGamepads, its stick aiming to the right, A held, then let go.
  await check('gamepad-launches', async () => {
    await open(TOUCH_ARGS.split(' '));
    await waitFrames(180);  // the stage's lead-in
    await page.evaluate(() => {
      const buttons = Array.from({length: 17}, () => ({pressed: false, value: 0}));
      window.testPad = {connected: true, buttons, axes: [1, 0, 0, 0], mapping: 'standard'};
      Object.defineProperty(navigator, 'getGamepads',
                            {value: () => [window.testPad, null, null, null], configurable: true});
    });
    await waitFrames(5);
    const since = await logLength();
    await page.evaluate(() => { window.testPad.axes = [0, 0, 0, 0]; window.testPad.buttons[0] = {pressed: true, value: 1}; });
    await waitForLine(since, CHARGE_STARTED, 'the press of A');
    await waitFrames(HOLD_FRAMES);
    await shot('gamepad-charging');
    await page.evaluate(() => { window.testPad.buttons[0] = {pressed: false, value: 0}; });
    await waitForLine(since, LAUNCHED, 'the release of A');
    expect(await countSince(since, LAUNCHED) === 1, 'one press of A launched more than once');
    await page.evaluate(() => { delete navigator.getGamepads; });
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
      // The sound's worklet, a script the browser fetches by itself, came from the cache too.
      await page.waitForFunction(() => Module.chargeballSoundStats()?.ready, {timeout: LOAD_MS, polling: 50})
        .catch(() => { throw new Error('the sound\'s worklet did not load offline'); });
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
        await registration.update();  // resolved with the new worker installing
        const worker = registration.installing;
        if (worker && !registration.waiting)
          await new Promise((resolve) => worker.addEventListener('statechange', () => worker.state !== 'installing' && resolve()));
      });
      const meanwhile = await page.evaluate(async () => ({here: window.chargeballStillHere === true,
                                                          caches: await caches.keys()}));
      expect(meanwhile.here, 'the page reloaded while the new build installed');
      expect(meanwhile.caches.length === 2 && meanwhile.caches.includes('chargeball-next-build'),
             'caches while the new build waits (the running one\'s and its own): ' + meanwhile.caches.join(', '));
      // The next start hands over to the waiting build and loads the page again from it: that
      // second load, not the first, is the one to wait on.
      let loads = 0;
      const counted = (frame) => { if (frame === page.mainFrame()) loads++; };
      page.on('framenavigated', counted);
      try {
        await page.goto(origin + toAddress([]), {waitUntil: 'load'});
        await page.waitForFunction(() => performance.getEntriesByType('navigation')[0].type === 'reload' &&
                                         window.Module && Module.calledRun, {timeout: LOAD_MS, polling: 50})
          .catch(async () => {
            const type = await page.evaluate(async () => {
              const r = await navigator.serviceWorker.getRegistration();
              return performance.getEntriesByType('navigation')[0].type + ' waiting=' + !!r.waiting +
                     ' installing=' + !!r.installing + ' active=' + (r.active && r.active.state);
            });
            throw new Error(`the page did not load again from the new build (${loads} loads, the last a ` +
                            `${type}; it said: ${said.filter((l) => l.startsWith('offline')).join(' | ') || 'nothing'})`);
          });
      } finally {
        page.off('framenavigated', counted);
      }
      expect(loads === 2, `the page loaded ${loads} times for the next start (once, then again from the new build)`);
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
      await waitFrames(2);  // the tap taken by the page and the game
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
      // The lock asked for as play opened is let go as soon as the browser grants it.
      await page.waitForFunction(() => window.chargeballWakeLog.length >= 2, {timeout: LOAD_MS, polling: 50})
        .catch(() => {});
      const said = await page.evaluate(() => window.chargeballWakeLog);
      expect(said.join() === 'request screen,release', 'asked of the wake lock in the clear: ' + said.join(', '));
      expect(await held() === 0, 'a lock held at the result');
    } finally {
      await page.removeScriptToEvaluateOnNewDocument(stub.identifier);
    }
  });

  // p. The browser takes the drawing context away mid-stage and gives it back: the attempt goes
  //    on (no reload, no new start), a drag still launches the ball during the loss and after
  //    it, the canvas shows the stage again afterwards, and the console has no warning (a stale
  //    object deleted on the context given back is one).
  await check('webgl-context-lost-and-restored', async () => {
    await open(TOUCH_ARGS.split(' '));
    await waitForLine(0, PLAY_OPENED, 'the stage start');
    const since = await logLength();
    const warnings = [];
    const listen = (m) => (m.type() === 'warn' || m.type() === 'warning') && warnings.push(m.text());
    page.on('console', listen);
    try {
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
      const launch = async (what) => {
        const from = await pressAndDrag().catch((e) => { throw new Error(what + ': ' + e.message); });
        await touch('touchEnd');
        await waitForLine(from, LAUNCHED, what);
      };
      await launch('with the graphics lost');
      await page.evaluate(() => window.chargeballLoseContext.restoreContext());
      await waitForLine(since, 'the graphics are back', 'the context given back');
      await launch('after the graphics came back');
      await waitForPicture('after the restore');
      await shot('graphics-restored');
      const lines = await logSince(since);
      expect(!lines.some((l) => l.includes(PLAY_OPENED)), 'the stage started again: the attempt was lost');
      expect(!lines.some((l) => l.startsWith('[error]')), 'errors: ' + lines.filter((l) => l.startsWith('[error]')).join(' / '));
      expect(warnings.length === 0, warnings.length + ' console warnings: ' + warnings.slice(0, 3).join(' / '));
      console.log(`  ${kind}: lost and restored mid-stage; ${await countSince(since, LAUNCHED)} launches since`);
    } finally {
      page.off('console', listen);
    }
  });

  // Resolves once `file` is there, watching its folder.
  function fileAppears(file) {
    return new Promise((resolve, reject) => {
      const watcher = fs.watch(path.dirname(file), () => fs.existsSync(file) && done(resolve));
      const timer = setTimeout(() => done(() => reject(new Error('nothing was downloaded'))), LOAD_MS);
      const done = (then) => {
        watcher.close();
        clearTimeout(timer);
        then();
      };
      if (fs.existsSync(file)) done(resolve);
    });
  }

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
          await go(['--scene', 'StartScene', '--verbose']);
          // The stage select takes taps once its cover is gone; the first tap takes the page
          // full screen, out of the way, and the page is laid out again.
          await lineSaid('stage select: taps open');
          await tap({x: 20, y: 340});
          // The window changing to full screen takes a press that is down meanwhile from the
          // game (as a phone's does): the next tap waits until it has.
          await p.waitForFunction(() => document.fullscreenElement, {timeout: LOAD_MS, polling: 50});
          await waitFrames(10, p);
          await tap(SETTINGS_AT);
          await lineSaid('pop-up: SettingPanel open');  // settled, and taking taps
          expect(await panelShown(), 'the settings panel does not show');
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
                                                     {timeout: LOAD_MS, polling: 50}, text)
                                      .catch(async () => {
                                        const tail = await p.evaluate(() => Module.chargeballLog.slice(-8).map((l) => l.text));
                                        throw new Error('no "' + text + '" line (last lines: ' + tail.join(' | ') + ')');
                                      });
        const saveFile = () => p.evaluate(async () => {
          await Module.chargeballSavesIdle();
          return Module.chargeballSaveFiles()['prefs.txt'];
        });
        return {p, tap, go, openPanel, lineSaid, saveFile};
      }
      const a = await profile(), b = await profile();
      await a.go(opt['replay-args'].split(/\s+/).filter(Boolean));
      await a.p.waitForFunction(() => Module.chargeballMainReturned, {timeout: RUN_MS, polling: 100});
      await a.saveFile();  // the records written out to the browser's storage before the page is left
      await a.openPanel();
      const file = path.join(downloads, 'prefs.txt');
      const downloaded = fileAppears(file);  // under its name once whole: the browser renames it then
      await a.tap(SAVE_EXPORT_AT);
      await a.lineSaid('save: handed out as prefs.txt');
      await a.p.screenshot({path: path.join(opt.shots, 'save-exported.png')});
      await downloaded;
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

  // The tabs of one browser share its storage: the checks below open pages of one browser
  // context, fresh for each check, beside one another.
  async function contextPage(context) {
    const p = await context.newPage();
    await p.setViewport(phoneViewport());
    p.on('pageerror', (e) => problems.push('page error (another tab): ' + e.message));
    return p;
  }
  const goGame = async (p, args) => {
    await p.goto(origin + toAddress(args), {waitUntil: 'load'});
    await p.waitForFunction(() => window.Module && Module.calledRun, {timeout: LOAD_MS, polling: 50});
  };
  const replayArgs = () => opt['replay-args'].split(/\s+/).filter(Boolean);
  // The recorded clear played to its end in `p`, its saves written out.
  async function clearStage1(p) {
    await goGame(p, replayArgs());
    await p.waitForFunction(() => Module.chargeballMainReturned, {timeout: RUN_MS, polling: 100});
    await p.evaluate(() => Module.chargeballSavesIdle());
  }
  // The screen one-tab.js shows over a tab that does not play: 'waiting' or 'stopped'.
  async function waitForScreen(p, kind, what) {
    await p.waitForFunction((k) => {
      const s = document.getElementById('elsewhere');
      return s && !s.hidden && s.dataset.kind === k;
    }, {timeout: LOAD_MS, polling: 50}, kind).catch(() => { throw new Error(what + ': no "' + kind + '" screen'); });
    return p.evaluate(() => document.getElementById('elsewhere').innerText);
  }
  const tapButton = async (p) => {
    const box = await (await p.$('#elsewhere button')).boundingBox();
    const session = await p.createCDPSession();
    const at = {x: box.x + box.width / 2, y: box.y + box.height / 2, id: 1};
    await session.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [at]});
    await session.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  };
  // The game started in `p` and its saves read in (the title's loading screen gone).
  const waitForPlaying = (p, ms = LOAD_MS) => p.waitForFunction(
      () => window.Module && Module.calledRun && Module.chargeballSavesRead &&
            document.getElementById('loading').classList.contains('hidden') && Module.chargeballPlayState() === 'playing',
      {timeout: ms, polling: 50});
  // How far the page got, for a failure's message.
  const pageState = (p) => p.evaluate(() => JSON.stringify({
    tab: window.Module && Module.chargeballPlayState && Module.chargeballPlayState(),
    started: !!document.querySelector('script[src="chargeball.js"]'), called: !!(window.Module && Module.calledRun),
    read: window.Module && Module.chargeballSavesRead, loading: document.getElementById('loading').className,
    message: document.getElementById('message').textContent})).catch((e) => e.message);
  // What the browser's storage holds in the save folder, read by the test itself (any page of
  // the site may), as text by file name.
  const storedFiles = (p) => p.evaluate(() => new Promise((resolve, reject) => {
    const folder = '/home/web_user/.local/share/chargeball';
    const open = indexedDB.open(folder);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result, files = {};
      if (!db.objectStoreNames.contains('FILE_DATA')) return (db.close(), resolve(files));
      const request = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA')
                        .openCursor(IDBKeyRange.bound(folder + '/', folder + '/\uffff'));
      request.onsuccess = () => {
        const cursor = request.result;
        if (!cursor) return (db.close(), resolve(files));
        if (cursor.value.contents) files[cursor.key.slice(folder.length + 1)] = new TextDecoder().decode(cursor.value.contents);
        cursor.continue();
      };
      request.onerror = () => reject(request.error);
    };
  }));
  const wantPrefs = () => prefsLines(fs.readFileSync(opt['expect-prefs'], 'utf8'));
  const missing = (text, want) => want.filter((l) => !prefsLines(text || '').includes(l));

  // s. Two tabs of one browser: tab A clears Stage1 by the recorded clear while tab B, opened
  //    on the title beside it, waits on the "open in another tab" screen without having started
  //    the game or read the saves; B shown and hidden again writes nothing, and after both are
  //    reloaded (one plays, the other waits) the records of A's clear are there.
  await check('second-tab-keeps-records', async () => {
    const context = await browser.createBrowserContext();
    try {
      const a = await contextPage(context), b = await contextPage(context);
      await goGame(a, replayArgs());
      await b.goto(origin, {waitUntil: 'load'});
      const said = await waitForScreen(b, 'waiting', 'tab B beside the playing A');
      expect(said.includes('The game is open in another tab.') && said.includes('ゲームは別のタブで開いています'),
             'tab B says: ' + said);
      expect(await b.evaluate(() => !(window.Module && Module.calledRun) && !document.querySelector('script[src="chargeball.js"]')),
             'the waiting tab started the game');
      await b.screenshot({path: path.join(opt.shots, 'open-in-another-tab.png')});
      await a.waitForFunction(() => Module.chargeballMainReturned, {timeout: RUN_MS, polling: 100});
      await a.evaluate(() => Module.chargeballSavesIdle());
      await b.bringToFront();
      await b.waitForFunction(() => document.visibilityState === 'visible', {timeout: LOAD_MS, polling: 50});
      await a.bringToFront();
      await b.waitForFunction(() => document.visibilityState === 'hidden', {timeout: LOAD_MS, polling: 50});
      let lost = missing((await storedFiles(a))['prefs.txt'], wantPrefs());
      expect(lost.length === 0, 'after B was hidden the storage lacks ' + lost.slice(0, 4).join(', '));
      await Promise.all([a.reload({waitUntil: 'load'}), b.reload({waitUntil: 'load'})]);
      const playing = await Promise.race([waitForPlaying(a).then(() => a), waitForPlaying(b).then(() => b)]);
      const waiting = playing === a ? b : a;
      await waitForScreen(waiting, 'waiting', 'the tab that did not get the game after the reloads');
      lost = missing((await playing.evaluate(() => Module.chargeballSaveFiles()))['prefs.txt'], wantPrefs());
      expect(lost.length === 0, 'the tab that plays after the reloads read no ' + lost.slice(0, 4).join(', '));
      const c = await contextPage(context);  // a run that only reads needs no turn
      await goGame(c, ['--print-prefs']);
      await c.waitForFunction(() => Module.chargeballMainReturned, {timeout: LOAD_MS, polling: 100});
      const printed = await c.evaluate(() => Module.chargeballLog.filter((l) => l.stream === 'out').map((l) => l.text).join('\n'));
      lost = missing(printed, wantPrefs());
      expect(lost.length === 0, 'the records printed lack ' + lost.slice(0, 4).join(', '));
      console.log(`  after the reloads tab ${playing === a ? 'A' : 'B'} plays, the other waits; A's records kept`);
    } finally {
      await context.close();
    }
  });

  // t. The waiting tab takes over on a tap of "play here": the playing tab writes its saves
  //    out, stops and says the game was opened in another tab; the new one starts and reads
  //    them as written. A tap on the stopped tab's own "play here" takes the game back.
  await check('second-tab-takes-over', async () => {
    const context = await browser.createBrowserContext();
    try {
      const a = await contextPage(context), b = await contextPage(context);
      const said = {a: [], b: []};
      a.on('console', (m) => said.a.push(m.text()));
      b.on('console', (m) => said.b.push(m.text()));
      await clearStage1(a);
      await goGame(a, []);
      await waitForPlaying(a);
      const before = await a.evaluate(() => Module.chargeballSaveFiles());
      await b.goto(origin, {waitUntil: 'load'});
      const waiting = await waitForScreen(b, 'waiting', 'tab B beside the playing A');
      expect(/Play here/.test(waiting), 'no "play here" on: ' + waiting);
      await b.bringToFront();
      const since = Date.now();
      await tapButton(b);
      const stopped = await waitForScreen(a, 'stopped', 'tab A after B took over');
      expect(stopped.includes('The game was opened in another tab.') && stopped.includes('ゲームは別のタブで開かれました'),
             'tab A says: ' + stopped);
      await waitForPlaying(b);
      const took = Date.now() - since;
      expect(!said.b.some((l) => l.includes('did not hand over')), 'tab A did not answer: B took the game from it');
      await a.screenshot({path: path.join(opt.shots, 'opened-in-another-tab.png')});
      const after = await b.evaluate(() => Module.chargeballSaveFiles());
      for (const [name, text] of Object.entries(before))
        expect(after[name] === text, `tab B read ${name} ${name in after ? 'otherwise' : 'not at all'}`);
      const stored = await storedFiles(b);
      for (const [name, text] of Object.entries(before)) expect(stored[name] === text, `the storage's ${name} is not A's`);
      // A writes nothing more: its folder may change (it does not), the storage stays B's.
      expect(await a.evaluate(() => Module.chargeballStopped === true && Module.chargeballPlayState() === 'stopped'),
             'tab A still plays');
      await a.bringToFront();
      await tapButton(a);  // A's "play here": the page again, taking the game back
      await waitForScreen(b, 'stopped', 'tab B after A took the game back');
      await waitForPlaying(a);
      console.log(`  B took over in ${took} ms (A wrote out and stopped, B read its saves); A took it back`);
    } finally {
      await context.close();
    }
  });

  // u. Leaving for another address and coming back, with a save and before any save, and once
  //    more by the browser's Back (from the back/forward cache where the browser keeps one):
  //    the title within 5 s each time, the saves read as they were and every write-out over.
  await check('leave-and-come-back', async () => {
    const elsewhere = http.createServer((req, res) => {
      res.setHeader('Content-Type', 'text/html');
      res.end('<!doctype html><title>elsewhere</title><p>Another site.</p>');
    });
    await new Promise((resolve) => elsewhere.listen(0, '127.0.0.1', resolve));
    const away = `http://127.0.0.1:${elsewhere.address().port}/`;
    const COME_BACK_MS = 5000;
    try {
      for (const withSave of [true, false]) {
        const context = await browser.createBrowserContext();
        try {
          const p = await contextPage(context);
          if (withSave) await clearStage1(p);
          const times = [];
          // Away and back: how long the title took (a page that hangs fails here), against a
          // plain load of the page just before; the saves read as they were, every write-out over.
          const comeBack = async (round) => {
            const plainSince = Date.now();
            await goGame(p, []);
            await waitForPlaying(p);
            const plain = Date.now() - plainSince;
            await p.evaluate(() => Module.chargeballSavesIdle());
            const before = await p.evaluate(() => Module.chargeballSaveFiles());
            await p.goto(away, {waitUntil: 'load'});
            const since = Date.now();
            await p.goto(origin, {waitUntil: 'load'});
            await waitForPlaying(p).catch(async () => {
              throw new Error(`${withSave ? 'with a save' : 'before any save'}, round ${round}: no title ` +
                              `${LOAD_MS} ms after coming back (${await pageState(p)})`);
            });
            await p.waitForFunction(() => Module.chargeballSavesIdle().then(() => true), {timeout: LOAD_MS, polling: 100});
            const took = Date.now() - since;
            const after = await p.evaluate(() => Module.chargeballSaveFiles());
            for (const [name, text] of Object.entries(before)) expect(after[name] === text, `${name} not read back as it was`);
            if (withSave) expect(missing(after['prefs.txt'], wantPrefs()).length === 0, 'the clear\'s records were not read');
            return {plain, took};
          };
          for (let round = 1; round <= 2; round++) {
            const {plain, took} = await comeBack(round);
            times.push(`${took} (a plain load ${plain})`);
            // Within 5 s; on a machine so busy with other work that a plain load of the page
            // takes longer than half that, within twice the plain load.
            const limit = Math.max(COME_BACK_MS, 2 * plain);
            expect(took <= limit, `${withSave ? 'with a save' : 'before any save'}, round ${round}: the title ` +
                                  `took ${took} ms after coming back, a plain load ${plain} ms`);
          }
          // Back, from the back/forward cache when the browser kept the page there.
          await p.evaluate(() => { window.chargeballStillHere = true; });
          const written = await p.evaluate(() => Module.chargeballSavesWritten);
          await p.goto(away, {waitUntil: 'load'});
          const since = Date.now();
          await p.goBack({waitUntil: 'load'});
          await waitForPlaying(p, COME_BACK_MS);
          const cached = await p.evaluate(() => window.chargeballStillHere === true);
          if (cached) await p.waitForFunction((n) => Module.chargeballSavesWritten > n, {timeout: COME_BACK_MS, polling: 50}, written);
          times.push(Date.now() - since);
          console.log(`  ${withSave ? 'with a save' : 'before any save'}: the title again in ${times.join(', ')} ms ` +
                      `(the last by Back, ${cached ? 'from the back/forward cache, the saves read again' : 'loaded anew'})`);
        } finally {
          await context.close();
        }
      }
    } finally {
      elsewhere.close();
    }
  });

  // v. Two tabs that both play (a browser without Web Locks or BroadcastChannel: nothing tells
  //    them apart) lose no record: tab B reads the save, tab A clears Stage1 and writes its
  //    records, then B, holding the older save, changes a setting and a record of its own (as
  //    its store would: the file written into its folder, the store told to read it) and
  //    writes out. Its write-out finds A's save newer and merges: A's records, B's setting
  //    and B's record all kept.
  await check('stale-tab-merges', async () => {
    const context = await browser.createBrowserContext();
    try {
      const a = await contextPage(context), b = await contextPage(context);
      for (const p of [a, b])
        await p.evaluateOnNewDocument(() => {
          Object.defineProperty(Navigator.prototype, 'locks', {get: () => undefined, configurable: true});
          window.BroadcastChannel = undefined;
        });
      await goGame(b, []);
      await waitForPlaying(b);
      await b.evaluate(() => Module.chargeballSavesIdle());
      const said = [];
      b.on('console', (m) => said.push(m.text()));
      await clearStage1(a);
      const stale = (await b.evaluate(() => Module.chargeballSaveFiles()))['prefs.txt'] || 'chargeball-store 1\n';
      expect(!/^Score_Stage1=[1-9]/m.test(stale), 'tab B already had the clear');
      await b.evaluate((text) => {
        const crc = (s) => {
          let c = 0xffffffff;
          for (let i = 0; i < s.length; i++) {
            c ^= s.charCodeAt(i);
            for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
          }
          return ((c ^ 0xffffffff) >>> 0).toString(16).padStart(8, '0');
        };
        const values = {};
        for (const line of text.split('\n').slice(1)) if (/^[^=]+=-?\d+$/.test(line)) values[line.split('=')[0]] = line.split('=')[1];
        values.SeVolume = '1';
        values.Score_Stage2 = '777';
        let body = 'chargeball-store 1\n';
        for (const key of Object.keys(values).sort()) body += key + '=' + values[key] + '\n';
        Module.FS.writeFile(Module.chargeballSaveDir + '/prefs.txt', body + 'checksum=' + crc(body) + '\n');
        Module._chargeball_saves_reread();
        Module.chargeballSavesOut();
      }, stale);
      await b.evaluate(() => Module.chargeballSavesIdle());
      const stored = (await storedFiles(a))['prefs.txt'];
      const lost = missing(stored, wantPrefs().filter((l) => !/^(SeVolume|Score_Stage2)=/.test(l)));
      expect(lost.length === 0, 'the stale tab\'s write-out lost ' + lost.slice(0, 4).join(', '));
      expect(/^SeVolume=1$/m.test(stored) && /^Score_Stage2=777$/m.test(stored), 'B\'s own change was not kept: ' + stored);
      expect(said.some((l) => l.includes('merged with the copy another tab')), 'tab B did not say it merged');
      const held = (await b.evaluate(() => Module.chargeballSaveFiles()))['prefs.txt'];
      expect(held === stored, 'tab B does not hold the merged save');
    } finally {
      await context.close();
    }
  });

  // w. The browser's storage does not answer at start (in WebKit, a transaction frozen with a
  //    page in the back/forward cache did that): the page says so plainly, and the game does
  //    not start on an empty folder, which it would later write over the saves.
  await check('save-read-not-answering', async () => {
    const context = await browser.createBrowserContext();
    try {
      const p = await contextPage(context);
      await p.evaluateOnNewDocument(() => {
        const open = IDBFactory.prototype.open;
        IDBFactory.prototype.open = function (name, version) {
          return name.includes('chargeball') ? {} : open.call(this, name, version);  // never answers
        };
      });
      await p.goto(origin, {waitUntil: 'load'});
      await p.waitForFunction(() => document.getElementById('loading').classList.contains('failed'),
                              {timeout: LOAD_MS, polling: 100});
      const said = await p.evaluate(() => document.getElementById('message').textContent);
      expect(said.includes('The saves cannot be read yet') && said.includes('セーブデータを読み込めません'), 'the page said: ' + said);
      expect(await p.evaluate(() => !Module.calledRun && !Module.chargeballSavesRead), 'the game started without its saves');
      await p.screenshot({path: path.join(opt.shots, 'saves-not-answering.png')});
    } finally {
      await context.close();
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

  // s. The browser's Back (a phone's back gesture) stays in the game. On the title, reached from
  //    another page, it lets the browser go back there; in Stage1 it opens the pause menu and
  //    the page stays, and Back again closes the menu. The page keeps its history entry from
  //    the player's first touch (browsers skip one a page added before).
  await check('browser-back-stays-in-the-game', async () => {
    const before = 'data:text/html,<title>before</title>the page before the game';
    const firstTouch = async () => {
      await touch('touchStart', {x: 20, y: 340});
      await touch('touchEnd');
      await page.waitForFunction(() => history.state && history.state.chargeballEntries === 2,
                                 {timeout: LOAD_MS, polling: 50});
    };
    await page.goto(before);
    await open([]);
    await waitForTitle('the title');
    await firstTouch();
    await page.goBack();
    await page.waitForFunction(() => location.protocol === 'data:', {timeout: LOAD_MS, polling: 50})
      .catch(() => { throw new Error('Back on the title did not go back to the page before'); });

    await page.goto(before);
    await open(TOUCH_ARGS.split(' '));
    await waitForLine(0, PLAY_OPENED, 'the stage start');
    await page.evaluate(() => { window.chargeballStillHere = true; });
    await firstTouch();
    for (const [what, line] of [['opens', 'back: the pause menu opens'], ['closes', 'back: the pause menu closes']]) {
      const since = await logLength();
      await page.goBack();
      await waitForLine(since, line, 'Back with the pause menu to ' + (what === 'opens' ? 'open' : 'close'));
      await page.waitForFunction(() => history.state && history.state.chargeballEntries === 2,
                                 {timeout: LOAD_MS, polling: 50});
      expect(await page.evaluate(() => window.chargeballStillHere === true && Module.chargeballBrowserBacks),
             'the page was left or loaded again');
      if (what === 'opens') await shot('back-pauses');
    }
  });

  // t. Safari, and only Safari, is told once that it may delete the saves after a week unvisited,
  //    with the ways to keep them: not in Chromium; as an iPhone's Safari names itself, shown
  //    once, closed with its button, and not again at the next visit.
  await check('safari-notice-once', async () => {
    const shown = () => page.evaluate(() => !document.getElementById('safari-notice').hidden);
    await open([]);
    await page.waitForFunction(() => Module.chargeballMainReturned, {timeout: LOAD_MS, polling: 50});
    expect(!await page.evaluate(() => Module.chargeballSafariNotice) && !await shown(), 'shown in Chromium');
    const agent = await browser.userAgent();
    const asSafari = await page.evaluateOnNewDocument(() =>
      Object.defineProperty(Navigator.prototype, 'vendor', {get: () => 'Apple Computer, Inc.', configurable: true}));
    await page.setUserAgent('Mozilla/5.0 (iPhone; CPU iPhone OS 18_5 like Mac OS X) AppleWebKit/605.1.15 ' +
                            '(KHTML, like Gecko) Version/18.5 Mobile/15E148 Safari/604.1');
    try {
      await page.evaluate(() => localStorage.removeItem('chargeball-safari-notice'));
      await open([]);
      await page.waitForFunction(() => !document.getElementById('safari-notice').hidden, {timeout: LOAD_MS, polling: 50})
        .catch(() => { throw new Error('not shown as Safari'); });
      await shot('safari-notice');
      const text = await page.evaluate(() => document.getElementById('safari-notice').textContent);
      for (const words of ['Add to Home Screen', 'ホーム画面に追加', 'export', 'かきだす', 'a week'])
        expect(text.includes(words), 'the note does not say "' + words + '"');
      await page.click('#safari-notice-ok');
      expect(!await shown(), 'its button did not close it');
      await open([]);
      await page.waitForFunction(() => Module.chargeballMainReturned, {timeout: LOAD_MS, polling: 50});
      expect(await page.evaluate(() => Module.chargeballSafariNotice) && !await shown(), 'shown a second time');
    } finally {
      await page.setUserAgent(agent);
      await page.removeScriptToEvaluateOnNewDocument(asSafari.identifier);
    }
  });

  // u. A desktop browser's full-screen button shows its icon: drawn in the page (an inline SVG),
  //    not a character that no installed font may have.
  await check('fullscreen-button-icon', async () => {
    await page.setViewport({...phoneViewport(), isMobile: false, hasTouch: false});
    try {
      await open([]);
      const button = await page.waitForSelector('#fullscreen', {visible: true, timeout: LOAD_MS});
      const drawn = await page.evaluate(() => {
        const b = document.getElementById('fullscreen'), svg = b.querySelector('svg');
        const r = svg && svg.getBoundingClientRect();
        return {text: b.textContent.trim(), svg: !!svg, size: r ? [r.width, r.height] : []};
      });
      expect(drawn.svg && drawn.text === '' && drawn.size[0] > 0 && drawn.size[1] > 0,
             'the button holds ' + JSON.stringify(drawn));
      const seen = await pictureOf(await button.screenshot({encoding: 'base64'}));
      expect(seen.lit > 0.1, `the icon is not drawn (${Math.round(100 * seen.lit)}% lit)`);
    } finally {
      await page.setViewport(phoneViewport());
    }
  });

  // v. The compressed copies can be read by a server running as another user: readable by all,
  //    as the files they copy are.
  await check('compressed-copies-readable', async () => {
    const modes = [];
    for (const name of fs.readdirSync(opt.site, {recursive: true})) {
      const m = /^(.*)\.(br|gz)$/.exec(name);
      if (!m) continue;
      const mode = fs.statSync(path.join(opt.site, name)).mode & 0o777;
      const own = fs.statSync(path.join(opt.site, m[1])).mode & 0o777;
      if ((mode & 0o444) !== (own & 0o444)) modes.push(name + ' ' + mode.toString(8) + ' (the file ' + own.toString(8) + ')');
    }
    expect(modes.length === 0, 'copies not as readable as their files: ' + modes.slice(0, 4).join(', '));
  });

  // s. The sound keeps up on a slow phone: Stage1 played by the bot with the CPU slowed, from
  //    the page's start, the sound started as soon as the game runs (puppeteer's evaluate
  //    counts as a tap; a real tap would reach the bot's stage). Through shared memory from the
  //    isolating server, then through messages from one that sends no isolation headers.
  const plain = createServer(opt.site, {mounts: {'/replays/': opt.replays}, isolated: false});
  await new Promise((resolve) => plain.listen(0, '127.0.0.1', resolve));
  for (const [name, at, way] of [['sound-keeps-up-slow-phone-shared', origin, 'shared'],
    ['sound-keeps-up-slow-phone-messages', `http://127.0.0.1:${plain.address().port}/`, 'messages']]) {
    await check(name, async () => {
      const stats = () => page.evaluate(() => Module.chargeballSoundStats());
      await cdp.send('Emulation.setCPUThrottlingRate', {rate: SOUND_CPU_SLOWDOWN});
      try {
        await page.goto(at + toAddress(['--scene', 'Stage1', '--autoplay']), {waitUntil: 'load'});
        await page.waitForFunction(() => window.Module && Module.chargeballSoundStats && Module.chargeballSoundStats(),
                                   {timeout: 2 * LOAD_MS, polling: 100});
        await page.evaluate(() => Module.chargeballResumeSound());
        await page.waitForFunction(() => Module.chargeballSoundStats().state === 'running',
                                   {timeout: LOAD_MS, polling: 100});
        const started = Date.now();
        let settled = null;  // the counts once the first seconds are over
        while (Date.now() - started < SOUND_PLAY_MS) {
          await new Promise((resolve) => setTimeout(resolve, 500));  // a look twice a second
          if (settled === null && Date.now() - started >= SOUND_SETTLE_MS) settled = await stats();
        }
        const end = await stats();
        const errors = await page.evaluate(() => Module.chargeballLog.filter((l) => l.text.startsWith('[error]')).map((l) => l.text));
        const blocks = (SOUND_PLAY_MS / 1000) * 48000 / 128;
        console.log(`  ${end.path}: ${end.played} blocks played (${Math.round(100 * end.played / blocks)}% of ` +
                    `${SOUND_PLAY_MS / 1000} s), ${end.underruns} underruns (${end.underruns - settled.underruns} after the first ` +
                    `${SOUND_SETTLE_MS / 1000} s), ${end.aheadMs} ms ahead at the end (at most ${end.highestMs}), ` +
                    `CPU ${SOUND_CPU_SLOWDOWN}x slower, ` +
                    `load average ${os.loadavg()[0].toFixed(1)} on ${os.cpus().length} cores`);
        expect(end.path === way, 'the sound went by ' + end.path);
        expect(errors.length === 0, 'the game reported: ' + errors.join(' / '));
        expect(end.played >= 0.9 * blocks, 'the worklet played ' + end.played + ' blocks of ' + blocks);
        // The limit holds where the server isolates the page, as ours does. By messages the
        // game only estimates what the worklet has left, and a slowed main thread runs it dry
        // now and then (16 to 73 blocks a minute here, with the load): counted, not judged.
        if (way === 'shared')
          expect(end.underruns <= SOUND_MOST_UNDERRUNS, `${end.underruns} blocks ran short (at most ` +
                 `${SOUND_MOST_UNDERRUNS}), ${end.underruns - settled.underruns} after the first ${SOUND_SETTLE_MS / 1000} s`);
      } finally {
        await cdp.send('Emulation.setCPUThrottlingRate', {rate: 1});
      }
    });
  }
  plain.close();

  // A run shared by link, with no server between: profile A clears Stage1 by the recorded
  //    clear and shares its kept run; profile B opens the link, sees "checking the run…" while
  //    the run is replayed, then races it with its ghost drawn; a link with one letter changed
  //    is refused with its reason.
  await check('race-a-shared-link', async () => {
    const contexts = [];
    try {
      const profile = async () => {
        const context = await browser.createBrowserContext();
        contexts.push(context);
        const p = await context.newPage();
        await p.setViewport(phoneViewport());
        return p;
      };
      const go = async (p, address) => {
        await p.goto('about:blank');  // a fragment alone would not load the page again
        await p.goto(origin + address, {waitUntil: 'load'});
        await p.waitForFunction(() => window.Module && Module.calledRun, {timeout: LOAD_MS, polling: 50});
      };
      const waitSaid = async (p, text, what) => {
        try {
          await p.waitForFunction((t) => Module.chargeballLog.some((l) => l.text.includes(t)),
                                  {timeout: RUN_MS, polling: 50}, text);
        } catch (e) {
          const tail = await p.evaluate(() => Module.chargeballLog.slice(-6).map((l) => l.text).join(' | '));
          throw new Error(`${what}: no "${text}" line (last lines: ${tail})`);
        }
      };
      const ended = (p) => p.waitForFunction(() => Module.chargeballMainReturned, {timeout: RUN_MS, polling: 100});

      const a = await profile();
      await go(a, toAddress(opt['replay-args'].split(/\s+/).filter(Boolean)));
      await ended(a);
      await a.evaluate(() => Module.chargeballSavesIdle());
      await go(a, toAddress(['--share', '1']));
      await ended(a);
      const link = await a.evaluate(() => (Module.chargeballLog.find((l) => l.stream === 'out' &&
                                                                      l.text.startsWith('#race=')) || {}).text);
      expect(link, 'profile A shared no link');
      console.log(`  the shared link's fragment: ${link.length} bytes`);

      const b = await profile();
      const session = await b.createCDPSession();
      await session.send('Emulation.setCPUThrottlingRate', {rate: 6});  // the check long enough to see
      await go(b, '?lang=en' + link);
      await waitSaid(b, 'race: checking the run of Stage1', 'profile B');
      await b.screenshot({path: path.join(opt.shots, 'race-checking.png')});
      await session.send('Emulation.setCPUThrottlingRate', {rate: 1});
      await waitSaid(b, 'replays as it claims; accepted', 'the check');
      await waitSaid(b, 'ghost: the raced run of Stage1 flies', 'the race');
      await b.screenshot({path: path.join(opt.shots, 'race-ghost.png')});
      const errors = await b.evaluate(() => Module.chargeballLog.filter((l) => l.text.startsWith('[error]')).map((l) => l.text));
      expect(errors.length === 0, 'the race reported: ' + errors.join(' / '));

      const at = Math.floor(link.length / 2);
      const tampered = link.slice(0, at) + (link[at] === 'A' ? 'B' : 'A') + link.slice(at + 1);
      await go(b, '?lang=en' + tampered);
      await waitSaid(b, 'race: the shared run is refused: the link is damaged', 'the tampered link');
      await b.screenshot({path: path.join(opt.shots, 'race-refused.png')});
    } finally {
      for (const c of contexts) await c.close();
    }
  });

  // n. Nothing went wrong in the page all along.
  // The drawing resolution follows the frames: made slow on purpose, they lower it step by step
  //    to half the design frame across and no further; quick again, they bring it back (taken
  //    as quick whatever they measure, since a busy machine may have none).
  await check('resolution-follows-slow-frames', async () => {
    await open([]);
    await waitForTitle('the title');
    const size = () => page.evaluate(() => [canvas.width, canvas.height]);
    expect((await size()).join() === '1280,720', 'the canvas starts at ' + (await size()).join(','));
    await page.evaluate(() => {
      window.slowFramesForCheck = true;
      (function slow() {
        const until = performance.now() + 30;
        while (performance.now() < until) {}
        if (window.slowFramesForCheck) requestAnimationFrame(slow);
      })();
    });
    const state = () => page.evaluate(() => `scale ${window.chargeballResolution && chargeballResolution.scale()}, ` +
                                             `canvas ${canvas.width}x${canvas.height}, ratio ${devicePixelRatio}`);
    const waitFor = async (test, what) => {
      try {
        await page.waitForFunction(test, {timeout: LOAD_MS, polling: 100});
      } catch (e) {
        throw new Error(`${what}: ${await state()}`);
      }
    };
    try {
      await waitFor(() => canvas.width < 1280, 'slow frames left the resolution as it was');
      await waitFor(() => canvas.width <= 640, 'slow frames did not reach the floor');
      const floor = await size();
      expect(floor.join() === '640,360', 'slow frames left the canvas at ' + floor.join(','));
    } finally {
      await page.evaluate(() => { window.slowFramesForCheck = false; });
    }
    await page.evaluate(() => chargeballResolution.pretend(10));
    try {
      await waitFor(() => canvas.width === 1280, 'quick frames did not bring the resolution back');
    } finally {
      await page.evaluate(() => chargeballResolution.pretend(null));
    }
    expect((await size()).join() === '1280,720', 'quick frames brought back ' + (await size()).join(','));
  });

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
