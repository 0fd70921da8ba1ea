// Starts the game: checks the browser can run it (progress.js shows the download), keeps the
// game's output (the console, and Module.chargeballLog for tests) and says plainly why the
// game cannot run or has stopped.
(function () {
  'use strict';
  const Module = window.Module = window.Module || {};
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const message = document.getElementById('message');

  function fail(text) {
    loading.classList.remove('hidden');
    loading.classList.add('failed');
    message.textContent = text;
  }

  // Whether this browser's WebAssembly takes a tiny module of one function made of `code`.
  function validates(code) {
    const body = [0].concat(code, [11]);  // no locals, the code, end
    const bytes = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 4, 1, 96, 0, 0, 3, 2, 1, 0,
                                  10, body.length + 2, 1, body.length].concat(body));
    try {
      return WebAssembly.validate(bytes);
    } catch (e) {
      return false;
    }
  }
  // The game's code throws and catches with WebAssembly's own exceptions (smaller and faster
  // than JavaScript's stand-in): browsers from before them (about 2022) cannot compile it.
  const hasWasmExceptions = () => validates([6, 64, 11]);  // an empty try block
  function hasWebGL() {
    const probe = document.createElement('canvas');
    const gl = probe.getContext('webgl2') || probe.getContext('webgl');
    if (!gl) return false;
    const lose = gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();  // the probe's context is not needed any more
    return true;
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function')
    return fail('このブラウザではゲームを動かせません（WebAssembly がありません）。\n' +
                'This browser cannot run the game: it has no WebAssembly.');
  if (!hasWasmExceptions())
    return fail('このブラウザではゲームを動かせません（WebAssembly の例外がありません）。\n' +
                'This browser cannot run the game: its WebAssembly has no exceptions ' +
                '(a newer browser runs it).');
  const headless = (Module.arguments || []).includes('--headless');
  // A plain visit starts at the title, whose finished picture the page shows while loading: the
  // game's title takes over from that picture instead of playing its intro over an empty sky.
  // An address with options (a scene, a recorded run) starts as it asks.
  if (!(Module.arguments || []).length) Module.arguments = ['--skip-title-intro'];

  // The game's output: standard output and error, one line each. Tests read the log.
  const log = Module.chargeballLog = [];
  const keep = (stream, text) => {
    log.push({stream, text});
    if (log.length > 20000) log.splice(0, 10000);
  };
  Module.print = (text) => {
    keep('out', text);
    console.log(text);
  };
  Module.printErr = (text) => {
    keep('err', text);
    (text.startsWith('[error]') ? console.error : console.log)(text);
  };

  Module.canvas = canvas;
  Module.postRun = [].concat(Module.postRun || []);
  // main has returned: a run without a window (--headless, --print-prefs) is over; a windowed
  // one goes on in the browser's frame loop until the game exits (Module.onExit).
  Module.postRun.push(() => {
    Module.chargeballMainReturned = true;
    loading.classList.add('hidden');
  });
  Module.onExit = (status) => {
    Module.chargeballExitStatus = status;
  };
  Module.onAbort = (what) => {
    fail('ゲームが止まりました。ページを読み込み直してください。\n' +
         'The game has stopped; reload the page to start again.\n' + what);
  };

  // The browser may take the graphics away (a GPU reset, too many tabs). The game plays on
  // unseen and makes its pictures again once they are back; the attempt is not lost.
  canvas.addEventListener('webglcontextlost', (e) => {
    e.preventDefault();  // asks the browser to give the context back
    console.log('graphics: lost; the game goes on and draws again when they are back');
    if (typeof Module._chargeball_graphics_lost === 'function') Module._chargeball_graphics_lost();
  });
  canvas.addEventListener('webglcontextrestored', () => {
    console.log('graphics: back');
    if (typeof Module._chargeball_graphics_restored === 'function') Module._chargeball_graphics_restored();
  });

  const script = document.createElement('script');
  script.src = 'chargeball.js';
  script.onerror = () => fail('ゲームを読み込めませんでした。\nThe game could not be loaded (chargeball.js).');
  function startGame() {
    if (!headless && !hasWebGL())
      return fail('このブラウザでは画面を描けません（WebGL がオフかありません）。\n' +
                  'This browser cannot draw the game: WebGL is off or missing ' +
                  '(try turning on hardware acceleration).');
    document.body.appendChild(script);
  }
  // The WebGL check and the game's script wait until the page has shown its first picture (the
  // title's): a slow phone takes a good while over a trial WebGL context, and the game's
  // files are already on their way (index.html asks for them). A hidden page has no frames:
  // there a timer starts it.
  let started = false;
  const startOnce = () => {
    if (started || Module.chargeballStopped) return;  // handed over before it started (one-tab.js)
    started = true;
    startGame();
  };
  // After offline.js has let a newer build take over, if one is waiting (the page reloads then),
  // and once this tab is the one that plays (one-tab.js).
  Promise.all([Module.chargeballBeforeStart, Module.chargeballPlayHere]).then(() => {
    requestAnimationFrame(() => requestAnimationFrame(startOnce));  // the second: after a paint
    setTimeout(startOnce, 500);
  });
})();
