// Starts the game: checks the browser can run it, shows the download's progress, keeps the
// game's output (the console, and Module.chargeballLog for tests) and says plainly why the
// game cannot run or has stopped.
(function () {
  'use strict';
  const Module = window.Module = window.Module || {};
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const message = document.getElementById('message');
  const fill = document.getElementById('fill');

  function showProgress(text, fraction) {
    loading.classList.remove('hidden');
    if (text) message.textContent = text;
    if (fraction !== undefined) fill.style.width = Math.round(100 * Math.min(1, fraction)) + '%';
  }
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
  // Browsers without tail calls (used by the game's sequences) refuse the game's code.
  const hasTailCalls = () => validates([18, 0]);  // return_call to itself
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
  if (!headless && !hasWebGL())
    return fail('このブラウザでは画面を描けません（WebGL がオフかありません）。\n' +
                'This browser cannot draw the game: WebGL is off or missing ' +
                '(try turning on hardware acceleration).');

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

  // Progress: the data file reports bytes; otherwise the share of the start-up steps done.
  let mostSteps = 0;
  Module.setStatus = (text) => {
    if (!text) return;
    const m = /\((\d+)\/(\d+)\)/.exec(text);
    showProgress(null, m ? Number(m[1]) / Math.max(1, Number(m[2])) : undefined);
  };
  Module.monitorRunDependencies = (left) => {
    mostSteps = Math.max(mostSteps, left);
    if (mostSteps > 0 && left > 0) showProgress(null, (mostSteps - left) / mostSteps);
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
    const hint = hasTailCalls() ? '' : '\n(This browser lacks WebAssembly tail calls: ' +
                                       'a newer browser runs the game.)';
    fail('ゲームが止まりました。ページを読み込み直してください。\n' +
         'The game has stopped; reload the page to start again.\n' + what + hint);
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
  // After offline.js has let a newer build take over, if one is waiting (the page reloads then).
  Promise.resolve(Module.chargeballBeforeStart).then(() => document.body.appendChild(script));
})();
