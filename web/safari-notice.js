// Safari (an iPhone's, an iPad's or a Mac's) deletes what a site keeps, the game's saves with
// it, after a week of use without a visit to the site, unless the site was added to the Home
// Screen. There the page says so, once, with the two ways to keep the saves; nowhere else.
(function () {
  'use strict';
  const Module = window.Module = window.Module || {};
  const note = document.getElementById('safari-notice');
  const SHOWN = 'chargeball-safari-notice';  // in localStorage once the note was shown

  // Safari itself: Apple's WebKit on Apple's systems, not another browser on it (they all name
  // WebKit and Safari, and on iPhones all are WebKit, but their storage is their own) nor
  // WebKit elsewhere.
  function isSafari() {
    const agent = navigator.userAgent || '';
    return /^Apple/.test(navigator.vendor || '') && /\b(iPhone|iPad|iPod|Macintosh)\b/.test(agent) &&
           /\bAppleWebKit\/[\d.]+.*\bVersion\/[\d.]+.*\bSafari\/[\d.]+/.test(agent) &&
           !/\b(Chrome|Chromium|CriOS|Firefox|FxiOS|EdgiOS|EdgA?|OPR|OPiOS|Android)\b/.test(agent);
  }
  // Added to the Home Screen, the game runs on its own, with storage that lasts.
  const installed = () => window.matchMedia('(display-mode: standalone)').matches || navigator.standalone === true;
  function shownBefore() {
    try {
      return localStorage.getItem(SHOWN) !== null;
    } catch (e) {
      return false;  // no storage to remember in (a private window): shown on each visit
    }
  }
  function remember() {
    try {
      localStorage.setItem(SHOWN, new Date().toISOString());
    } catch (e) {}
  }

  Module.chargeballSafariNotice = isSafari() && !installed();  // for the page test
  if (!note || !Module.chargeballSafariNotice || shownBefore()) return;
  // Over the game once it runs, not over the loading title.
  Module.postRun = [].concat(Module.postRun || []);
  Module.postRun.push(() => {
    if ((Module.arguments || []).includes('--headless')) return;
    remember();
    note.hidden = false;
  });
  document.getElementById('safari-notice-ok').addEventListener('click', () => {
    note.hidden = true;
    document.getElementById('canvas').focus();  // the keys go on to the game
  });
})();
