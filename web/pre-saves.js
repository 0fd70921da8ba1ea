// Linked into the game's script (emcc --pre-js). The save folder lives in the browser's
// IndexedDB: before main it is mounted as IDBFS and read in. web/one-tab.js lets one tab of the
// game play at a time and loads the game's script (this) only in the tab that plays; still, no
// tab ever writes its folder over the storage blindly. Every write-out reads what the storage
// holds, in the same transaction as its writes, and compares it file by file with what this
// tab last read from or wrote there (its base):
//   - only ours changed: ours is written (or deleted); only theirs changed: theirs is taken
//     into the folder (and the game's store reads the save file again);
//   - both changed (two tabs played at once: a browser without Web Locks, a lock taken from a
//     frozen tab): the save file is merged key by key by the game's own rule
//     (chargeball_saves_merge, core/save_merge.h: records by max/min, settings by the latest
//     change), of two best runs the faster is kept, of anything else ours;
//   - a file this tab did not change is neither written nor deleted, so a tab that read an
//     older folder cannot take back what another wrote since.
// The game asks for a write-out right after each flush (Module.chargeballSavesOut); hiding or
// leaving the page writes out only what is still unwritten, and never on the way into the
// back/forward cache (WebKit freezes a transaction begun there with the page, and every later
// use of the storage in that browser waits behind it). A page restored from that cache reads
// the storage again before it writes (Module.chargeballSavesBack, from web/one-tab.js).
// The start-up read is watched: when it takes long the page says so, and the game starts only
// once it has finished; a read that failed leaves the storage alone for the whole visit (a
// game started on an empty folder would otherwise write it over the player's saves).
// The folder is --save-dir's when the address gives one, else the game's default under HOME.
(function () {
  if (typeof window === 'undefined' || typeof indexedDB === 'undefined') return;  // under node

  const READ_SLOW_MS = 8000;  // the start-up read taking longer than this is said on the page
  const SAVE_FILE = 'prefs.txt';
  const BEST_RUN = /^best-run-.*\.txt$/;
  // --print-prefs only reads the saves: it never writes them out.
  const readOnly = (Module['arguments'] || []).includes('--print-prefs');

  function saveFolder() {
    const args = Module['arguments'] || [];
    const at = args.indexOf('--save-dir');
    const dir = at >= 0 && args[at + 1] ? args[at + 1] : '/home/web_user/.local/share/chargeball';
    return dir.startsWith('/') ? dir : '/' + dir;
  }

  let dir = null;
  let base = {};          // name: bytes as a string, of the storage's files at the last read or write-out
  let writable = false;   // read in, playing here: write-outs may run
  let away = false;       // in the back/forward cache: no transaction until shown again
  // One pass at a time; asked again meanwhile, one more follows it.
  let busy = false, again = false, pull = false, waiting = [];

  const asString = (bytes) => {
    let s = '';
    for (let i = 0; i < bytes.length; i += 8192) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return s;
  };
  const asText = (bytes) => new TextDecoder().decode(bytes);
  // The folder's files (the store's half-written temp files left out), as bytes by name.
  function folderFiles() {
    const files = {};
    for (const name of FS.readdir(dir)) {
      if (name === '.' || name === '..' || name.endsWith('.tmp')) continue;
      if (FS.isFile(FS.stat(dir + '/' + name).mode)) files[name] = FS.readFile(dir + '/' + name);
    }
    return files;
  }
  function unwritten() {
    if (!dir) return false;
    const files = folderFiles();
    for (const name of new Set(Object.keys(files).concat(Object.keys(base))))
      if ((files[name] && asString(files[name])) !== base[name]) return true;
    return false;
  }
  // The time a best run's header gives ("#! time 51.1"), or Infinity.
  function runTime(bytes) {
    const m = /^#! time ([0-9.]+)\s*$/m.exec(asText(bytes));
    return m ? parseFloat(m[1]) : Infinity;
  }

  // One pass: the storage's files read and the folder's compared with them and with the base,
  // in one transaction; `done(error)` once it is over.
  function sync(pull, done) {
    const mode = unwritten() ? 'readwrite' : 'readonly';
    if (mode === 'readonly' && !pull) return done(null);  // nothing to write: no transaction
    IDBFS.getDB(dir, function (error, db) {
      if (error) return done(error);
      let tx;
      try {
        tx = db.transaction([IDBFS.DB_STORE_NAME], mode);
      } catch (e) {
        return done(e);
      }
      const store = tx.objectStore(IDBFS.DB_STORE_NAME);
      const theirs = {}, next = Object.assign({}, base);
      const request = store.openCursor(IDBKeyRange.bound(dir + '/', dir + '/\uffff'));
      request.onsuccess = function () {
        const cursor = request.result;
        if (cursor) {
          const name = cursor.key.slice(dir.length + 1), entry = cursor.value;
          if (!name.includes('/') && entry && FS.isFile(entry['mode'])) theirs[name] = entry['contents'];
          cursor.continue();
          return;
        }
        try {
          reconcile(store, mode, theirs, next);
        } catch (e) {
          console.error('saves: the write-out failed: ' + (e.message || e));
          tx.abort();
        }
      };
      tx.oncomplete = function () {
        base = next;
        done(null);
      };
      tx.onabort = function () {
        done(tx.error || new Error('the write-out was cut off'));
      };
    });
  }

  // What the game's store holds, made durable in the folder (a store that wrote anything asks
  // for a write-out, Module.chargeballSavesOut).
  function flushGame() {
    if (writable && Module['_chargeball_saves_flush']) Module['_chargeball_saves_flush']();
  }

  function reconcile(store, mode, theirs, next) {
    flushGame();  // the last moment before ours is read
    const ours = folderFiles();
    let reread = false;
    const put = (name, bytes) => {
      if (mode !== 'readwrite') {  // a change made since the pass began: the next pass writes it
        again = true;
        return;
      }
      store.put({'timestamp': new Date(), 'mode': FS.stat(dir + '/' + name).mode, 'contents': bytes},
                dir + '/' + name);
      next[name] = asString(bytes);
    };
    const remove = (name) => {
      if (mode !== 'readwrite') return void (again = true);
      store.delete(dir + '/' + name);
      delete next[name];
    };
    const take = (name, bytes) => {
      const path = dir + '/' + name;
      if (bytes) FS.writeFile(path, bytes);
      else FS.unlink(path);
      if (bytes) next[name] = asString(bytes);
      else delete next[name];
      if (name === SAVE_FILE) reread = true;
    };
    const names = new Set(Object.keys(ours).concat(Object.keys(theirs), Object.keys(base)));
    for (const name of names) {
      const o = ours[name] && asString(ours[name]), t = theirs[name] && asString(theirs[name]), b = base[name];
      if (o === t) {
        if (t === undefined) delete next[name];
        else next[name] = t;
      } else if (t === b) {
        if (o === undefined) remove(name);
        else put(name, ours[name]);
      } else if (o === b || o === undefined) {
        take(name, theirs[name]);  // theirs is newer (or we set ours aside and they wrote it anew)
      } else if (t === undefined) {
        put(name, ours[name]);
      } else if (name === SAVE_FILE) {
        const merged = Module['ccall']('chargeball_saves_merge', 'string', ['string', 'string', 'string'],
                                       [b === undefined ? '' : asText(bytesOf(b)), asText(ours[name]),
                                        asText(theirs[name])]);
        if (!merged) continue;  // neither copy reads: the storage's stays as it is
        const bytes = new TextEncoder().encode(merged);
        FS.writeFile(dir + '/' + name, bytes);
        put(name, bytes);
        reread = true;
        console.log('saves: ' + name + ' merged with the copy another tab of the game wrote meanwhile');
      } else if (BEST_RUN.test(name) && runTime(theirs[name]) < runTime(ours[name])) {
        take(name, theirs[name]);
      } else {
        put(name, ours[name]);
      }
    }
    if (reread && Module['_chargeball_saves_reread']) Module['_chargeball_saves_reread']();
  }
  // A string of bytes (as the base keeps them) back to bytes.
  function bytesOf(s) {
    const bytes = new Uint8Array(s.length);
    for (let i = 0; i < s.length; i++) bytes[i] = s.charCodeAt(i);
    return bytes;
  }

  function writeOut(pullToo) {
    if (pullToo) pull = true;
    if (!writable || away) return;  // back from the cache, a pass writes what is unwritten
    if (busy) {
      again = true;
      return;
    }
    busy = true;
    const pulling = pull;
    pull = false;
    sync(pulling, function (error) {
      busy = false;
      if (error) console.error('saves: not written to the browser storage: ' + (error.message || error));
      else Module['chargeballSavesWritten']++;
      if (again && writable && !away) {
        again = false;
        writeOut();
        return;
      }
      waiting.splice(0).forEach((resolve) => resolve());
    });
  }

  Module['chargeballSavesWritten'] = 0;  // write-out passes finished
  Module['chargeballSavesAsked'] = 0;    // write-outs the game asked for
  Module['chargeballSavesOut'] = function () {
    Module['chargeballSavesAsked']++;
    writeOut();
  };
  // Resolves once no write-out is running or waiting.
  Module['chargeballSavesIdle'] = function () {
    return busy ? new Promise((resolve) => waiting.push(resolve)) : Promise.resolve();
  };
  // Another tab takes the game over (web/one-tab.js): what the game holds is written out, then
  // nothing more is.
  Module['chargeballSavesHandOver'] = function () {
    flushGame();
    if (writable && !away) writeOut();
    return Module['chargeballSavesIdle']().then(() => {
      writable = false;
    });
  };
  // The game was taken from this tab without a hand-over: nothing more is written.
  Module['chargeballSavesStop'] = function () {
    writable = false;
  };
  // Back from the back/forward cache with the game still this tab's: the storage is read again
  // (another tab may have played meanwhile), and what was asked for while away written.
  Module['chargeballSavesBack'] = function () {
    away = false;
    writeOut(true);
  };
  // The save folder's files as text, by name.
  Module['chargeballSaveFiles'] = function () {
    const files = {}, found = folderFiles();
    for (const name in found) files[name] = asText(found[name]);
    return files;
  };

  // On the loading screen, as its own message (start.js), or back to the progress.
  function say(text, alone) {
    const loading = document.getElementById('loading'), message = document.getElementById('message');
    if (loading) loading.classList.toggle('failed', alone);
    if (message) message.textContent = text;
  }
  Module['preRun'] = [].concat(Module['preRun'] || []);
  Module['preRun'].push(function () {
    dir = Module['chargeballSaveDir'] = saveFolder();
    FS.mkdirTree(dir);
    FS.mount(IDBFS, {}, dir);
    addRunDependency('chargeball-saves');
    let slow = false;
    const watch = setTimeout(function () {
      slow = true;
      console.log('saves: the browser storage has not answered for ' + READ_SLOW_MS / 1000 + ' s');
      say('セーブデータを読み込めません。ゲームを開いている他のタブやウィンドウを閉じて、読み込み直してください。\n' +
          'The saves cannot be read yet: the browser\'s storage is not answering. Close the game\'s ' +
          'other tabs or windows, then reload the page. The game starts once they are read.', true);
    }, READ_SLOW_MS);
    FS.syncfs(true, function (error) {
      clearTimeout(watch);
      if (slow) say('読み込み中… Loading…', false);
      if (error) {
        // Without IndexedDB (some private windows) the game runs; its saves last until it
        // closes, and the storage, which may hold saves this visit could not read, is left alone.
        console.warn('saves: not read from the browser storage, they will not be kept: ' +
                     (error.message || error));
      } else {
        const files = folderFiles();
        for (const name in files) base[name] = asString(files[name]);
        writable = !readOnly && !Module['chargeballStopped'];
      }
      Module['chargeballSavesRead'] = !error;
      removeRunDependency('chargeball-saves');
    });
    askToKeepSaves();
  });

  // A browser may clear a site's storage when space runs short (or, on iPhones, after days
  // unvisited); asking for it to be kept lowers that risk. A refusal is common and harmless to
  // play: it goes to the console, the player is told nothing.
  function askToKeepSaves() {
    const storage = navigator.storage;
    if (!storage || typeof storage.persist !== 'function') return;
    storage.persisted().then((kept) => kept || storage.persist()).then((kept) => {
      Module['chargeballStorageKept'] = kept;
      if (!kept) console.log('saves: the browser did not promise to keep the saves (storage.persist refused)');
    }).catch((e) => console.log('saves: storage.persist: ' + (e.message || e)));
  }

  // Hidden or left: the last moment a phone's browser surely runs the page. The game's store
  // flushed (a setting changed but not saved yet) and only what is still unwritten written out
  // (the game wrote out after its last flush already, as a rule); nothing on the way into the
  // back/forward cache.
  function leaving() {
    flushGame();
    if (!busy && unwritten()) writeOut();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') leaving();
  });
  window.addEventListener('pagehide', function (event) {
    if (event.persisted) away = true;
    leaving();
  });
})();
