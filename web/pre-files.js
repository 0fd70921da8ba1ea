// Linked into the game's script (emcc --pre-js). The files the address names for the game to
// read (address.js, e.g. ?input=replays/stage1-clear.txt) are written into the in-memory file
// system before main, at the paths the game is given. One that cannot be fetched is left out,
// and the game says it cannot read it.
(function () {
  const files = Module['chargeballFiles'] || [];
  if (!files.length) return;
  Module['preRun'] = [].concat(Module['preRun'] || []);
  Module['preRun'].push(function () {
    files.forEach(function (file) {
      // The page's objects: their fields by quoted name, which the minifier keeps.
      const path = file['path'], url = file['url'];
      const id = 'chargeball-file ' + path;
      addRunDependency(id);
      file['bytes'].then(function (bytes) {
        FS.mkdirTree(path.slice(0, path.lastIndexOf('/')) || '/');
        FS.writeFile(path, bytes);
      }).catch(function (error) {
        console.error('page: cannot fetch ' + url + ': ' + (error.message || error));
      }).finally(function () {
        removeRunDependency(id);
      });
    });
  });
})();
