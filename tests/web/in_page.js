// Functions the web tests run inside the page, whatever drives the browser (puppeteer's
// evaluate, a WebDriver script): each is sent as its source, so it uses nothing from here but
// its arguments, and its value is JSON.
'use strict';

// A PNG (base64), or the part of it inside `clip` (CSS pixels, scaled to the picture): how
// many colours it has and how much of it is not dark. A drawn title has many colours and
// light; a blank canvas or the loading screen's black has neither.
async function pictureStats(png, clip) {
  const blob = await (await fetch('data:image/png;base64,' + png)).blob();
  const bitmap = await createImageBitmap(blob);
  const scale = clip ? bitmap.width / innerWidth : 1;
  const [x, y, w, h] = clip ? [clip.x, clip.y, clip.width, clip.height].map((v) => Math.round(v * scale))
                            : [0, 0, bitmap.width, bitmap.height];
  const g = new OffscreenCanvas(w, h).getContext('2d');
  g.drawImage(bitmap, x, y, w, h, 0, 0, w, h);
  const d = g.getImageData(0, 0, w, h).data;
  const colours = new Set();
  let lit = 0, n = 0;
  for (let i = 0; i < d.length; i += 4 * 13, n++) {
    colours.add((d[i] >> 4) << 8 | (d[i + 1] >> 4) << 4 | d[i + 2] >> 4);
    if (d[i] + d[i + 1] + d[i + 2] > 90) lit++;
  }
  return {colours: colours.size, lit: lit / n};
}
const showsPicture = (stats) => stats.colours >= 12 && stats.lit > 0.05;

// Waits, polling every 20 ms, until the page's Module says the game has started and the
// loading screen is gone: the page's own clock then (ms since its navigation began), or null
// after `limitMs`. With the game still loading then, what it shows says how far it got.
function titleShown(limitMs) {
  const shown = () => window.Module && Module.calledRun &&
                      document.getElementById('loading').classList.contains('hidden');
  return new Promise((resolve) => {
    const end = performance.now() + limitMs;
    const look = () => {
      if (shown()) return resolve({at: performance.now()});
      if (performance.now() > end) {
        return resolve({at: null, message: document.getElementById('message').textContent,
                        bar: document.getElementById('fill').style.width,
                        calledRun: !!(window.Module && Module.calledRun)});
      }
      setTimeout(look, 20);
    };
    look();
  });
}

// Waits until the game's log has, after its line `since`, a line holding one of `texts`; the
// line, or null after `limitMs` (the log's last lines are then in `tail`).
function lineLogged(since, texts, limitMs) {
  return new Promise((resolve) => {
    const end = performance.now() + limitMs;
    const look = () => {
      const lines = window.Module && Module.chargeballLog ? Module.chargeballLog.slice(since) : [];
      const hit = lines.find((l) => texts.some((t) => l.text.includes(t)));
      if (hit) return resolve({line: hit.text});
      if (performance.now() > end) return resolve({line: null, tail: lines.slice(-6).map((l) => l.text)});
      setTimeout(look, 20);
    };
    look();
  });
}

// Waits until a run without a window is over (main has returned): whether it did in time.
function mainReturned(limitMs) {
  return new Promise((resolve) => {
    const end = performance.now() + limitMs;
    const look = () => {
      if (window.Module && Module.chargeballMainReturned) return resolve(true);
      if (performance.now() > end) return resolve(false);
      setTimeout(look, 20);
    };
    look();
  });
}

// The lines of the game's log from line `since` on, and its length.
function logSince(since) {
  const log = window.Module && Module.chargeballLog ? Module.chargeballLog : [];
  return {lines: log.slice(since).map((l) => l.text), length: log.length};
}

// Resolves after the page has shown `count` more frames: waits that follow the page's own
// frames, as the game's do, whatever the machine's speed. With `timed`, the frames a second
// over them.
function framesPass(count, timed) {
  return new Promise((resolve) => {
    let left = count, start = null;
    const frame = (t) => {
      if (start === null) start = t;
      if (--left > 0) return requestAnimationFrame(frame);
      resolve(timed ? (count - 1) * 1000 / (t - start) : null);
    };
    requestAnimationFrame(frame);
  });
}

