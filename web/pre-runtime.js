// Linked into the game's script (emcc --pre-js; web.cmake writes the versions in). The page
// leans on a few internals of emscripten's runtime, which no release
// promises to keep. Each is reached through one function here, written for one release: a build
// with another release, or an internal that is gone or changed, is a problem, said once on the
// console (an error for a change, a warning for a release not yet checked) and listed by
// Module.chargeballRuntimeProblems(), which the page test runs and fails on; the page then does
// without what is missing.
(function () {
  // What the game was built with.
  const BUILT = {'emscripten': '@EMSCRIPTEN_VERSION@', 'SDL': '@SDL2_VERSION@'};
  const problems = [];

  function say(text, asError) {
    if (problems.includes(text)) return;
    problems.push(text);
    (asError ? console.error : console.warn)('runtime: ' + text);
  }
  // An internal of `library` as it was at `release`: `present` tells whether it still is.
  function internal(name, library, release, present) {
    return function () {
      if (BUILT[library] !== release)
        say(name + ' was checked with ' + library + ' ' + release + ', this build has ' + BUILT[library] +
            ': check it again (web/pre-runtime.js) and write the new release there');
      if (present()) return true;
      say(name + ' is gone or changed in ' + library + ' ' + BUILT[library], true);
      return false;
    };
  }

  // Deleting a WebGL context takes every html5 event handler off its canvas, SDL's input among
  // them (GL.deleteContext calls this); the renderer made again after a lost context holds it
  // back meanwhile (display.cpp).
  const hasHandlerRemoval = internal('JSEvents.removeAllHandlersOnTarget', 'emscripten', '3.1.6',
    () => typeof JSEvents == 'object' && typeof JSEvents.removeAllHandlersOnTarget == 'function');
  let removeAll = null;
  Module['chargeballHoldCanvasHandlers'] = function (hold) {
    if (!hasHandlerRemoval()) return;
    if (hold && !removeAll) {
      removeAll = JSEvents.removeAllHandlersOnTarget;
      JSEvents.removeAllHandlersOnTarget = function () {};
    } else if (!hold && removeAll) {
      JSEvents.removeAllHandlersOnTarget = removeAll;
      removeAll = null;
    }
  };

  // The data file's download reports itself through Module.setStatus as text ending in
  // "(loaded/total)"; the page's loading bar (progress.js) is given the fraction. A download
  // always reports at least its end.
  const DOWNLOADING = /^Downloading data\.\.\. \((\d+)\/(\d+)\)$/;
  let fractions = 0;
  const hasDownloadStatus = internal('the data download\'s status text', 'emscripten', '3.1.6',
                                     () => fractions > 0);
  Module['setStatus'] = function (text) {
    const m = DOWNLOADING.exec(text || '');
    if (!m) return;
    fractions++;
    if (Module['chargeballDataLoaded']) Module['chargeballDataLoaded'](Number(m[1]) / Math.max(1, Number(m[2])));
  };

  // Each internal looked at now, once the game runs and its data has downloaded: the problems
  // found so far and now.
  Module['chargeballRuntimeProblems'] = function () {
    hasHandlerRemoval();
    hasDownloadStatus();
    return problems.slice();
  };
})();
