// The save carried between machines, for the settings panel's buttons: the game hands its save
// file to Module.chargeballOfferFile, which downloads it; Module.chargeballPickFile opens the
// browser's file picker, and the file picked is put into the game's in-memory file system and
// given to the game (chargeball_save_file_picked), which checks it before taking it.
(function () {
  'use strict';
  const Module = window.Module = window.Module || {};
  const PICKED_PATH = '/tmp/picked-save';
  const MOST_BYTES = 1 << 20;  // a save is a few hundred bytes; the game refuses anything past this

  Module.chargeballOfferFile = (name, text) => {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], {type: 'text/plain'}));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  };

  let input = null;
  Module.chargeballPickFile = () => {
    if (!input) {
      input = document.createElement('input');
      input.type = 'file';
      input.accept = '.txt,text/plain';
      input.hidden = true;
      input.addEventListener('change', () => {
        const file = input.files && input.files[0];
        input.value = '';  // the same file may be picked again later
        if (!file) return;
        // One byte past the most is enough for the game to tell the player it is too big.
        file.slice(0, MOST_BYTES + 1).arrayBuffer().then((bytes) => {
          Module.FS.writeFile(PICKED_PATH, new Uint8Array(bytes));
          Module.ccall('chargeball_save_file_picked', null, ['string', 'string'], [PICKED_PATH, file.name]);
        }, (e) => console.log('save: the file picked could not be read: ' + e.message));
      });
      document.body.appendChild(input);
    }
    input.click();
  };
})();
