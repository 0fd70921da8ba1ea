// Full screen and sideways: a phone's first tap takes the page full screen and locks it in
// landscape where the browser allows (Android's; iPhones have no Fullscreen API, and the lock
// works only while full screen). A desktop browser gets a small button instead, as going full
// screen on a click the player meant for the game would surprise them. A browser that refuses
// is no error: the game plays in the page as it is, and the refusal goes to the console.
(function () {
  'use strict';
  const Module = window.Module = window.Module || {};
  const root = document.documentElement;
  const button = document.getElementById('fullscreen');
  const request = root.requestFullscreen || root.webkitRequestFullscreen;
  const isFull = () => document.fullscreenElement || document.webkitFullscreenElement;
  const why = (e) => (e && e.name ? e.name + ': ' : '') + (e && e.message || e);
  Module.chargeballFullscreenAsked = 0;  // for the page test: how often full screen was asked for

  function lockLandscape() {
    const orientation = screen.orientation;
    if (!orientation || typeof orientation.lock !== 'function') return;
    orientation.lock('landscape').catch((e) => console.log('fullscreen: no landscape lock: ' + why(e)));
  }
  function goFull() {
    if (!request || isFull()) return;
    Module.chargeballFullscreenAsked++;
    let asked;
    try {
      asked = request.call(root, {navigationUI: 'hide'});
    } catch (e) {
      return console.log('fullscreen: refused: ' + why(e));
    }
    Promise.resolve(asked).then(lockLandscape, (e) => console.log('fullscreen: refused: ' + why(e)));
  }

  // The first tap: touch end (or pointer up) is when a browser lets a page go full screen.
  function firstTap(e) {
    if (e.type === 'pointerup' && e.pointerType !== 'touch') return;
    window.removeEventListener('touchend', firstTap, true);
    window.removeEventListener('pointerup', firstTap, true);
    goFull();
  }
  if (request) {
    window.addEventListener('touchend', firstTap, {capture: true, passive: true});
    window.addEventListener('pointerup', firstTap, {capture: true, passive: true});
  }

  // The button: page.css hides it on touch screens and while full screen.
  if (button && request && document.fullscreenEnabled !== false) {
    button.hidden = false;
    button.addEventListener('click', () => {
      goFull();
      document.getElementById('canvas').focus();  // the keys go on to the game
    });
  }
})();
