// How the web build fares in headless Chromium as a touch phone (640x360 at pixel ratio 2):
// measured and printed, never judged; the page test (page_test.js) is what passes or fails.
//   start-up    navigation start to the first title frame with a picture in it, each load in a
//               fresh browser profile (so nothing comes from the browser's cache)
//   play        the page's frame rate in Stage1 played by the bot (?autoplay): median frames a
//               second and the 99th percentile frame interval from requestAnimationFrame, and
//               the game frames run a wall second (from --frame-stats, read out of the page's
//               in-memory file system); also with the CPU slowed 4x, as a slow phone
//   120 Hz      the same with the page's frames given at 120 a second: the game must still run
//               60 game frames a wall second
//   memory      the wasm heap once Stage1 is loaded, and after the bot has played the whole
//               game from the title for a while
//   slow        the start-up on an emulated slow phone (CPU 4x slower, 1.6 Mbps down, 150 ms
//               latency): navigation start to the first title picture, what was fetched before
//               it, and the page's files raw, brotli and gzip
//
// Usage: NODE_PATH=build-web/node-tools/node_modules node tests/web/measure.js [--site DIR]
//          [--loads N] [--play-seconds S] [--game-seconds S] [--pixel-ratio R]
//          [--only start,play,120,memory,slow]
//   --site          the built page (default build-web/site; tools/web.sh builds it)
//   --loads         page loads for the start-up time (default 5; the median is printed)
//   --play-seconds  how long each play measurement runs (default 10)
//   --game-seconds  how long the bot plays the whole game for the memory figure (default 60)
//   --pixel-ratio   the phone's pixel ratio (default 2: the canvas draws 1280x720 pixels)
// The figures depend on the machine and on what else it runs: the load average is printed.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {createServer} = require('../../tools/web-serve.js');

const {loadPuppeteer, phoneViewport, launchPhoneBrowser} = require('./phone_browser.js');
const puppeteer = loadPuppeteer('measure');

const LOAD_MS = 120000;  // the longest a page may take to start the game
const STATS_FILE = '/tmp/frame-stats.txt';  // --frame-stats, in the page's in-memory file system

function options(argv) {
  const o = {site: path.join(__dirname, '../../build-web/site'), loads: 5, 'play-seconds': 10,
             'game-seconds': 60, 'pixel-ratio': 2, only: 'start,play,120,memory,slow'};
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i].replace(/^--/, '');
    if (!argv[i].startsWith('--') || !(name in o) || i + 1 >= argv.length) throw new Error('bad argument ' + argv[i]);
    o[name] = typeof o[name] === 'number' ? Number(argv[i + 1]) : argv[i + 1];
  }
  o.only = new Set(o.only.split(','));
  return o;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (v) => percentile(v, 50);
function percentile(values, p) {  // nearest rank, as the game's own --frame-stats summary
  if (!values.length) return NaN;
  const v = [...values].sort((a, b) => a - b);
  return v[Math.min(v.length, Math.max(1, Math.ceil(p / 100 * v.length))) - 1];
}
const ms = (x) => (typeof x === 'number' ? x.toFixed(1) + ' ms' : 'none');
const mb = (bytes) => (bytes / (1024 * 1024)).toFixed(1) + ' MB';

