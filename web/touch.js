// Touch and the page: the browser's own gestures are kept off the game, a cancelled touch
// reaches the game as a cancel, and the sound starts with the first touch or click.
(function () {
  'use strict';
  const canvas = document.getElementById('canvas');
  const Module = window.Module = window.Module || {};
  const gameRunning = () => Module.calledRun && !('chargeballExitStatus' in Module);

  // No long-press menu, no pinch zoom (iOS ignores the viewport's user-scalable=no), no
  // double-tap zoom. page.css turns off scrolling, pull-to-refresh and selection.
  document.addEventListener('contextmenu', (e) => e.preventDefault());
  for (const type of ['gesturestart', 'gesturechange', 'gestureend', 'dblclick'])
    document.addEventListener(type, (e) => e.preventDefault(), {passive: false});
  // Touches off the canvas (the letterbox bands) would otherwise scroll or zoom on some phones.
  document.addEventListener('touchmove', (e) => {
    if (e.target !== canvas && e.cancelable) e.preventDefault();
  }, {passive: false});

  // A touch the browser takes away (a system gesture, a call) ends in touchcancel, which SDL
  // reports as an ordinary release, and a release launches the ball. So before SDL's listener
  // on the canvas sees it, the game is told how many of the releases coming are cancels.
  // SDL also tries to cancel the event's default, which a touchcancel does not have: the
  // browser would log an error, so that call is dropped.
  window.addEventListener('touchcancel', (e) => {
    if (e.target !== canvas) return;
    if (gameRunning() && typeof Module._chargeball_touch_cancelled === 'function')
      Module._chargeball_touch_cancelled(e.changedTouches.length);
    if (!e.cancelable) Object.defineProperty(e, 'preventDefault', {value: () => {}});
  }, {capture: true});

  // Browsers keep sound off until the player touches or clicks the page, and the page holds it
  // while hidden (pre-sound.js); the game's AudioContext is resumed from inside those events.
  // Touch end and pointer up count as a touch in browsers where touch start does not.
  Module.chargeballResumeSound = function () {
    const context = Module.chargeballSoundContext && Module.chargeballSoundContext();
    if (Module.chargeballStopped) return;  // another tab plays (one-tab.js)
    if (context && context.state === 'suspended') context.resume().catch(() => {});
  };
  for (const type of ['touchstart', 'touchend', 'pointerdown', 'pointerup', 'mousedown', 'keydown'])
    window.addEventListener(type, Module.chargeballResumeSound, {capture: true, passive: true});
})();
