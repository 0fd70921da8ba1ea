// The loading bar: how much of the game's code and data has come in. The code is most of the
// download (on a slow phone seconds of it), so the page fetches it itself to count its bytes,
// and hands it to the browser to compile while it comes in, as the game's script would. The
// bar never goes back; it is full once the game is about to start.
(function () {
  'use strict';
  const Module = window.Module = window.Module || {};
  const fill = document.getElementById('fill');

  // The code's size as the browser hands it over (uncompressed), and its share of the bytes on
  // the wire beside the data's: tools/web.sh writes the build's own.
  const GAME_SIZES = {wasm: 0, wasmShare: 0.85};
  const DOWNLOAD_PART = 0.9;  // the rest of the bar: the steps after the download
  const got = {wasm: 0, data: 0};  // each as a fraction of itself
  let shown = 0;

  function show(fraction) {
    shown = Math.max(shown, Math.min(1, fraction));
    fill.style.width = Math.round(100 * shown) + '%';
  }
  function showDownload() {
    const share = GAME_SIZES.wasmShare;
    show(DOWNLOAD_PART * (share * got.wasm + (1 - share) * got.data));
  }

  // The data file's download, as a fraction (pre-runtime.js reads it from the runtime).
  Module.chargeballDataLoaded = (fraction) => {
    got.data = fraction;
    showDownload();
  };
  // The start-up steps left (the downloads, then what the runtime waits for): none left, the
  // game starts.
  Module.monitorRunDependencies = (left) => {
    if (left === 0) show(1);
  };

  // The code, counted as it comes in. Without a known size (a build by hand) or without
  // streams, the game's script fetches it its own way.
  function counted(response) {
    const reader = response.body.getReader();
    let bytes = 0;
    const body = new ReadableStream({
      async pull(controller) {
        const {done, value} = await reader.read();
        if (done) return controller.close();
        bytes += value.byteLength;
        got.wasm = Math.min(1, bytes / GAME_SIZES.wasm);
        showDownload();
        controller.enqueue(value);
      },
      cancel: (why) => reader.cancel(why),
    });
    return new Response(body, {headers: {'Content-Type': 'application/wasm'}});
  }
  if (GAME_SIZES.wasm > 0 && window.ReadableStream && WebAssembly.instantiateStreaming) {
    Module.instantiateWasm = (imports, receive) => {
      // The same request as index.html's early one, so the browser hands that one over.
      fetch('chargeball.wasm', {credentials: 'same-origin'})
        .then((response) => {
          if (!response.ok) throw new Error('chargeball.wasm: HTTP ' + response.status);
          return WebAssembly.instantiateStreaming(counted(response), imports);
        })
        .then((result) => receive(result.instance, result.module))
        .catch((e) => (Module.onAbort ? Module.onAbort(String(e && e.message || e)) : console.error(e)));
      return {};  // the exports come later, through receive
    };
  }
})();
