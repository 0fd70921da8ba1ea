// A small W3C WebDriver client (the classic protocol, JSON over HTTP) on node's own fetch:
// enough to drive WebKitGTK through its WebKitWebDriver (Debian's webkit2gtk-driver) with no
// npm package. A session goes to pages, runs scripts in them, sends the mouse and takes
// screenshots; startDriver runs the driver itself and keeps what it and its browser print.
'use strict';
const {spawn} = require('child_process');
const net = require('net');

class WebDriver {
  constructor(base) {
    this.base = base;
    this.sessionId = null;
  }

  // One command: the session's own path unless it names /session itself; a WebDriver error
  // comes back as a JavaScript one with the driver's words.
  async command(method, path, body) {
    const inSession = this.sessionId && !path.startsWith('/session');
    const url = this.base + (inSession ? '/session/' + this.sessionId : '') + path;
    const response = await fetch(url, {method, headers: {'Content-Type': 'application/json'},
                                       body: body === undefined ? undefined : JSON.stringify(body)});
    const answer = await response.json();
    if (answer.value && answer.value.error)
      throw new Error(`${method} ${path}: ${answer.value.error}: ${answer.value.message}`);
    return answer.value;
  }

  async newSession(capabilities) {
    const value = await this.command('POST', '/session', {capabilities});
    this.sessionId = value.sessionId;
    this.capabilities = value.capabilities;
    return value;
  }
  async deleteSession() {
    if (!this.sessionId) return;
    await this.command('DELETE', '/session/' + this.sessionId);
    this.sessionId = null;
  }

  navigate(url) { return this.command('POST', '/url', {url}); }
  refresh() { return this.command('POST', '/refresh', {}); }
  timeouts(t) { return this.command('POST', '/timeouts', t); }
  setWindowRect(rect) { return this.command('POST', '/window/rect', rect); }
  screenshot() { return this.command('GET', '/screenshot'); }  // a PNG, base64
  actions(actions) { return this.command('POST', '/actions', {actions}); }
  releaseActions() { return this.command('DELETE', '/actions'); }

  // Runs `fn` (a function, sent as its source) in the page with these arguments, which must
  // be JSON; its value (a promise is waited for) comes back as JSON, an exception as an Error.
  async call(fn, ...args) {
    const script = `const done = arguments[arguments.length - 1];
      const args = Array.prototype.slice.call(arguments, 0, -1);
      Promise.resolve().then(() => (${fn}).apply(null, args))
        .then((v) => done({ok: v === undefined ? null : v}), (e) => done({error: String(e && e.stack || e)}));`;
    const answer = await this.command('POST', '/execute/async', {script, args});
    if (answer && 'error' in answer) throw new Error(answer.error);
    return answer && answer.ok;
  }
}

// A port no one listens on now: the system's pick for a listener opened and closed at once.
function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer().once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const {port} = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// Starts a driver binary on a free port and waits until it answers /status. Its output, and
// that of the browsers it starts, goes to `onOutput` as it comes.
async function startDriver(binary, args, env, onOutput) {
  const port = await freePort();
  const proc = spawn(binary, [...args, '--port=' + port], {env: {...process.env, ...env},
                                                            stdio: ['ignore', 'pipe', 'pipe']});
  const said = [];
  const take = (d) => {
    said.push(String(d));
    onOutput(String(d));
  };
  // Not left behind when this program ends however it ends.
  const stop = () => proc.kill();
  process.once('exit', stop);
  proc.once('exit', () => process.off('exit', stop));
  proc.stdout.on('data', take);
  proc.stderr.on('data', take);
  let exited = null;
  proc.on('exit', (code) => { exited = code; });
  const base = `http://127.0.0.1:${port}`;
  for (const end = Date.now() + 10000; Date.now() < end && exited === null;) {
    try {
      if ((await fetch(base + '/status')).ok) return {proc, base};
    } catch (e) {
      await new Promise((resolve) => setTimeout(resolve, 100));  // not listening yet
    }
  }
  proc.kill();
  throw new Error(`${binary} did not start (exit ${exited}): ${said.join('').slice(-400)}`);
}

module.exports = {WebDriver, startDriver};
