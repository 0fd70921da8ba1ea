// The page's core checks (engine_checks.js) in the browser engines besides Chromium, each in
// its own virtual display: WebKit, the engine of every iPhone's browser, as WebKitGTK's
// MiniBrowser driven through WebKitWebDriver (W3C WebDriver, webdriver.js), and Gecko as
// Firefox ESR driven by puppeteer-core over WebDriver BiDi. Both run headful on Xvfb: headless
// Firefox has no WebGL, and WebKitGTK has no headless mode. Each engine prints its version,
// its checks and its figures; the exit status is 1 when a check fails.
//
// Usage: node tests/web/engines.js --site DIR --shots DIR [--engines webkit,firefox]
//   --site     the built page (tools/web.sh writes build-web/site)
//   --shots    screenshots go here, named after the engine
//   --engines  which engines, in order (both by default)
// tests/web/engines.sh runs this. Needs Xvfb, WebKitWebDriver with its MiniBrowser
// (webkit2gtk-driver), /usr/bin/firefox-esr and puppeteer-core (NODE_PATH): tools/web.sh
// installs them.
'use strict';
const {spawn} = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const {createServer} = require('../../tools/web-serve.js');
const {WebDriver, startDriver} = require('./webdriver.js');
const {loadPuppeteer} = require('./phone_browser.js');
const {runChecks} = require('./engine_checks.js');
const inPage = require('./in_page.js');

