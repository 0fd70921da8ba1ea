// The browser's Back (its button, a phone's back gesture) is the game's own Back while the game
// runs: the page keeps a history entry of its own on top of the one it was opened at, so Back
// lands on the page's first entry instead of leaving it; the game is handed a Back (in a stage
// the pause menu opens or closes, a pop-up closes, the stage select goes to the title) and the
// entry is put back at once. Only the game lets the browser go on back, from the title
// (Module.chargeballLeave): the page steps back past its own entries to whatever came before.
// Browsers skip an entry that a page added before the player touched it (so that no page can
// hold its visitors in), so the entry is added at the first tap, click or key once the game runs.
(function () {
  'use strict';
  const Module = window.Module = window.Module || {};
  // Each entry of this page holds how many of the page's entries lie at and below it; after a
  // reload the entries from before it are counted too (Back to one of them would load the page
  // again), so leaving steps past all of them.
  const KEY = 'chargeballEntries';
  const entries = () => (history.state && history.state[KEY]) || 0;
  // A game with a window, past its first frame (a run without one ends by itself).
  const running = () => Module.calledRun && !('chargeballExitStatus' in Module) &&
                        !(Module.arguments || []).includes('--headless') &&
                        typeof Module._chargeball_frames === 'function' && Module._chargeball_frames() > 0;
  let kept = false;     // the entry on top is the page's own, which Back takes away
  let touched = false;  // the player has touched, clicked or typed
  Module.chargeballBrowserBacks = 0;  // for the page test: the Backs handed to the game

  if (!entries()) history.replaceState(Object.assign({}, history.state, {[KEY]: 1}), '');

  function keep() {
    if (kept || !touched || !running()) return;
    history.pushState({[KEY]: entries() + 1}, '');
    kept = true;
  }
  function touch() {
    touched = true;
    keep();
  }
  for (const type of ['pointerdown', 'touchend', 'mousedown', 'keydown'])
    window.addEventListener(type, touch, {capture: true, passive: true});
  // A tap while the game loaded: the entry once it runs.
  Module.postRun = [].concat(Module.postRun || []);
  Module.postRun.push(() => requestAnimationFrame(() => requestAnimationFrame(keep)));

  window.addEventListener('popstate', () => {
    if (!kept) return;
    kept = false;
    if (!running()) {  // the game has ended: Back leaves as on any page
      history.go(-entries());
      return;
    }
    Module.chargeballBrowserBacks++;
    Module._chargeball_browser_back();
    keep();
  });
  // Back from the browser's cache (Forward after leaving): the entry again.
  window.addEventListener('pageshow', (e) => {
    if (!e.persisted) return;
    kept = false;
    keep();
  });

  // The game on its title, asked by the browser's Back: past every entry of this page. With
  // nothing before the page, the browser stays where it is, and so does the game.
  Module.chargeballLeave = () => {
    console.log('back: the page lets the browser go back');
    history.go(-entries());
  };
})();