// Put into every page before its own scripts. It keeps the page's frame times from its own
// requestAnimationFrame loop; notes when main has returned, when the game first draws with
// WebGL and when a drawn frame first shows a picture (read back before the browser shows it:
// at least 12 colours and 5% of it not dark, as the page test's title check). With
// `window.chargeballMeasureHz` set it also hands out the page's frames at that rate itself,
// in place of the screen's, as a faster screen would.
function instrument(hz) {
  const m = window.chargeballMeasure = {frames: [], mainReturned: null, firstDraw: null, firstPicture: null,
                                        pagePicture: null};
  // The page's own picture of the title, shown while the game loads (#poster's elementtiming):
  // when it was painted.
  if (window.PerformanceObserver) {
    new PerformanceObserver((list) => {
      for (const e of list.getEntries())
        if (e.identifier === 'title-poster' && /title-poster\.jpg$/.test(e.url || '') && m.pagePicture === null)
          m.pagePicture = e.renderTime || e.loadTime;
    }).observe({type: 'element', buffered: true});
    new PerformanceObserver((list) => {
      for (const e of list.getEntries())
        if (e.name === 'first-contentful-paint') m.firstPaint = e.startTime;
    }).observe({type: 'paint', buffered: true});
  }
  const screenFrame = window.requestAnimationFrame.bind(window);
  if (hz) {
    // Frames due on a fixed grid of 1/hz s; every callback asked for by then runs in that frame.
    const period = 1000 / hz;
    let waiting = [], next = performance.now() + period;
    const run = () => {
      const due = waiting;
      waiting = [];
      const now = performance.now();
      for (const cb of due) cb(now);
      next = Math.max(next + period, now + 1);
      setTimeout(run, next - performance.now());
    };
    setTimeout(run, period);
    window.requestAnimationFrame = (cb) => waiting.push(cb);
  }
  const tick = (t) => {
    m.frames.push(performance.now());
    window.requestAnimationFrame(tick);
  };
  window.requestAnimationFrame(tick);

  window.Module = window.Module || {};
  Module.postRun = [].concat(Module.postRun || [], () => { m.mainReturned = performance.now(); });

  let gl = null, drew = false;
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, attributes) {
    const context = getContext.call(this, type, attributes);
    if (this.id === 'canvas' && context && /webgl/.test(type) && !gl) {
      gl = context;
      for (const name of ['drawArrays', 'drawElements']) {
        const draw = context[name].bind(context);
        context[name] = (...args) => {
          if (m.firstDraw === null) m.firstDraw = performance.now();
          drew = true;
          return draw(...args);
        };
      }
    }
    return context;
  };
  // After each of the page's frames: has the game drawn a picture yet?
  let pixels = null;
  const look = () => {
    if (m.firstPicture !== null) return;
    if (gl && drew) {
      drew = false;
      const w = gl.drawingBufferWidth, h = gl.drawingBufferHeight;
      if (!pixels || pixels.length !== w * h * 4) pixels = new Uint8Array(w * h * 4);
      const bound = gl.getParameter(gl.FRAMEBUFFER_BINDING);
      gl.bindFramebuffer(gl.FRAMEBUFFER, null);
      gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
      gl.bindFramebuffer(gl.FRAMEBUFFER, bound);
      const colours = new Set();
      let lit = 0, n = 0;
      for (let i = 0; i < pixels.length; i += 4 * 13, n++) {
        colours.add((pixels[i] >> 4) << 8 | (pixels[i + 1] >> 4) << 4 | pixels[i + 2] >> 4);
        if (pixels[i] + pixels[i + 1] + pixels[i + 2] > 90) lit++;
      }
      if (colours.size >= 12 && lit / n > 0.05) m.firstPicture = performance.now();
    }
    window.requestAnimationFrame(look);
  };
  // Asked for after the game's main loop has started, so it runs after the game's frame.
  const started = setInterval(() => {
    if (m.mainReturned === null) return;
    clearInterval(started);
    window.requestAnimationFrame(look);
  }, 5);
}

