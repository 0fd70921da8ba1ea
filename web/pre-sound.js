// Linked into the game's script (emcc --pre-js). The page resumes SDL's AudioContext from
// inside a touch (web/touch.js). The script's names are minified, SDL's fields with them, so
// the page asks here rather than reading SDL's object itself.
Module['chargeballSoundContext'] = function () {
  const sdl = Module['SDL2'];
  return sdl ? sdl.audioContext : null;
};
