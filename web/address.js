// The game's command line, read from the page's address: every native option can be given.
//   ?scene=Stage1&frames=600   -> --scene Stage1 --frames 600   (?flag=value: --flag value)
//   ?verbose&headless          -> --verbose --headless          (?flag: a flag without a value)
//   ?args=--scene%20Stage1     -> --scene Stage1                (words, "quotes" keep spaces)
// in the order written; a name may also be written with its dashes (?--seed=3).
// A file the game reads (--input) is fetched from the address relative to the page and put at
// that same path in the game's in-memory file system before the game starts (pre-files.js).
(function (exports) {
  'use strict';

  // The options whose value names a file the game reads.
  const fetchedOptions = ['--input'];

  function decode(text) {
    try {
      return decodeURIComponent(text.replace(/\+/g, ' '));
    } catch (e) {
      return text;  // a stray '%': taken as written
    }
  }

  // Words of a command line: spaces separate them, '…' or "…" keep spaces inside one.
  function splitWords(line) {
    const words = [];
    const re = /"([^"]*)"|'([^']*)'|(\S+)/g;
    let word = null, last = 0, m;
    while ((m = re.exec(line)) !== null) {
      if (m.index > last && /\s/.test(line.slice(last, m.index)) && word !== null) {
        words.push(word);
        word = null;
      }
      word = (word || '') + (m[1] ?? m[2] ?? m[3]);
      last = re.lastIndex;
    }
    if (word !== null) words.push(word);
    return words;
  }

  function toArguments(search) {
    const args = [];
    for (const piece of search.replace(/^\?/, '').split('&')) {
      if (!piece) continue;
      const eq = piece.indexOf('=');
      const name = decode(eq < 0 ? piece : piece.slice(0, eq));
      const value = eq < 0 ? null : decode(piece.slice(eq + 1));
      if (name === 'args') {
        if (value) args.push(...splitWords(value));
      } else if (name) {
        args.push(name.startsWith('-') ? name : '--' + name);
        if (value !== null) args.push(value);
      }
    }
    return args;
  }

  // The files to fetch before the game starts: a relative path inside the page's folder, the
  // same path under the in-memory file system's root (the game's working folder).
  function filesToFetch(args) {
    const files = [];
    for (let i = 0; i + 1 < args.length; i++) {
      if (!fetchedOptions.includes(args[i])) continue;
      const value = args[i + 1];
      const parts = value.split('/');
      const plain = value && !value.startsWith('/') && !/^[a-z][a-z0-9+.-]*:/i.test(value) &&
                    !parts.includes('..') && !parts.includes('');
      if (plain) files.push({url: value, path: '/' + parts.filter((p) => p !== '.').join('/')});
    }
    return files;
  }

  // The other way round, for tests and links: an address that gives the page these options.
  function toAddress(args) {
    const pieces = [];
    for (let i = 0; i < args.length; i++) {
      const name = args[i];
      if (!name.startsWith('--') || name.length < 3) return '?args=' + encodeURIComponent(quoteAll(args));
      const value = args[i + 1];
      if (value !== undefined && !value.startsWith('--')) {
        pieces.push(encodeURIComponent(name.slice(2)) + '=' + encodeURIComponent(value));
        i++;
      } else {
        pieces.push(encodeURIComponent(name.slice(2)));
      }
    }
    return pieces.length ? '?' + pieces.join('&') : '';
  }
  function quoteAll(args) {
    return args.map((a) => (a === '' || /\s/.test(a) ? (a.includes('"') ? "'" + a + "'" : '"' + a + '"') : a)).join(' ');
  }

  // A run someone shared comes in the address's fragment, which never reaches a server:
  //   #race=r1.AbC...   -> --race r1.AbC...
  function raceArguments(hash) {
    const m = /(?:^#|&)race=([^&]*)/.exec(hash || '');
    return m && m[1] ? ['--race', decode(m[1])] : [];
  }

  exports.toArguments = toArguments;
  exports.raceArguments = raceArguments;
  exports.toAddress = toAddress;
  exports.filesToFetch = filesToFetch;
  exports.splitWords = splitWords;

  if (typeof window !== 'undefined') {
    const Module = window.Module = window.Module || {};
    Module.arguments = toArguments(window.location.search).concat(raceArguments(window.location.hash));
    // Fetched now, while the game itself downloads; written out in pre-files.js.
    Module.chargeballFiles = filesToFetch(Module.arguments).map((f) => ({
      path: f.path,
      url: f.url,
      bytes: fetch(f.url, {cache: 'no-cache'}).then((r) => {
        if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
        return r.arrayBuffer();
      }).then((b) => new Uint8Array(b)),
    }));
    // A failed fetch is reported where the file is written out, not as an unhandled promise.
    for (const f of Module.chargeballFiles) f.bytes.catch(() => {});
  }
})(typeof module !== 'undefined' ? module.exports : {});
