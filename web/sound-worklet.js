// The game's sound on the browser's audio thread. The game mixes on the page's main thread, in
// its frames, a little ahead of what is heard (src/engine/audio/mixer_device_web.cpp,
// web/pre-sound.js); this only copies those blocks out, 128 frames a call, and counts the
// blocks it played whole and the ones it had too little for (underruns: heard as a gap).
// The blocks arrive through a ring in shared memory when the page is cross-origin isolated,
// else as messages. The counts are read back from the ring, or sent back as messages. When
// what is left runs low (the browser's frames come late: a busy phone draws fewer of them),
// it asks the main thread for more, which mixes it between frames.
'use strict';

// The ring's layout, shared with pre-sound.js: a header of 32-bit counters, then the samples,
// stereo interleaved. The frame counters only grow (wrapping at 2^32); the ring's size is a
// power of two, so a counter's low bits are its place in the ring across a wrap too.
const WRITTEN = 0, READ = 1, PLAYED = 2, UNDERRUNS = 3;
const HEADER_BYTES = 64;
const REPORT_EVERY = 16;  // blocks between two reports by message (about 43 ms)
const ASK_EVERY = 4;      // blocks between two asks for more (about 11 ms)

class ChargeballOutput extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const o = options.processorOptions;
    this.played = 0;
    this.underruns = 0;
    this.started = false;  // nothing counts as missing before the first block arrived
    this.low = o.low;      // frames left under which it asks for more
    this.sinceAsk = ASK_EVERY;
    if (o.ring) {
      this.header = new Int32Array(o.ring, 0, HEADER_BYTES / 4);
      this.mask = o.capacity - 1;
      this.samples = new Float32Array(o.ring, HEADER_BYTES, 2 * o.capacity);
    } else {
      this.queue = [];  // Float32Arrays of interleaved frames, the first read from `offset`
      this.offset = 0;
      this.queued = 0;    // frames in the queue
      this.consumed = 0;  // frames taken out, for the main thread's estimate of what is left
      this.sinceReport = 0;
      this.port.onmessage = (e) => {
        this.queue.push(e.data);
        this.queued += e.data.length / 2;
      };
    }
  }

  // Copies up to `n` frames into left and right; returns how many there were.
  fromRing(left, right, n) {
    const h = this.header;
    const read = Atomics.load(h, READ);
    const count = Math.min(n, (Atomics.load(h, WRITTEN) - read) | 0);
    for (let i = 0; i < count; i++) {
      const at = 2 * ((read + i) & this.mask);
      left[i] = this.samples[at];
      right[i] = this.samples[at + 1];
    }
    Atomics.store(h, READ, (read + count) | 0);
    return count;
  }

  fromQueue(left, right, n) {
    let count = 0;
    while (count < n && this.queue.length) {
      const block = this.queue[0];
      const take = Math.min(n - count, (block.length - this.offset) / 2);
      for (let i = 0; i < take; i++, this.offset += 2) {
        left[count + i] = block[this.offset];
        right[count + i] = block[this.offset + 1];
      }
      count += take;
      if (this.offset >= block.length) {
        this.queue.shift();
        this.offset = 0;
      }
    }
    this.consumed += count;
    this.queued -= count;
    return count;
  }

  process(inputs, outputs) {
    const channels = outputs[0];
    const left = channels[0], right = channels[1] || new Float32Array(left.length);
    const n = left.length;
    const got = this.header ? this.fromRing(left, right, n) : this.fromQueue(left, right, n);
    left.fill(0, got);
    right.fill(0, got);
    if (got > 0) this.started = true;
    if (got === n) this.played++;
    else if (this.started) this.underruns++;
    const remaining = this.header ? (Atomics.load(this.header, WRITTEN) - Atomics.load(this.header, READ)) | 0
                                  : this.queued;
    const ask = this.started && remaining < this.low && ++this.sinceAsk >= ASK_EVERY;
    if (ask) this.sinceAsk = 0;
    if (this.header) {
      Atomics.store(this.header, PLAYED, this.played);
      Atomics.store(this.header, UNDERRUNS, this.underruns);
    }
    if (ask || (!this.header && (++this.sinceReport >= REPORT_EVERY || got < n))) {
      this.sinceReport = 0;
      this.port.postMessage({played: this.played, underruns: this.underruns, consumed: this.consumed,
                             time: currentTime + n / sampleRate, more: ask});
    }
    return true;
  }
}

registerProcessor('chargeball-output', ChargeballOutput);
