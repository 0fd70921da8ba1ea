// The screen kept on while a stage is played: the game says when play opens and when it ends
// (the result, the title), through Module.chargeballKeepAwake. A screen wake lock is asked for
// then, and again at each tap and each return to the page while it is wanted (the browser lets
// it go whenever the page is hidden); it is let go when the game no longer wants it. A browser
// without wake locks, or one that refuses, leaves the screen to its own timer: the refusal goes
// to the console, nothing is said to the player.
(function () {
  'use strict';
  const Module = window.Module = window.Module || {};
  let wanted = false;
  let lock = null;      // the sentinel held, while it is not released
  let asking = false;   // a request is under way
  const why = (e) => (e && e.name ? e.name + ': ' : '') + (e && e.message || e);

  function ask() {
    const wakeLock = navigator.wakeLock;
    if (!wanted || lock || asking || !wakeLock || document.visibilityState !== 'visible') return;
    asking = true;
    wakeLock.request('screen').then((sentinel) => {
      asking = false;
      if (!wanted) return sentinel.release();  // play ended while the browser was deciding
      lock = sentinel;
      sentinel.addEventListener('release', () => {
        if (lock === sentinel) lock = null;
      });
    }, (e) => {
      asking = false;
      console.log('wake lock: refused: ' + why(e));
    });
  }
  function letGo() {
    const held = lock;
    lock = null;
    if (held) held.release().catch((e) => console.log('wake lock: ' + why(e)));
  }

  Module.chargeballKeepAwake = (on) => {
    wanted = !!on;
    if (wanted) ask();
    else letGo();
  };
  // For the page test: whether the page holds a lock now.
  Module.chargeballWakeLockHeld = () => !!lock && !lock.released;
  window.addEventListener('pointerup', ask, {capture: true, passive: true});
  window.addEventListener('touchend', ask, {capture: true, passive: true});
  document.addEventListener('visibilitychange', ask);
})();
