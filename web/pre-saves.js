// Linked into the game's script (emcc --pre-js). The save folder lives in the browser's
// IndexedDB: before main it is mounted as IDBFS and read in; the game asks for a write-out
// right after each flush of its save file (Module.chargeballSavesOut), and the page writes out
// too when it is hidden or left, the last moment a phone's browser surely runs it.
// The folder is --save-dir's when the address gives one, else the game's default under HOME.
(function () {
  if (typeof window === 'undefined' || typeof indexedDB === 'undefined') return;  // under node

  function saveFolder() {
    const args = Module['arguments'] || [];
    const at = args.indexOf('--save-dir');
    const dir = at >= 0 && args[at + 1] ? args[at + 1] : '/home/web_user/.local/share/chargeball';
    return dir.startsWith('/') ? dir : '/' + dir;
  }

  // One write-out at a time; asked again meanwhile, one more follows it.
  let busy = false, again = false, waiting = [];
  function writeOut() {
    if (busy) {
      again = true;
      return;
    }
    busy = true;
    FS.syncfs(false, function (error) {
      busy = false;
      if (error) console.error('saves: not written to the browser storage: ' + (error.message || error));
      else Module['chargeballSavesWritten']++;
      if (again) {
        again = false;
        writeOut();
        return;
      }
      waiting.splice(0).forEach((resolve) => resolve());
    });
  }

  Module['chargeballSavesWritten'] = 0;  // write-outs finished
  Module['chargeballSavesAsked'] = 0;    // write-outs the game asked for
  Module['chargeballSavesOut'] = function () {
    Module['chargeballSavesAsked']++;
    writeOut();
  };
  // Resolves once no write-out is running or waiting.
  Module['chargeballSavesIdle'] = function () {
    return busy ? new Promise((resolve) => waiting.push(resolve)) : Promise.resolve();
  };
  // The save folder's files as text, by name.
  Module['chargeballSaveFiles'] = function () {
    const dir = Module['chargeballSaveDir'], files = {};
    for (const name of FS.readdir(dir)) {
      const path = dir + '/' + name;
      if (FS.isFile(FS.stat(path).mode)) files[name] = FS.readFile(path, {encoding: 'utf8'});
    }
    return files;
  };

  Module['preRun'] = [].concat(Module['preRun'] || []);
  Module['preRun'].push(function () {
    const dir = Module['chargeballSaveDir'] = saveFolder();
    FS.mkdirTree(dir);
    FS.mount(IDBFS, {}, dir);
    addRunDependency('chargeball-saves');
    FS.syncfs(true, function (error) {
      // Without IndexedDB (some private windows) the game runs; its saves last until it closes.
      if (error) console.warn('saves: not read from the browser storage, they will not be kept: ' +
                              (error.message || error));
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

  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && Module['chargeballSaveDir']) writeOut();
  });
  window.addEventListener('pagehide', function () {
    if (Module['chargeballSaveDir']) writeOut();
  });
})();
