// Serves the web build's folder over HTTP for playing and testing it: static files only, the
// wasm as application/wasm (browsers compile it while it downloads only then), nothing used
// from a cache without asking (each file carries a validator, so a reload after a rebuild gets
// the new files and an unchanged one costs a short answer). A file's brotli or gzip copy beside
// it (tools/web.sh writes FILE.br and FILE.gz) is sent instead when the browser accepts that
// encoding, as the file's own type. Every answer makes the page cross-origin isolated
// (Cross-Origin-Opener-Policy: same-origin, Cross-Origin-Embedder-Policy: require-corp), which
// lets the game hand its sound to the browser's audio thread through shared memory
// (web/pre-sound.js); without them it goes by messages. Node's own modules only.
//
// Usage: node tools/web-serve.js DIR [PORT] [--host ADDR] [--not-isolated]
//   Port 8080 by default (0: any free port); 127.0.0.1 unless --host names another address,
//   e.g. --host 0.0.0.0 to try the game on a phone in the same network. --not-isolated leaves
//   the isolation headers out, as a host that cannot send them would.
// Also a module: createServer(root, {mounts: {'/replays/': dir}, isolated: false}) for the
// page test.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ttf': 'font/ttf',
};

// The file a URL path names under `root`, or null when it would leave it.
function fileFor(root, urlPath) {
  let p;
  try {
    p = decodeURIComponent(urlPath);
  } catch (e) {
    return null;
  }
  if (p.includes('\0')) return null;
  if (p.endsWith('/')) p += 'index.html';
  const file = path.resolve(root, '.' + path.posix.normalize('/' + p));
  return file === root || file.startsWith(root + path.sep) ? file : null;
}

// The encodings an Accept-Encoding header allows, e.g. 'gzip, deflate, br' or 'br;q=0, *'.
function accepted(header) {
  const allowed = new Set();
  let star = false;
  for (const part of String(header || '').toLowerCase().split(',')) {
    const [name, ...params] = part.trim().split(';').map((t) => t.trim());
    const q = params.find((p) => p.startsWith('q='));
    const ok = !q || Number(q.slice(2)) > 0;
    if (name === '*') star = ok;
    else if (name && ok) allowed.add(name);
    else if (name) allowed.add('!' + name);
  }
  return (name) => allowed.has(name) || (star && !allowed.has('!' + name));
}
const encodings = [['br', '.br'], ['gzip', '.gz']];  // the better first

function createServer(root, options = {}) {
  const mounts = Object.entries(options.mounts || {}).map(([prefix, dir]) => [prefix, path.resolve(dir)]);
  const top = path.resolve(root);
  const isolated = options.isolated !== false;
  return http.createServer((req, res) => {
    const fail = (status) => {
      res.writeHead(status, {'Content-Type': 'text/plain'});
      res.end(status === 404 ? 'not found\n' : 'not allowed\n');
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') return fail(405);
    const urlPath = req.url.split('?')[0];
    const mount = mounts.find(([prefix]) => urlPath.startsWith(prefix));
    const file = mount ? fileFor(mount[1], urlPath.slice(mount[0].length)) : fileFor(top, urlPath);
    if (!file) return fail(404);
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) return fail(404);
      const headers = {
        'Content-Type': types[path.extname(file).toLowerCase()] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
        'X-Content-Type-Options': 'nosniff',
      };
      if (isolated) {
        headers['Cross-Origin-Opener-Policy'] = 'same-origin';
        headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
      }
      // A copy only as new as the file itself: an older one belongs to an earlier build.
      let send = file, size = st.size;
      const accepts = accepted(req.headers['accept-encoding']);
      for (const [name, suffix] of encodings) {
        let copy;
        try {
          copy = fs.statSync(file + suffix);
        } catch (e) {
          continue;
        }
        headers.Vary = 'Accept-Encoding';
        if (send === file && accepts(name) && copy.isFile() && copy.mtimeMs >= st.mtimeMs) {
          send = file + suffix;
          size = copy.size;
          headers['Content-Encoding'] = name;
        }
      }
      // A validator: the service worker's install asks again for what the page has just
      // fetched, and then gets a short "not modified" instead of the whole file.
      const sent = send === file ? st : fs.statSync(send);
      headers.ETag = `"${sent.size.toString(16)}-${Math.floor(sent.mtimeMs).toString(16)}-${headers['Content-Encoding'] || 'identity'}"`;
      if (req.headers['if-none-match'] === headers.ETag) {
        res.writeHead(304, headers);
        return res.end();
      }
      headers['Content-Length'] = size;
      res.writeHead(200, headers);
      if (req.method === 'HEAD') return res.end();
      fs.createReadStream(send).pipe(res);
    });
  });
}

module.exports = {createServer};

if (require.main === module) {
  const args = process.argv.slice(2);
  let host = '127.0.0.1';
  const hostAt = args.indexOf('--host');
  if (hostAt >= 0) {
    host = args[hostAt + 1];
    args.splice(hostAt, 2);
  }
  const notIsolatedAt = args.indexOf('--not-isolated');
  if (notIsolatedAt >= 0) args.splice(notIsolatedAt, 1);
  const [dir, portText = '8080'] = args;
  const port = Number(portText);
  if (!dir || !host || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('usage: node tools/web-serve.js DIR [PORT] [--host ADDR] [--not-isolated]');
    process.exit(2);
  }
  if (!fs.existsSync(path.join(dir, 'index.html'))) {
    console.error(`web-serve: no index.html in ${dir}; build it first with tools/web.sh`);
    process.exit(1);
  }
  const server = createServer(dir, {isolated: notIsolatedAt < 0});
  server.on('error', (e) => {
    console.error(`web-serve: ${e.message}`);
    process.exit(1);
  });
  server.listen(port, host, () => {
    const shown = host.includes(':') ? `[${host}]` : host;
    console.log(`serving ${path.resolve(dir)} at http://${shown}:${server.address().port}/ (Ctrl+C stops)`);
  });
}
