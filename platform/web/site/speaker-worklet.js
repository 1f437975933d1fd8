// The speaker's samples, rendered by the game's synthesiser as virtual time passes,
// played in the order they came. A short store is gathered before playing starts
// (and again after running dry), so the game's pace jitter is not heard as gaps.
// Silence is not sent: an empty message says the sound stops there, and what is held
// is played out at once.
'use strict';

const kStartSamples = 0.04;   // seconds gathered before playing
const kMostSamples = 0.3;     // seconds held at most; older ones are let go

class Speaker extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = [];
    this.offset = 0;   // samples of chunks[0] already played
    this.held = 0;     // samples held, not yet played
    this.playing = false;
    this.ending = false;   // the sound stopped: play out what is held
    this.port.onmessage = (e) => {
      if (e.data.length === 0) {
        this.ending = true;
        return;
      }
      this.chunks.push(e.data);
      this.held += e.data.length;
      while (this.held > kMostSamples * sampleRate && this.chunks.length > 1) {
        this.held -= this.chunks.shift().length - this.offset;
        this.offset = 0;
      }
    };
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    if (!this.playing && !this.ending && this.held < kStartSamples * sampleRate) {
      out.fill(0);
      return true;
    }
    this.playing = true;
    let i = 0;
    while (i < out.length && this.chunks.length > 0) {
      const head = this.chunks[0];
      const n = Math.min(out.length - i, head.length - this.offset);
      out.set(head.subarray(this.offset, this.offset + n), i);
      i += n;
      this.offset += n;
      this.held -= n;
      if (this.offset === head.length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
    if (i < out.length) {
      out.fill(0, i);
      this.playing = false;
      this.ending = false;
    }
    return true;
  }
}

registerProcessor('vantu6-speaker', Speaker);