async function main() {
  let opt;
  try {
    opt = options(process.argv.slice(2));
  } catch (e) {
    console.error('measure: ' + e.message + '\nusage: see the top of tests/web/measure.js');
    process.exit(2);
  }
  if (!fs.existsSync(path.join(opt.site, 'chargeball.js'))) {
    console.error('measure: no web build in ' + opt.site + ' (tools/web.sh builds it)');
    process.exit(2);
  }
  const server = createServer(opt.site, {});
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const origin = `http://127.0.0.1:${server.address().port}/`;
  console.log(`pixel ratio ${opt['pixel-ratio']}; machine: ${os.cpus().length} cores, load average ${os.loadavg().map((l) => l.toFixed(1)).join(' ')}`);

  // A browser of its own with a fresh profile; the page set up as in the page test.
  async function withPage(hz, body) {
    const {browser, profile} = await launchPhoneBrowser(puppeteer, 'chargeball-measure-');
    try {
      const page = await browser.newPage();
      await page.setViewport(phoneViewport(opt['pixel-ratio']));
      await page.evaluateOnNewDocument(instrument, hz || 0);
      const cdp = await page.createCDPSession();
      return await body(page, cdp);
    } finally {
      await browser.close();
      fs.rmSync(profile, {recursive: true, force: true});
    }
  }
  const waitForMain = (page) => page.waitForFunction(() => window.chargeballMeasure.mainReturned !== null,
                                                     {timeout: LOAD_MS, polling: 20});
  // The highest game frame number written to the --frame-stats file so far (the file is written
  // through the C library's buffer, so it trails the game by a few frames).
  const gameFrame = (page, file) => page.evaluate((f) => {
    let text;
    try {
      text = new TextDecoder().decode(Module.FS.readFile(f));
    } catch (e) {
      return null;
    }
    let last = -1;
    for (const line of text.split('\n')) {
      const m = /^(\d+) /.exec(line);
      if (m) last = Math.max(last, Number(m[1]));
    }
    return last;
  }, file);

  // The game's own timings (update physics draw present total, in microseconds) of the frames
  // after `from` up to `to`, from the same file.
  const gameTimings = (page, file, from, to) => page.evaluate((f, a, b) => {
    const rows = [];
    for (const line of new TextDecoder().decode(Module.FS.readFile(f)).split('\n')) {
      const v = line.split(' ').map(Number);
      if (v.length === 6 && v[0] > a && v[0] <= b) rows.push(v.slice(1));
    }
    return rows;
  }, file, from, to);

  // Runs the page for `seconds` and reports its frames and the game's.
  async function playFigures(page, seconds) {
    const start = await page.evaluate(() => [chargeballMeasure.frames.length, performance.now()]);
    const frameBefore = await gameFrame(page, STATS_FILE);
    await sleep(seconds * 1000);
    const end = await page.evaluate(() => [chargeballMeasure.frames.length, performance.now()]);
    const frameAfter = await gameFrame(page, STATS_FILE);
    const times = await page.evaluate((a, b) => chargeballMeasure.frames.slice(a, b), start[0], end[0]);
    const intervals = times.slice(1).map((t, i) => t - times[i]);
    const wallSeconds = (end[1] - start[1]) / 1000;
    const rows = frameBefore >= 0 && frameAfter >= 0 ? await gameTimings(page, STATS_FILE, frameBefore, frameAfter) : [];
    const column = (k) => rows.map((r) => r[k] / 1000);
    return {
      game: ['update', 'physics', 'draw', 'present', 'total'].map((name, k) =>
          `${name} ${median(column(k)).toFixed(1)}/${percentile(column(k), 99).toFixed(1)}`).join(', '),
      pageFps: 1000 / median(intervals),
      meanFps: intervals.length / wallSeconds,
      p95: percentile(intervals, 95),
      p99: percentile(intervals, 99),
      drawn: await page.evaluate(() => `${canvas.width}x${canvas.height}`),
      longest: Math.max(...intervals),
      gamePerSecond: frameBefore >= 0 && frameAfter >= 0 ? (frameAfter - frameBefore) / wallSeconds : NaN,
    };
  }
  const printPlay = (what, f) => console.log(
      `${what}: page ${f.pageFps.toFixed(1)} fps median (${f.meanFps.toFixed(1)} frames/s on average), ` +
      `p95/p99 frame interval ${ms(f.p95)}/${ms(f.p99)}, longest ${ms(f.longest)}, drawn at ${f.drawn}; ` +
      `game ${f.gamePerSecond.toFixed(1)} frames per wall second\n` +
      `  a game frame's work in ms, median/p99: ${f.game}`);
  const playAddress = `?scene=Stage1&autoplay&frame-stats=${encodeURIComponent(STATS_FILE)}`;

  if (opt.only.has('start')) {
    const loads = [];
    for (let i = 0; i < opt.loads; i++) {
      loads.push(await withPage(0, async (page) => {
        await page.goto(origin, {waitUntil: 'load'});
        await page.waitForFunction(() => window.chargeballMeasure.firstPicture !== null,
                                   {timeout: LOAD_MS, polling: 20});
        return page.evaluate(() => chargeballMeasure);
      }));
      const l = loads[i];
      console.log(`start-up load ${i + 1}: main returned ${ms(l.mainReturned)}, first draw ${ms(l.firstDraw)}, ` +
                  `first title picture ${ms(l.firstPicture)}`);
    }
    console.log(`start-up, median of ${loads.length} fresh loads from ${origin}: first title picture ` +
                `${ms(median(loads.map((l) => l.firstPicture)))} after navigation start ` +
                `(main returned ${ms(median(loads.map((l) => l.mainReturned)))}, ` +
                `first draw ${ms(median(loads.map((l) => l.firstDraw)))})`);
  }

  if (opt.only.has('slow')) {
    const sizes = [];
    for (const name of fs.readdirSync(opt.site).sort()) {
      const file = path.join(opt.site, name);
      if (!fs.statSync(file).isFile() || /\.(br|gz)$/.test(name)) continue;
      const size = (f) => (fs.existsSync(f) ? fs.statSync(f).size : NaN);
      sizes.push([name, size(file), size(file + '.br'), size(file + '.gz')]);
    }
    const total = [1, 2, 3].map((k) => sizes.reduce((sum, r) => sum + (Number.isNaN(r[k]) ? r[1] : r[k]), 0));
    for (const [name, raw, br, gz] of sizes)
      console.log(`size: ${name.padEnd(22)} ${String(raw).padStart(9)} raw ${String(br).padStart(9)} brotli ${String(gz).padStart(9)} gzip`);
    console.log(`size: the page in all ${total[0]} bytes raw, ${total[1]} as brotli, ${total[2]} as gzip ` +
                '(files without a compressed copy counted raw)');
    const loads = [];
    for (let i = 0; i < opt.loads; i++) {
      loads.push(await withPage(0, async (page, cdp) => {
        await cdp.send('Network.enable');
        await cdp.send('Network.emulateNetworkConditions', {offline: false, latency: 150,
          downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8});
        await cdp.send('Emulation.setCPUThrottlingRate', {rate: 4});
        const fetched = [], urls = new Map();
        let asked = null;  // when the page itself was asked for, on the network's clock
        cdp.on('Network.requestWillBeSent', (e) => {
          urls.set(e.requestId, e.request.url);
          if (asked === null) asked = e.timestamp;
        });
        cdp.on('Network.loadingFinished', (e) => fetched.push({id: e.requestId, bytes: e.encodedDataLength,
                                                                 at: e.timestamp}));
        await page.goto(origin, {waitUntil: 'load', timeout: LOAD_MS});
        await page.waitForFunction(() => window.chargeballMeasure.firstPicture !== null,
                                   {timeout: LOAD_MS, polling: 50});
        const m = await page.evaluate(() => chargeballMeasure);
        m.bytes = fetched.reduce((a, f) => a + f.bytes, 0);
        m.files = fetched.map((f) => ({name: path.basename(new URL(urls.get(f.id) || 'x:/?').pathname) || '/',
                                       bytes: f.bytes, at: (f.at - asked) * 1000}));
        return m;
      }));
      const l = loads[i];
      console.log(`slow phone load ${i + 1}: the page's first paint ${ms(l.firstPaint)}, its title picture ` +
                  `${ms(l.pagePicture)}, the game's first title ` +
                  `picture ${ms(l.firstPicture)} (main returned ${ms(l.mainReturned)}, first draw ` +
                  `${ms(l.firstDraw)}), ${l.bytes} bytes fetched`);
      // When each file had come in, after the page was asked for.
      console.log('  files in: ' + l.files.map((f) => `${f.name} ${f.bytes} B ${f.at.toFixed(0)} ms`).join(', '));
    }
    console.log(`slow phone (CPU 4x, 1.6 Mbps, 150 ms), median of ${loads.length} fresh loads: the page's ` +
                `title picture ${ms(median(loads.map((l) => l.pagePicture)))}, the game's first title picture ` +
                `${ms(median(loads.map((l) => l.firstPicture)))} after navigation start`);
  }

  if (opt.only.has('play')) {
    for (const rate of [1, 4]) {
      await withPage(0, async (page, cdp) => {
        await page.goto(origin + playAddress, {waitUntil: 'load'});
        await waitForMain(page);
        await sleep(3000);  // past the stage's start
        if (rate > 1) await cdp.send('Emulation.setCPUThrottlingRate', {rate});
        printPlay(`play, Stage1 by the bot, CPU ${rate}x slower, ${opt['play-seconds']} s`,
                  await playFigures(page, opt['play-seconds']));
      });
    }
  }

  if (opt.only.has('120')) {
    await withPage(120, async (page) => {
      await page.goto(origin + playAddress, {waitUntil: 'load'});
      await waitForMain(page);
      await sleep(3000);
      printPlay(`play, Stage1 by the bot, page frames at 120 Hz, ${opt['play-seconds']} s`,
                await playFigures(page, opt['play-seconds']));
    });
  }

  if (opt.only.has('memory')) {
    await withPage(0, async (page) => {
      await page.goto(origin + '?scene=Stage1', {waitUntil: 'load'});
      await waitForMain(page);
      console.log(`memory: wasm heap with Stage1 loaded ${mb(await page.evaluate(() => Module.HEAP8.length))}`);
    });
    await withPage(0, async (page) => {
      await page.goto(origin + '?autoplay', {waitUntil: 'load'});
      await waitForMain(page);
      const first = await page.evaluate(() => Module.HEAP8.length);
      await sleep(opt['game-seconds'] * 1000);
      const after = await page.evaluate(() => [Module.HEAP8.length,
        Module.chargeballLog.filter((l) => l.text.includes('autoplay: Stage')).map((l) => l.text)]);
      console.log(`memory: wasm heap at the title ${mb(first)}, after the bot played the game from the ` +
                  `title for ${opt['game-seconds']} s ${mb(after[0])}` +
                  (after[1].length ? ' (' + after[1].slice(-1)[0] + ')' : ''));
    });
  }

  server.close();
}

main().catch((e) => {
  console.error('measure: ' + (e && e.stack || e));
  process.exit(1);
});
