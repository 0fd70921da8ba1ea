// One tab plays at a time. Two tabs of the game (or the installed app beside a tab) share one
// save in the browser's storage, and each would keep its own copy of it in memory; so the tab
// holding the Web Lock "chargeball-play" plays, and another one opened beside it shows "the game
// is open in another tab" with "play here", without having started the game or read the saves.
// Its tap asks the playing tab to hand over: that one flushes its saves, writes them out, stops,
// shows "the game was opened in another tab" (its own "play here" loads the page again to take
// the game back) and lets the lock go, which passes to the new tab: it reads the saves just
// written. A playing tab that does not answer (frozen, hung) has the lock taken from it, and a
// waiting tab plays by itself once the other closes. A tab going into the back/forward cache
// lets the lock go and, restored, plays on only if it gets it back. A browser without Web Locks
// does the same by messages over a BroadcastChannel; with neither, the tab plays.
// start.js starts the game once Module.chargeballPlayHere resolves. --print-prefs only reads:
// it starts at once and writes nothing (web/pre-saves.js).
(function () {
  'use strict';
  const Module = window.Module = window.Module || {};
  const NAME = 'chargeball-play';
  const GRACE_MS = 1500;   // a reloaded page's old document lets the lock go meanwhile: no screen
  const ANSWER_MS = 5000;  // a playing tab says it hands over within this, or the lock is taken
  const HAND_OVER_MS = 15000;  // and has handed over within this
  const TAKE_BACK = 'chargeball-take-back';  // in sessionStorage: "play here" on a stopped tab
  const locks = navigator.locks && typeof navigator.locks.request === 'function' ? navigator.locks : null;
  const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(NAME) : null;
  // asking, waiting (another tab plays), playing, handing-over, stopped, away (in the cache)
  let state = 'asking';
  let release = null;   // lets the held lock go
  let queued = null;    // aborts the lock request waiting in the queue
  let timer = 0;
  let wanted = false;   // this tab asked the playing one to hand over
  let granted;
  Module.chargeballPlayHere = new Promise((resolve) => { granted = resolve; });
  Module.chargeballPlayState = () => state;
  if ((Module.arguments || []).includes('--print-prefs') || (!locks && !channel)) {
    state = 'playing';
    // Nothing tells the tabs apart: back from the back/forward cache, the saves are read again.
    window.addEventListener('pageshow', (e) => {
      if (e.persisted && Module.chargeballSavesBack) Module.chargeballSavesBack();
    });
    return granted();
  }

  // The screen over the game: which of the two it says, and its button.
  const screen = document.createElement('div');
  screen.id = 'elsewhere';
  screen.hidden = true;
  screen.setAttribute('role', 'alertdialog');
  const said = document.createElement('p');
  const button = document.createElement('button');
  button.type = 'button';
  button.textContent = 'ここで遊ぶ  Play here';
  screen.append(said, button);
  document.body.appendChild(screen);
  function show(kind) {
    said.textContent = kind === 'waiting'
      ? 'ゲームは別のタブで開いています。\nThe game is open in another tab.'
      : 'ゲームは別のタブで開かれました。\nThe game was opened in another tab.';
    screen.dataset.kind = kind;
    button.disabled = false;
    screen.hidden = false;
    // A waiting tab loads nothing: the loading band under the screen would say it does.
    loading(false);
  }
  function loading(shown) {
    const band = document.getElementById('loading');
    if (band) band.classList.toggle('elsewhere', !shown);
  }
  button.addEventListener('click', () => {
    if (state === 'stopped') {
      remember(true);
      window.location.reload();
    } else if (state === 'waiting' || state === 'asking') {
      takeOver();
    }
  });

  // Notes (true) or reads and forgets (false) that this tab's "play here" was tapped when it had
  // stopped; a browser refusing sessionStorage just shows the waiting screen after the reload.
  function remember(note) {
    try {
      if (note) return sessionStorage.setItem(TAKE_BACK, '1');
      const noted = sessionStorage.getItem(TAKE_BACK) === '1';
      sessionStorage.removeItem(TAKE_BACK);
      return noted;
    } catch (e) {
      return false;
    }
  }

  function play() {
    clearTimeout(timer);
    queued = null;
    screen.hidden = true;
    loading(true);
    state = 'playing';
    granted();  // the first time, start.js starts the game
  }
  // In the lock's queue (or, with `steal`, at once); the lock is held until `release`.
  function ask(steal) {
    const controller = !steal && typeof AbortController === 'function' ? new AbortController() : null;
    queued = controller;
    const options = steal ? {steal: true} : controller ? {signal: controller.signal} : {};
    locks.request(NAME, options, () => {
      play();
      return new Promise((resolve) => { release = resolve; });
    }).catch((e) => {
      // Taken by a tab that stopped waiting for this one: it may have read the saves already.
      if (e.name === 'AbortError' && (state === 'playing' || state === 'handing-over')) stop(false);
    });
  }
  // "Play here" on the waiting screen: the playing tab is asked to hand over.
  function takeOver() {
    wanted = true;
    button.disabled = true;
    if (channel) channel.postMessage('hand-over');
    clearTimeout(timer);
    timer = setTimeout(noAnswer, ANSWER_MS);
  }
  function noAnswer() {
    if (state !== 'waiting' && state !== 'asking') return;
    console.log('one tab: the other tab did not hand over; the game is taken from it');
    if (!locks) return play();
    if (queued) queued.abort();
    ask(true);
  }
  // This tab stops playing: with `handOver`, its saves written out first.
  function stop(handOver) {
    if (state === 'stopped') return;
    state = handOver ? 'handing-over' : 'stopped';
    Module.chargeballStopped = true;
    const written = handOver && Module.chargeballSavesHandOver ? Module.chargeballSavesHandOver() : Promise.resolve();
    if (!handOver && Module.chargeballSavesStop) Module.chargeballSavesStop();
    written.catch(() => {}).then(() => {
      state = 'stopped';
      if (typeof Module.pauseMainLoop === 'function') Module.pauseMainLoop();
      const sound = Module.chargeballSoundContext && Module.chargeballSoundContext();
      if (sound && sound.state === 'running') sound.suspend().catch(() => {});
      if (Module.chargeballKeepAwake) Module.chargeballKeepAwake(false);
      show('stopped');
      console.log('one tab: the game was opened in another tab; this one has stopped');
      if (release) release();
      release = null;
      if (channel) channel.postMessage('released');
    });
  }

  if (channel) channel.onmessage = (e) => {
    if (state === 'playing' && e.data === 'hand-over') {
      channel.postMessage('handing-over');
      stop(true);
    } else if (state === 'playing' && e.data === 'who') {
      channel.postMessage('here');
    } else if (state === 'waiting' || state === 'asking') {
      if (e.data === 'handing-over' && wanted) {
        clearTimeout(timer);
        timer = setTimeout(noAnswer, HAND_OVER_MS);
      } else if (e.data === 'here' && !locks) {
        clearTimeout(timer);
        state = 'waiting';
        show('waiting');
      } else if ((e.data === 'released' || e.data === 'gone') && !locks) {
        play();
      }
    }
  };

  function start() {
    state = 'asking';
    const takeBack = remember(false);
    if (locks) ask(false);
    else channel.postMessage('who');
    timer = setTimeout(() => {
      if (state !== 'asking') return;
      if (!locks) return play();  // nobody answered: no other tab plays
      state = 'waiting';
      show('waiting');
    }, GRACE_MS);
    if (takeBack) takeOver();
  }
  start();

  // Into the back/forward cache: the lock goes (and a waiting tab's place in its queue), so
  // that another tab may play meanwhile; back from it, this one plays on only if it gets the
  // lock again, and then reads the saves again before it writes.
  window.addEventListener('pagehide', (e) => {
    if (!e.persisted) {
      if (channel && state === 'playing') channel.postMessage('gone');
      return;
    }
    if (state === 'playing') {
      state = 'away';
      if (release) release();
      release = null;
    } else if (state === 'waiting' || state === 'asking') {
      clearTimeout(timer);
      if (queued) queued.abort();
      state = 'away-waiting';
    }
  });
  window.addEventListener('pageshow', (e) => {
    if (!e.persisted) return;
    if (state === 'away-waiting') return start();
    if (state !== 'away') return;
    const back = () => {
      state = 'playing';
      if (Module.chargeballSavesBack) Module.chargeballSavesBack();
    };
    if (!locks) return back();
    locks.request(NAME, {ifAvailable: true}, (lock) => {
      if (!lock) return stop(false);
      back();
      return new Promise((resolve) => { release = resolve; });
    }).catch(() => {});
  });
})();
