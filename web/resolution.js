// The canvas's drawing resolution follows what the phone keeps up with: lower while the page's
// frames run long, back up when there is room, never below half of the game's 1280 x 720 design
// frame across. It watches the page's own frames (every task of the page's main thread shows in
// their spacing), judges them half a second (or 30 frames) at a time, and waits between steps;
// a step up that turned out too slow is tried again only after twice as long each time, so the
// resolution settles instead of swinging.
(function () {
  'use strict';
  const layout = window.chargeballLayout;
  if (!layout) return;
  const floorWidth = 640;  // half of the design frame's width
  const slowMs = 20;       // frames spaced wider than this on average: too slow
  const roomMs = 17.5;     // closer than this: room for more pixels
  const judged = 30;       // frames to a judgement, or judgedMs of them if that comes first
  const judgedMs = 500;
  const step = 0.8;        // the share of pixels per side, down (and its inverse, up)
  let spacings = [];
  let last = 0;
  let hold = 4;            // judgements to let pass (the game's first frames, its set-up)
  let roomy = 0;           // judgements in a row with room
  let tooSlowAt = Infinity;  // the scale found too slow most recently
  let patience = 2;        // judgements with room it takes to step up to tooSlowAt

  const lowest = () => Math.min(1, floorWidth / Math.max(1, layout.fullWidth()));

  function judge(mean) {
    const scale = layout.drawScale();
    if (hold > 0) {
      --hold;
      return;
    }
    if (mean > slowMs) {
      roomy = 0;
      const down = Math.max(lowest(), scale * step);
      if (down < scale) {
        // Found too slow right after stepping up to it: that step waits longer next time.
        if (scale >= tooSlowAt) patience = Math.min(patience * 2, 64);
        tooSlowAt = scale;
        layout.setDrawScale(down);
        hold = 1;
      }
      return;
    }
    if (mean >= roomMs || scale >= 1) {
      roomy = 0;
      return;
    }
    const up = Math.min(1, scale / step);
    if (++roomy < (up >= tooSlowAt ? patience : 2)) return;
    roomy = 0;
    layout.setDrawScale(up > 0.98 ? 1 : up);
    hold = 1;
  }

  let pretended = null;  // a spacing the page checks stand in for the measured one
  function frame(now) {
    requestAnimationFrame(frame);
    // The page's loading frames are not the game's: watching starts once the game runs.
    if (!(window.Module && Module.chargeballMainReturned)) return;
    if (last) spacings.push(pretended === null ? now - last : pretended);
    last = now;
    let spanned = 0;
    for (const t of spacings) spanned += t;
    if (spacings.length >= judged || (spacings.length >= 3 && spanned >= judgedMs)) {
      judge(spanned / spacings.length);
      spacings = [];
    }
  }
  // A hidden page has no frames: the gap is not a slow frame.
  document.addEventListener('visibilitychange', () => {
    last = 0;
    spacings = [];
  });
  requestAnimationFrame(frame);
  // For the page checks: the share of pixels drawn now, and frames taken as spaced by `ms`
  // whatever they measure (null: as measured again), so that a check on a busy machine can
  // show quick frames.
  window.chargeballResolution = {
    scale: () => layout.drawScale(),
    pretend(ms) {
      pretended = ms;
    },
  };
})();
