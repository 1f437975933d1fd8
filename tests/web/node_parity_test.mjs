// The node build against the native headless run: every regression demo, and a few
// runs that end otherwise (a time limit, a usage error, no key script), must give the
// same exit status, standard output and error, trace, WAV file and snapshots.
//
// usage: node node_parity_test.mjs NATIVE_BINARY WEB_BUILD SOURCE_DIR
import { spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { readPng, firstDifference } from './png.mjs';

if (process.argv.length !== 5) {
  console.error('usage: node node_parity_test.mjs NATIVE_BINARY WEB_BUILD SOURCE_DIR');
  process.exit(2);
}
const [nativeBinary, webBuild, sourceDir] = process.argv.slice(2).map((p) => resolve(p));
const nodeJs = join(webBuild, 'node/vantu6.js');
if (!existsSync(nodeJs)) {
  console.log(`skipped: ${nodeJs} is missing (make web builds it)`);
  process.exit(77);
}
const demosDir = join(sourceDir, 'tests/demos');

// demos.txt: a demo a line, its name then the options of its run.
function demos() {
  return readFileSync(join(demosDir, 'demos.txt'), 'utf8')
    .split('\n')
    .map((line) => line.replace(/#.*/, '').trim().split(/\s+/).filter(Boolean))
    .filter((words) => words.length > 0)
    .map(([name, ...args]) => ({ name, keys: readFileSync(join(demosDir, `${name}.keys`), 'utf8'), args }));
}

const cases = [
  ...demos().map((d) => ({
    name: d.name,
    keys: d.keys,
    args: [...d.args, '--trace', 'trace.jsonl', '--trace-tones', '--trace-text', '--wav', 'sound.wav'],
  })),
  // Stopped by the limit in the middle of the lock-on game: status 3 and its message.
  { name: 'max-ms', keys: demos()[0].keys, args: ['--max-ms', '4000', '--trace', 'trace.jsonl', '--wav', 'sound.wav'] },
  // No key script: the opening plays to the menu and the run ends waiting there.
  { name: 'no-input', keys: null, args: ['--seed', '3', '--trace', 'trace.jsonl', '--trace-tones'] },
  // A bad line in the key script: a usage error naming the file, the line and the token.
  { name: 'bad-script', keys: '0 x\n+10 NoSuchKey\n', args: ['--trace', 'trace.jsonl'] },
  // A bad option value.
  { name: 'bad-option', keys: null, args: ['--max-ms', 'soon'] },
];

function run(command, prefix, c) {
  const dir = mkdtempSync(join(tmpdir(), `vantu6-parity-${c.name}-`));
  copyFileSync(join(sourceDir, 'aboutond.txt'), join(dir, 'aboutond.txt'));
  const args = ['--headless', ...c.args];
  if (c.keys !== null) {
    writeFileSync(join(dir, 'keys.txt'), c.keys);
    args.push('--input', 'keys.txt');
  }
  writeFileSync(join(dir, 'stdin.txt'), '');
  const stdin = readFileSync(join(dir, 'stdin.txt'));
  const r = spawnSync(command, [...prefix, ...args], { cwd: dir, input: stdin, timeout: 300_000, maxBuffer: 64 << 20 });
  if (r.error) throw new Error(`${c.name}: ${command}: ${r.error.message}`);
  return { dir, status: r.status, signal: r.signal, stdout: r.stdout, stderr: r.stderr };
}

let failed = 0, passed = 0;
for (const c of cases) {
  const native = run(nativeBinary, [], c);
  const web = run('node', ['--no-experimental-fetch', nodeJs], c);
  const problems = [];
  if (native.status !== web.status || native.signal !== web.signal)
    problems.push(`exit status ${web.status} (${web.signal}), natively ${native.status} (${native.signal})`);
  for (const stream of ['stdout', 'stderr']) {
    if (!native[stream].equals(web[stream]))
      problems.push(`${stream} differs:\n--- native\n${native[stream]}\n--- node\n${web[stream]}`);
  }
  const files = (dir) => readdirSync(dir).filter((f) => !['keys.txt', 'aboutond.txt', 'stdin.txt'].includes(f)).sort();
  const nativeFiles = files(native.dir), webFiles = files(web.dir);
  if (nativeFiles.join() !== webFiles.join()) problems.push(`files written: ${webFiles}, natively ${nativeFiles}`);
  for (const f of nativeFiles.filter((f) => webFiles.includes(f))) {
    if (f.endsWith('.png')) {
      const why = firstDifference(readPng(join(web.dir, f)), readPng(join(native.dir, f)));
      if (why) problems.push(`${f}: ${why}`);
    } else if (!readFileSync(join(native.dir, f)).equals(readFileSync(join(web.dir, f)))) {
      problems.push(`${f} differs from the native run's`);
    }
  }
  if (c.keys !== null && !c.name.startsWith('bad') && nativeFiles.length === 0) problems.push('the run wrote nothing');
  if (problems.length) {
    ++failed;
    console.log(`FAIL ${c.name}: ${problems.join('\n  ')}\n  (kept: ${native.dir} ${web.dir})`);
  } else {
    ++passed;
    console.log(`ok   ${c.name}: status ${web.status}, ${webFiles.length} files the same`);
    rmSync(native.dir, { recursive: true, force: true });
    rmSync(web.dir, { recursive: true, force: true });
  }
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
