// The game's sound output in a browser, linked into the game's script (emcc --pre-js): an
// AudioContext at the mixer's rate playing an AudioWorklet (web/sound-worklet.js), which the
// game's mixer feeds from its frames on the main thread (src/engine/audio/mixer_device_web.cpp):
// each frame the game mixes what is needed to keep a set time of sound ahead of what is heard,
// and when the worklet runs low between frames (a busy browser's frames come late) it asks,
// and the game mixes more at once.
// A cross-origin isolated page (the server sends COOP and COEP, see README.md) hands the
// blocks over through a ring in a SharedArrayBuffer, which both threads read at any moment;
// any other page posts each block to the worklet as a message, and the worklet reports how
// much it has played, from which this side works out what is still ahead.
//
// The context starts suspended, as browsers keep sound off until the player touches the page:
// web/touch.js resumes it from inside a touch or click, as before. A hidden page has no frames
// to mix in, so its sound is suspended too and resumed when the page is shown (visibility.js).
//
// Closure Compiler renames every dotted name in this script: the names the game, the page and
// the worklet share are quoted, and so are the browser's own where its externs may lack them.
(function () {
  'use strict';
  const WRITTEN = 0, READ = 1, PLAYED = 2, UNDERRUNS = 3;  // the ring's header, as the worklet's
  const HEADER_BYTES = 64;
  const WORKLET = 'sound-worklet.js';

  let output = null;

  function warn(text) {
    (Module['printErr'] || console.warn)('[warning] sound: ' + text + '; the game runs silent');
  }

  // Opens the output at `rate` frames a second, to be kept from `least` up to `most` frames
  // ahead. 0 when it is on its way (the worklet loads by itself; the sound starts once it has),
  // else why not: 1 no AudioWorklet in this browser (or no browser: node), 2 the rate refused.
  Module['chargeballSoundOpen'] = function (rate, least, most) {
    const w = typeof window === 'object' ? window : null;
    const Context = w && (w['AudioContext'] || w['webkitAudioContext']);
    if (!Context || !w['AudioWorkletNode']) return 1;
    let context;
    try {
      context = new Context({'sampleRate': rate, 'latencyHint': 'interactive'});
    } catch (e) {
      return 2;
    }
    if (context['sampleRate'] !== rate || !context['audioWorklet']) {
      context['close']();
      return context['audioWorklet'] ? 2 : 1;
    }
    // Room for the most kept ahead twice over, as a power of two (the worklet's ring arithmetic).
    let capacity = 1024;
    while (capacity < 2 * most) capacity *= 2;
    const shared = !!w['crossOriginIsolated'] && typeof SharedArrayBuffer === 'function';
    const o = output = {context, node: null, shared, capacity, ahead: least, highest: least, written: 0};
    if (shared) {
      o.ring = new SharedArrayBuffer(HEADER_BYTES + 2 * capacity * 4);
      o.header = new Int32Array(o.ring, 0, HEADER_BYTES / 4);
      o.samples = new Float32Array(o.ring, HEADER_BYTES, 2 * capacity);
    }
    context['audioWorklet']['addModule'](WORKLET).then(() => {
      if (output !== o) return;  // closed meanwhile
      o.node = new w['AudioWorkletNode'](context, 'chargeball-output', {
        'numberOfInputs': 0, 'numberOfOutputs': 1, 'outputChannelCount': [2],
        'processorOptions': {'ring': o.ring || null, 'capacity': capacity, 'low': Math.floor(least * 2 / 3)}});
      o.report = {'played': 0, 'underruns': 0, 'consumed': 0, 'time': context['currentTime']};
      o.node['port']['onmessage'] = (e) => {
        o.report = e.data;
        if (e.data['more'] && output === o && Module['_chargeball_sound_fill']) Module['_chargeball_sound_fill']();
      };
      o.node['connect'](context['destination']);
    }).catch((e) => {
      if (output === o) warn('the sound worklet could not be loaded (' + e + ')');
    });
    return 0;
  };

  // Frames handed over and not played yet; -1 while the output is not ready (nothing to mix).
  // `target`: the frames the game keeps ahead now.
  Module['chargeballSoundAhead'] = function (target) {
    const o = output;
    if (!o || !o.node) return -1;
    o.ahead = target;
    o.highest = Math.max(o.highest, target);
    let ahead;
    if (o.shared) {
      ahead = (Atomics.load(o.header, WRITTEN) - Atomics.load(o.header, READ)) | 0;
    } else {
      // The worklet's last report, moved on by the time since: exact while nothing ran short
      // (a block it found nothing for makes this too low for a moment: a little more is mixed).
      const r = o.report;
      const since = Math.max(0, o.context['currentTime'] - r['time']);
      ahead = Math.max(0, o.written - Math.min(o.written, r['consumed'] + Math.floor(since * o.context['sampleRate'])));
    }
    return ahead;
  };

  // Hands over `frames` stereo frames, interleaved, from `heap` (the wasm's float view) at `at`.
  Module['chargeballSoundWrite'] = function (heap, at, frames) {
    const o = output;
    if (!o || !o.node || frames <= 0) return;
    if (o.shared) {
      const written = Atomics.load(o.header, WRITTEN);
      const mask = o.capacity - 1;
      const start = written & mask, first = Math.min(frames, o.capacity - start);
      o.samples.set(heap.subarray(at, at + 2 * first), 2 * start);
      if (first < frames) o.samples.set(heap.subarray(at + 2 * first, at + 2 * frames), 0);
      Atomics.store(o.header, WRITTEN, (written + frames) | 0);
    } else {
      const block = heap.slice(at, at + 2 * frames);
      o.node['port']['postMessage'](block, [block.buffer]);
    }
    o.written += frames;
  };

  // Holds the sound still (true) or lets it go on.
  Module['chargeballSoundPause'] = function (paused) {
    const c = output && output.context;
    if (!c || c['state'] === 'closed') return;
    (paused ? c['suspend']() : c['resume']())['catch'](() => {});
  };

  Module['chargeballSoundClose'] = function () {
    if (!output) return;
    const o = output;
    output = null;
    if (o.node) o.node['disconnect']();
    o.context['close']()['catch'](() => {});
  };

  // The output's context, for the page to resume inside a touch (web/touch.js); null without.
  Module['chargeballSoundContext'] = function () {
    return output ? output.context : null;
  };

  // What the output has done, for the page's tests and a look from the console: the blocks the
  // worklet played whole and those it found too little for, the way the blocks go, the time
  // kept ahead now and the most it was (ms).
  Module['chargeballSoundStats'] = function () {
    const o = output;
    if (!o) return null;
    const rate = o.context['sampleRate'];
    const counts = !o.node ? {'played': 0, 'underruns': 0}
                 : o.shared ? {'played': Atomics.load(o.header, PLAYED), 'underruns': Atomics.load(o.header, UNDERRUNS)}
                 : o.report;
    return {'ready': !!o.node, 'state': o.context['state'], 'path': o.shared ? 'shared' : 'messages',
            'played': counts['played'], 'underruns': counts['underruns'],
            'aheadMs': 1000 * o.ahead / rate, 'highestMs': 1000 * o.highest / rate};
  };

  if (typeof document === 'object') {
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'hidden') Module['chargeballSoundPause'](true);
    });
  }
})();
