// The page's AudioWorklet (platform/web/site/speaker-worklet.js) run in node with the
// few globals an AudioWorkletGlobalScope gives it: it gathers a short store before it
// plays, plays every sample once and in order, plays out a short sound when told that
// the sound stops there, and lets the oldest go when far too much is held.
//
// usage: node worklet_test.mjs NATIVE_BINARY WEB_BUILD SOURCE_DIR (only the source is used)
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import vm from 'node:vm';

const sourceDir = resolve(process.argv[4] ?? '.');
const source = readFileSync(join(sourceDir, 'platform/web/site/speaker-worklet.js'), 'utf8');
const kRate = 48000, kQuantum = 128;

// A fresh processor in a scope of its own; send(samples) posts to it, play(n) runs n
// render quanta and gives what it output.
function speaker() {
  let made = null;
  const scope = {
    sampleRate: kRate,
    AudioWorkletProcessor: class {
      constructor() {
        this.port = { onmessage: null };
      }
    },
    registerProcessor: (name, cls) => {
      made = { name, cls };
    },
  };
  vm.runInNewContext(source, scope);
  if (!made) throw new Error('no processor registered');
  const node = new made.cls();
  return {
    name: made.name,
    send: (samples) => node.port.onmessage({ data: samples }),
    play(quanta) {
      const out = new Float32Array(quanta * kQuantum);
      for (let q = 0; q < quanta; ++q) {
        const buffer = new Float32Array(kQuantum).fill(NaN);
        if (node.process([], [[buffer]]) !== true) throw new Error('process() asked to stop');
        out.set(buffer, q * kQuantum);
      }
      return out;
    },
  };
}

// Samples numbered from `from` (1-based, so none is silence).
const ramp = (from, n) => Float32Array.from({ length: n }, (_, i) => (from + i) / 1e6);
const ms = (m) => Math.round((m * kRate) / 1000);
const nonZero = (a) => a.filter((v) => v !== 0);

const cases = [
  {
    name: 'nothing is played until 40 ms are held, then all of it in order',
    run(s) {
      s.send(ramp(1, ms(20)));
      const early = s.play(20);
      s.send(ramp(1 + ms(20), ms(30)));
      const later = s.play(Math.ceil(ms(60) / kQuantum));
      const problems = [];
      if (nonZero(early).length) problems.push(`${nonZero(early).length} samples played with 20 ms held`);
      const heard = nonZero(later);
      if (heard.length !== ms(50)) problems.push(`${heard.length} samples played of ${ms(50)}`);
      else if (heard.some((v, i) => v !== Math.fround((1 + i) / 1e6))) problems.push('the samples came out of order');
      return problems;
    },
  },
  {
    name: 'a short sound is played out when the sound stops there',
    run(s) {
      s.send(ramp(1, ms(10)));
      s.send(new Float32Array(0));
      const heard = nonZero(s.play(Math.ceil(ms(20) / kQuantum)));
      const problems = heard.length === ms(10) ? [] : [`${heard.length} of ${ms(10)} samples played`];
      // After it, a new sound again waits for its store.
      s.send(ramp(1, ms(20)));
      const next = nonZero(s.play(20));
      if (next.length) problems.push(`the next sound started with only 20 ms held (${next.length} samples)`);
      return problems;
    },
  },
  {
    name: 'running dry, the output is silence and the store is gathered again',
    run(s) {
      s.send(ramp(1, ms(45)));
      const first = s.play(Math.ceil(ms(60) / kQuantum));
      s.send(ramp(1, ms(10)));
      const gap = s.play(10);
      const problems = [];
      if (first.some((v) => Number.isNaN(v))) problems.push('a sample was left unwritten');
      if (nonZero(first).length !== ms(45)) problems.push(`${nonZero(first).length} of ${ms(45)} played`);
      if (nonZero(gap).length) problems.push('10 ms after running dry were played without a store');
      return problems;
    },
  },
  {
    name: 'past 0.3 s held, the oldest samples are let go',
    run(s) {
      for (let i = 0; i < 10; ++i) s.send(ramp(1 + i * ms(100), ms(100)));
      const heard = nonZero(s.play(Math.ceil(ms(1200) / kQuantum)));
      const problems = [];
      if (heard.length > ms(400) || heard.length < ms(300)) problems.push(`${heard.length} samples played of 1 s sent`);
      if (heard.length && heard[heard.length - 1] !== Math.fround(ms(1000) / 1e6)) problems.push('the newest samples were not the ones kept');
      return problems;
    },
  },
];

let failed = 0;
for (const c of cases) {
  const s = speaker();
  const problems = s.name === 'vantu6-speaker' ? c.run(s) : [`registered as ${s.name}`];
  if (problems.length) {
    ++failed;
    console.log(`FAIL ${c.name}:\n  ${problems.join('\n  ')}`);
  } else {
    console.log(`ok   ${c.name}`);
  }
}
process.exit(failed ? 1 : 0);
