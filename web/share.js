// A run shared from the game (Module.chargeballShare): the link is this page's own address with
// the run in its fragment (#race=...), which never reaches a server. It goes to the system's
// share sheet where the browser has one, else to the clipboard; the last link is kept in
// Module.chargeballSharedLink for the page test.
(function () {
  'use strict';
  const Module = window.Module = window.Module || {};
  Module['chargeballShare'] = function (title, fragment) {
    const link = location.origin + location.pathname + '#' + fragment;
    Module['chargeballSharedLink'] = link;
    const why = (e) => (e && e.name ? e.name + ': ' : '') + (e && e.message || e);
    if (navigator.share) {
      navigator.share({title: title, url: link}).catch((e) => console.log('share: ' + why(e)));
    } else if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(link).catch((e) => console.log('share: not copied: ' + why(e)));
    } else {
      console.log('share: ' + link);
    }
  };
})();
