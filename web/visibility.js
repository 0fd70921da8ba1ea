// The page hidden and shown again (another tab, the phone locked and unlocked): the game is
// told when it is hidden, so a stage being played pauses rather than running on unseen, and
// the sound is resumed when it is back. (pre-saves.js writes the saves out on hiding.)
(function () {
  'use strict';
  const Module = window.Module = window.Module || {};
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') {
      const running = Module.calledRun && !('chargeballExitStatus' in Module);
      if (running && typeof Module._chargeball_page_hidden === 'function') Module._chargeball_page_hidden();
    } else if (Module.chargeballResumeSound) {
      Module.chargeballResumeSound();
    }
  });
})();
