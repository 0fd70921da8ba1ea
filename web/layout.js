// The letterbox: the canvas is the largest 16:9 box that fits the screen (less a notch), at any
// size and after every rotation or resize.
// SDL sizes the canvas's drawing pixels itself, from the canvas's CSS size times the screen's
// pixel ratio, whenever the window raises a resize event. So this page sets the CSS size in its
// own resize listener (added before SDL's, so it runs first), raises a resize event itself when
// something else moved the layout, and caps the pixel ratio SDL sees at 2: a ratio-3 phone
// would otherwise draw 2.25 times as many pixels for a picture the eye cannot tell apart.
(function () {
  'use strict';
  const aspect = 16 / 9;
  const maxPixelRatio = 2;
  const stage = document.getElementById('stage');
  // A share of those pixels, which resolution.js lowers while frames run long.
  let drawScale = 1;
  const canvas = document.getElementById('canvas');

  // The screen's own ratio stays readable; everything else (SDL too) sees the capped one.
  const screenRatio = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio') ||
                      Object.getOwnPropertyDescriptor(Window.prototype, 'devicePixelRatio');
  if (screenRatio && screenRatio.get) {
    Object.defineProperty(window, 'devicePixelRatio', {
      configurable: true,
      get: () => Math.min(screenRatio.get.call(window) || 1, maxPixelRatio) * drawScale,
    });
  }

  // Sets the canvas's size; true when it changed.
  function layOut() {
    const style = getComputedStyle(stage);
    const px = (name) => parseFloat(style[name]) || 0;
    const freeW = Math.max(1, stage.clientWidth - px('paddingLeft') - px('paddingRight'));
    const freeH = Math.max(1, stage.clientHeight - px('paddingTop') - px('paddingBottom'));
    let w = freeW, h = freeW / aspect;
    if (h > freeH) {
      h = freeH;
      w = freeH * aspect;
    }
    // Whole CSS pixels and an even margin each way keep the picture's edges on the pixels.
    w = Math.floor(w);
    h = Math.floor(h);
    if ((Math.round(freeW) - w) % 2) w -= 1;
    if ((Math.round(freeH) - h) % 2) h -= 1;
    w = Math.max(1, w);
    h = Math.max(1, h);
    const changed = canvas.style.width !== w + 'px' || canvas.style.height !== h + 'px';
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    // The drawing pixels as SDL will set them; before the game starts, the page's own.
    const ratio = window.devicePixelRatio || 1;
    const drawW = Math.floor(w * ratio), drawH = Math.floor(h * ratio);
    if (canvas.width !== drawW) canvas.width = drawW;  // a canvas is cleared when sized
    if (canvas.height !== drawH) canvas.height = drawH;
    return changed;
  }

  window.addEventListener('resize', layOut);
  // A change without a resize event of its own: laid out, then told to SDL as one.
  let queued = false;
  function layOutSoon() {
    if (queued) return;
    queued = true;
    requestAnimationFrame(() => {
      queued = false;
      if (layOut()) window.dispatchEvent(new Event('resize'));
    });
  }
  window.addEventListener('orientationchange', layOutSoon);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', layOutSoon);
  if (window.ResizeObserver) new ResizeObserver(layOutSoon).observe(stage);
  layOut();  // before the game starts: SDL opens its window at the canvas's size

  window.chargeballLayout = {
    // The full ratio's pixels across the canvas, before any share is taken.
    fullWidth: () => canvas.clientWidth * Math.min((screenRatio && screenRatio.get ?
        screenRatio.get.call(window) : window.devicePixelRatio) || 1, maxPixelRatio),
    drawScale: () => drawScale,
    setDrawScale(scale) {
      if (scale === drawScale) return;
      drawScale = scale;
      layOut();
      window.dispatchEvent(new Event('resize'));  // SDL sizes its drawing pixels again
    },
  };
})();
