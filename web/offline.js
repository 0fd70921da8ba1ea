// Installable and offline: registers the service worker (sw.js) once the page has loaded and
// the game has started, and at the page's start, before the game runs, lets a newer build's
// worker that is waiting take over and loads the page again from it. start.js starts the game after
// Module.chargeballBeforeStart. No worker where the browser has none (or the page is a file).
(function () {
  'use strict';
  const Module = window.Module = window.Module || {};
  const workers = navigator.serviceWorker;
  if (!workers || !window.isSecureContext) {
    Module.chargeballBeforeStart = Promise.resolve();
    return;
  }
  const TAKE_OVER_MS = 3000;  // a new build that does not take over by then waits for next time
  Module.chargeballBeforeStart = workers.getRegistration().then((registration) => {
    if (!registration || !registration.waiting || !workers.controller) return;
    console.log('offline: a new build is installed; starting it');
    return new Promise((resolve) => {
      // The old worker lets go only once the fetches it answers are read to their end, and some
      // are read only by the game: a take-over that comes after the game has started loads the
      // page again then, on its first screen.
      workers.addEventListener('controllerchange', () => window.location.reload());
      registration.waiting.postMessage('take-over');
      setTimeout(resolve, TAKE_OVER_MS);
    });
  }).catch((e) => console.log('offline: ' + e.message));
  // Registered once the game runs: a worker installing fetches every file of the build, which
  // on a first visit would share a slow phone's connection with the game's own downloads.
  let loaded = false, running = false;
  const register = () => {
    if (!loaded || !running) return;
    workers.register('sw.js').catch((e) => console.log('offline: no service worker: ' + e.message));
  };
  window.addEventListener('load', () => {
    loaded = true;
    register();
  });
  Module.postRun = [].concat(Module.postRun || [], () => {
    running = true;
    register();
  });
})();