// The recorded clear of Stage1 whose records the checks make a first save of: replayed
// with the options its header gives, its file where the page serves the replays.
const REPLAY = path.join(__dirname, '../replays/stage1-clear.txt');
function replayArgs() {
  const command = /chargeball (--headless .*)/.exec(fs.readFileSync(REPLAY, 'utf8'));
  if (!command) throw new Error(REPLAY + " has no '#   chargeball --headless ...' line");
  return command[1].trim().split(/\s+/).map((a) => a.replace(/^tests\/replays\//, 'replays/'));
}

const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const FIREFOX = '/usr/bin/firefox-esr';
// A phone held sideways, in CSS pixels.
const VIEWPORT = {width: 640, height: 360};

function options(argv) {
  const o = {engines: 'webkit,firefox'};
  for (let i = 0; i < argv.length; i += 2) {
    if (!argv[i].startsWith('--') || i + 1 >= argv.length) throw new Error('bad argument ' + argv[i]);
    o[argv[i].slice(2)] = argv[i + 1];
  }
  for (const need of ['site', 'shots']) if (!o[need]) throw new Error('--' + need + ' is needed');
  o.engines = o.engines.split(',');
  for (const e of o.engines) if (!(e in engines)) throw new Error('no engine ' + e);
  return o;
}

// An X server of its own: Xvfb picks a free display and writes its number.
async function startDisplay() {
  const proc = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x720x24', '-nolisten', 'tcp'],
                     {stdio: ['ignore', 'ignore', 'pipe', 'pipe']});
  const said = [];
  proc.stderr.on('data', (d) => said.push(String(d)));
  const stop = () => proc.kill();
  process.once('exit', stop);  // not left behind when this program ends however it ends
  const display = await new Promise((resolve, reject) => {
    proc.stdio[3].once('data', (d) => resolve(':' + String(d).trim()));
    proc.once('exit', (code) => reject(new Error(`Xvfb exited (${code}): ${said.join('').slice(-300)}`)));
    proc.once('error', reject);
  });
  return {display, stop: () => {
    process.off('exit', stop);
    proc.kill();
  }};
}

// The built page, served as tools/web-serve.js serves it, that can be stopped and started
// again at the same address. With `watch`, the page carries in_page.js's watchPage before its
// own scripts (for a driver that cannot read the console).
async function serveSite(site, watch) {
  const files = createServer(site);
  const watcher = `<script>(${inPage.watchPage})();</script>`;
  const server = http.createServer((req, res) => {
    const urlPath = req.url.split('?')[0];
    if (!watch || !(urlPath === '/' || urlPath === '/index.html')) return files.emit('request', req, res);
    // The page itself, whole and unpacked, with the watcher put in first thing in <head>.
    req.headers['accept-encoding'] = 'identity';
    delete req.headers['if-none-match'];
    const writeHead = res.writeHead.bind(res), end = res.end.bind(res);
    let status = 200, headers = {};
    const chunks = [];
    res.writeHead = (s, h) => {
      status = s;
      headers = h || {};
      return res;
    };
    res.write = (chunk) => chunks.push(Buffer.from(chunk)) > 0;
    res.end = (chunk) => {
      if (chunk) chunks.push(Buffer.from(chunk));
      let body = Buffer.concat(chunks);
      if (status === 200) {
        body = Buffer.from(String(body).replace('<head>', '<head>' + watcher));
        headers['Content-Length'] = body.length;
        delete headers.ETag;
      }
      writeHead(status, headers);
      return end(req.method === 'HEAD' ? undefined : body);
    };
    files.emit('request', req, res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const port = server.address().port;
  return {
    origin: `http://127.0.0.1:${port}/`,
    stop: () => new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    }),
    start: () => new Promise((resolve) => server.listen(port, '127.0.0.1', resolve)),
  };
}

// Another site to leave the game for: a page of its own at another address.
async function serveElsewhere() {
  const server = http.createServer((req, res) => {
    res.writeHead(200, {'Content-Type': 'text/html; charset=utf-8'});
    res.end('<!doctype html><title>elsewhere</title><p>Another site.</p>');
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close()};
}

// WebKitGTK: MiniBrowser through WebKitWebDriver. Its driver's touch arrives as a mouse, so
// touches are the page's own (in_page.js's pageTouch); its console is out of the driver's
// reach, so the page carries a watcher, read before the page is left.
const webkit = {
  id: 'webkit',
  name: 'WebKitGTK',
  watchPage: true,
  soundNeedsFocus: false,
  driver: 'MiniBrowser through WebKitWebDriver',
  start(display) {
    this.display = display;
  },
  async open() {
    const driver = await startDriver('WebKitWebDriver', [], {DISPLAY: this.display}, () => {});
    const wd = new WebDriver(driver.base);
    const session = await wd.newSession({alwaysMatch: {'webkitgtk:browserOptions': {binary: MINIBROWSER,
                                                                                    args: ['--automation']}}});
    await wd.timeouts({script: 120000, pageLoad: 60000});
    // The window's size: the page's own is what the window leaves (a title bar).
    await wd.setWindowRect(VIEWPORT);
    const problems = [];
    const collect = async () => {
      try {
        problems.push(...(await wd.call(() => (window.chargeballConsoleErrors || []).splice(0))));
      } catch (e) {
        problems.push('the console watcher could not be read: ' + e.message);
      }
    };
    const act = (steps) => wd.actions([{type: 'pointer', id: 'mouse', parameters: {pointerType: 'mouse'}, actions: steps}]);
    const mouseSteps = {
      down: (x, y) => [{type: 'pointerMove', x, y, origin: 'viewport'}, {type: 'pointerDown', button: 0}],
      move: (x, y) => [{type: 'pointerMove', x, y, origin: 'viewport'}],
      up: () => [{type: 'pointerUp', button: 0}],
    };
    return {
      browserVersion: session.capabilities.browserVersion,
      async goto(url) {
        await collect();
        await wd.navigate(url);
      },
      async reload() {
        await collect();
        await wd.refresh();
      },
      call: (fn, ...args) => wd.call(fn, ...args),
      click: (x, y) => act([...mouseSteps.down(x, y), ...mouseSteps.up()]),
      mouse: (what, x, y) => act(mouseSteps[what](x, y)),
      touch: (what, x, y) => wd.call(inPage.pageTouch, what, x, y),
      touchCancels: true,
      screenshot: () => wd.screenshot(),
      async problems() {
        await collect();
        return problems.splice(0);
      },
      async close() {
        await wd.deleteSession().catch(() => {});
        driver.proc.kill();
      },
    };
  },
};

// Firefox ESR through puppeteer-core over WebDriver BiDi, the system's browser (puppeteer
// downloads none). Its touch is BiDi's, which has no cancel. Under a bare Xvfb its window
// never has focus, and Firefox may keep the sound off then.
const firefox = {
  id: 'firefox',
  name: 'Firefox ESR',
  watchPage: false,
  soundNeedsFocus: true,
  driver: 'puppeteer-core over WebDriver BiDi',
  start(display) {
    this.display = display;
    this.puppeteer = loadPuppeteer('engines');
  },
  async open() {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'chargeball-firefox-'));
    const browser = await this.puppeteer.launch({browser: 'firefox', executablePath: FIREFOX, headless: false,
                                                 userDataDir: profile, env: {...process.env, DISPLAY: this.display}});
    const page = (await browser.pages())[0] || await browser.newPage();
    await page.setViewport(VIEWPORT);
    const problems = [];
    page.on('console', (m) => {
      if (m.type() === 'error') problems.push('console error: ' + m.text());
    });
    page.on('pageerror', (e) => problems.push('page error: ' + e.message));
    // puppeteer's evaluate runs as if the user had just tapped, which would let the page play
    // sound: the checks' scripts run through the page's realm without that.
    const realm = () => page.mainFrame().browsingContext.defaultRealm;
    const call = async (fn, ...args) => {
      const expression = `(async () => JSON.stringify(await (${fn})(...${JSON.stringify(args)})))()`;
      const r = await realm().evaluate(expression, true, {resultOwnership: 'none', userActivation: false});
      if (r.type === 'exception') throw new Error(r.exceptionDetails.text);
      return r.result.type === 'string' ? JSON.parse(r.result.value) : null;
    };
    return {
      browserVersion: (await browser.version()).replace(/^firefox\//i, ''),
      goto: (url) => page.goto(url, {waitUntil: 'load'}),
      reload: () => page.reload({waitUntil: 'load'}),
      call,
      click: (x, y) => page.mouse.click(x, y),
      async mouse(what, x, y) {
        if (what !== 'up') await page.mouse.move(x, y);
        if (what === 'down') await page.mouse.down();
        if (what === 'up') await page.mouse.up();
      },
      async touch(what, x, y) {
        if (what === 'start') await page.touchscreen.touchStart(x, y);
        else if (what === 'move') await page.touchscreen.touchMove(x, y);
        else if (what === 'end') await page.touchscreen.touchEnd();
        else throw new Error('BiDi has no touch ' + what);
      },
      touchCancels: false,
      screenshot: () => page.screenshot({encoding: 'base64'}),
      problems: async () => problems.splice(0),
      async close() {
        await browser.close().catch(() => {});
        fs.rmSync(profile, {recursive: true, force: true});
      },
    };
  },
};

const engines = {webkit, firefox};

async function main() {
  let opt;
  try {
    opt = options(process.argv.slice(2));
  } catch (e) {
    console.error('engines: ' + e.message + '\nusage: see the top of tests/web/engines.js');
    process.exit(2);
  }
  fs.mkdirSync(opt.shots, {recursive: true});
  // Stopped from outside (a CI time limit, Ctrl+C): the displays and drivers go too.
  for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(1));
  const elsewhere = await serveElsewhere();
  const summary = [];
  let failed = 0;
  for (const id of opt.engines) {
    const engine = engines[id];
    const started = Date.now();
    const x = await startDisplay();
    let served = null;
    try {
      served = await serveSite(opt.site, engine.watchPage);
      engine.start(x.display);
      console.log(`== ${engine.name}, display ${x.display} ==`);
      const {results, figures} = await runChecks(engine, {...served, elsewhere: elsewhere.url, replayArgs: replayArgs()},
                                                 opt.shots);
      const count = (f) => results.filter(f).length;
      const bad = count((r) => !r.ok && !r.skipped);
      failed += bad;
      const seconds = (Date.now() - started) / 1000;
      const line = `${engine.name} ${figures.version}: ${count((r) => r.ok)} passed, ${bad} failed, ${count((r) => r.skipped)} skipped ` +
                   `in ${seconds.toFixed(0)} s; title ${figures.titleMs ? figures.titleMs.toFixed(0) + ' ms' : 'none'}, ` +
                   `Stage1 ?autoplay ${figures.fps ? figures.fps.toFixed(1) + ' fps' : 'not measured'}`;
      console.log(line);
      summary.push(line);
    } catch (e) {
      failed++;
      console.log(`FAIL ${id}: the checks could not run: ${e && e.stack || e}`);
      summary.push(`${engine.name || id}: could not run`);
    } finally {
      if (served) await served.stop();
      x.stop();
    }
  }
  elsewhere.close();
  console.log('== engines ==\n' + summary.join('\n'));
  process.exit(failed ? 1 : 0);
}

module.exports = {serveSite};

if (require.main === module) {
  main().catch((e) => {
    console.error('engines: ' + (e && e.stack || e));
    process.exit(1);
  });
}