// The saves once no write-out is running or waiting: the save folder's files by name, and
// how many write-outs were asked for and finished. Null when the page has not read its saves.
async function savesNow(limitMs) {
  if (!window.Module || !Module.calledRun || !Module.chargeballSavesIdle) return null;
  const idle = await Promise.race([Module.chargeballSavesIdle().then(() => true),
                                   new Promise((resolve) => setTimeout(() => resolve(false), limitMs))]);
  return {idle, files: Module.chargeballSaveFiles(), asked: Module.chargeballSavesAsked,
          written: Module.chargeballSavesWritten};
}

// Where a point of the game's 1280x720 frame lies in the page, in CSS pixels.
function framePoint(x, y) {
  const r = document.getElementById('canvas').getBoundingClientRect();
  return {x: Math.round(r.left + x * r.width / 1280), y: Math.round(r.top + y * r.height / 720)};
}

// A touch made by the page itself, as a finger's: touch events on the canvas with a pointer
// event of type touch before each, as browsers send them. For a driver whose own touches
// arrive as a mouse. `type` is start, move, end or cancel; end and cancel lift the finger
// from where it last was.
function pageTouch(type, x, y) {
  const canvas = document.getElementById('canvas');
  const last = window.chargeballPageTouchAt || {x, y};
  const at = type === 'end' || type === 'cancel' ? last : {x, y};
  window.chargeballPageTouchAt = at;
  const pointer = {start: 'pointerdown', move: 'pointermove', end: 'pointerup', cancel: 'pointercancel'}[type];
  canvas.dispatchEvent(new PointerEvent(pointer, {bubbles: true, cancelable: true, pointerId: 2, isPrimary: true,
                                                  pointerType: 'touch', clientX: at.x, clientY: at.y}));
  const touch = document.createTouch(window, canvas, 1, at.x, at.y, at.x, at.y);
  const held = type === 'end' || type === 'cancel' ? document.createTouchList() : document.createTouchList(touch);
  canvas.dispatchEvent(new TouchEvent('touch' + type, {bubbles: true, cancelable: type !== 'cancel',
    touches: held, targetTouches: held, changedTouches: document.createTouchList(touch)}));
}

// The game's sound: its AudioContext's state, or null before the game made one.
function soundState() {
  const context = window.Module && Module.chargeballSoundContext && Module.chargeballSoundContext();
  return context ? context.state : null;
}

// Waits until the page's service worker controls it (the second load onwards): its script.
async function workerInControl() {
  const registration = await navigator.serviceWorker.ready;
  if (!navigator.serviceWorker.controller)
    await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
  return registration.active.scriptURL;
}

// Put into the page before its own scripts where the driver cannot read the console: keeps
// every console error, uncaught error and unhandled rejection in chargeballConsoleErrors, and
// notes in the tab's session storage how the page went when it was left (a page kept in the
// back/forward cache lives on frozen, with whatever it had started).
function watchPage() {
  const seen = window.chargeballConsoleErrors = [];
  const error = console.error.bind(console);
  console.error = (...args) => {
    seen.push('console error: ' + args.map(String).join(' '));
    error(...args);
  };
  window.addEventListener('error', (e) => seen.push('page error: ' + e.message));
  window.addEventListener('unhandledrejection', (e) => seen.push('page error: unhandled rejection: ' +
                                                                  (e.reason && e.reason.message || e.reason)));
  window.addEventListener('pagehide', (e) => {
    sessionStorage.setItem('chargeballLeft', e.persisted ? 'kept in the back/forward cache' : 'unloaded');
  });
}

// How the page before this one of the site in this tab went when it was left, if noted.
const howLeft = () => sessionStorage.getItem('chargeballLeft');

module.exports = {watchPage, howLeft, pictureStats, showsPicture, titleShown, lineLogged, mainReturned, logSince, framesPass, savesNow,
                  framePoint, pageTouch, soundState, workerInControl};
