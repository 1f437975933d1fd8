// Recordings in the page, held against the native build in headless Chromium: a game
// played in the page with typed keys, saved ("Save recording") and replayed by the
// native headless build with no other option, gives the page's own trace; a native
// --record opened in the page (the file picker, a #rec= link from "Copy link"'s
// encoding) gives the native trace; a broken one gets the message --input gives, and
// "Play again" plays.
//
// usage: node recordings_test.mjs NATIVE_BINARY WEB_BUILD SOURCE_DIR   (exit 77: skipped)
import { existsSync, mkdirSync, readdirSync, readFileSync, symlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { deflateRawSync, inflateRawSync } from 'node:zlib';
import { sleep, startHarness } from './site_harness.mjs';

const h = await startHarness('recordings_test.mjs');
symlinkSync(h.site, join(h.root, 'site'));
const { origin } = await h.serve();
const kTraceFlags = ['--trace-tones', '--trace-text'];

const phaseSeen = (page, name, ms = 30_000) =>
  page.waitForFunction((n) => window.vantu6.phases.includes(n), { timeout: ms, polling: 50 }, name);
const ended = async (page) => {
  await page.waitForFunction(() => window.vantu6.ended, { timeout: 90_000, polling: 200 });
  return page.evaluate(() => ({ status: window.vantu6.status, trace: window.vantu6.trace,
                                said: document.getElementById('status').textContent }));
};
function traceDifference(page, native) {
  if (page === native) return null;
  const a = page.split('\n'), b = native.split('\n');
  const n = a.findIndex((line, i) => line !== b[i]);
  return `the traces differ at line ${n + 1} of ${a.length}:\n    page:   ${a[n]}\n    native: ${b[n]}`;
}
const base64url = (bytes) => Buffer.from(bytes).toString('base64').replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');

await h.check('a game played in the page, saved, replays natively with the page\'s trace', async () => {
  const { page, seen } = await h.openPage(`${origin}/site/index.html?seed=7&skip-opening&trace`);
  const downloads = join(h.work, 'downloads');
  mkdirSync(downloads);
  const client = await page.createCDPSession();
  await client.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await sleep(800);
  await page.click('#screen');
  await phaseSeen(page, 'menu');
  for (const [key, after] of [['ArrowDown', 150], ['ArrowDown', 150], ['Enter', 1500], ['KeyX', 800], ['Escape', 0]]) {
    await page.keyboard.press(key);
    await sleep(after);
  }
  await phaseSeen(page, 'textmode', 60_000);
  await sleep(1500);
  await page.keyboard.press('Space');
  await page.keyboard.press('Enter');
  const run = await ended(page);
  const problems = [];
  if (run.status !== 0) problems.push(`exit status ${run.status}`);
  // The ended game's header, with its three more buttons, keeps each label on one line
  // at a desktop's 1024 x 768 and at a phone's width.
  for (const [width, height] of [[1024, 768], [390, 844]]) {
    await page.setViewport({ width, height });
    await sleep(200);
    const wrapped = await page.evaluate(() => [...document.querySelectorAll('header button')].flatMap((b) => {
      const c = getComputedStyle(b);
      const inner = b.getBoundingClientRect().height - parseFloat(c.paddingTop) - parseFloat(c.paddingBottom) -
                    parseFloat(c.borderTopWidth) - parseFloat(c.borderBottomWidth);
      const lines = Math.round(inner / parseFloat(c.lineHeight));
      return lines === 1 ? [] : [`"${b.textContent}" on ${lines} lines`];
    }));
    if (wrapped.length) problems.push(`at ${width} x ${height}: ${wrapped.join(', ')}`);
  }
  await page.setViewport({ width: 1024, height: 800 });
  await page.click('#save-recording');
  let saved = null;
  for (let i = 0; i < 50 && saved === null; ++i) {
    await sleep(100);
    const f = readdirSync(downloads).find((n) => n.endsWith('.keys'));
    if (f) saved = readFileSync(join(downloads, f), 'utf8');
  }
  if (saved === null) return [...problems, 'Save recording saved no .keys file'];
  if (!/^seed 7$/m.test(saved)) problems.push(`the recording names no seed 7:\n${saved}`);
  const native = h.nativeRun('page-recording', saved, kTraceFlags);
  if (native.status !== 0) problems.push(`the native replay ended with ${native.status}: ${native.stderr}`);
  else {
    const why = traceDifference(run.trace, readFileSync(join(native.dir, 'trace.jsonl'), 'utf8'));
    if (why) problems.push(why);
  }
  // Copy link: the same recording, compressed into the address.
  await page.click('#copy-link');
  await page.waitForFunction(() => window.vantu6.link, { timeout: 5000 }).catch(() => {});
  const link = await page.evaluate(() => window.vantu6.link ?? '');
  const packed = /#rec=([A-Za-z0-9_-]+)$/.exec(link);
  if (!packed) problems.push(`Copy link made "${link}"`);
  else if (inflateRawSync(Buffer.from(packed[1], 'base64url')).toString() !== saved) problems.push('the link does not carry the recording');
  if (seen.errors.length) problems.push(`console errors: ${seen.errors.join(' | ')}`);
  await page.close();
  return problems;
});

// A native recording of the menu, the about screen and the closing.
const recorded = h.nativeRun('record', 'wait Down Down Enter\nwait x\n+300 Esc\nwait Space Enter\n',
                             ['--seed', '3', '--skip-opening', '--record', 'game.keys', ...kTraceFlags]);
const nativeRecording = readFileSync(join(recorded.dir, 'game.keys'), 'utf8');
const nativeTrace = readFileSync(join(recorded.dir, 'trace.jsonl'), 'utf8');

await h.check('a native recording opened in the page plays with the native trace', async () => {
  const { page, seen } = await h.openPage(`${origin}/site/index.html?trace`);
  await sleep(800);
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open-recording')]);
  await chooser.accept([join(recorded.dir, 'game.keys')]);
  await page.waitForNavigation({ waitUntil: 'load' });
  const run = await ended(page);
  const problems = [];
  if (run.status !== 0) problems.push(`exit status ${run.status}: ${run.said}`);
  const why = traceDifference(run.trace, nativeTrace);
  if (why) problems.push(why);
  if (seen.errors.length) problems.push(`console errors: ${seen.errors.join(' | ')}`);
  await page.close();
  return problems;
});

await h.check('a #rec= link plays the recording it carries', async () => {
  const packed = base64url(deflateRawSync(Buffer.from(nativeRecording)));
  const { page, seen } = await h.openPage(`${origin}/site/index.html?trace#rec=${packed}`);
  await sleep(800);
  await page.click('#screen');
  const run = await ended(page);
  const problems = [];
  if (run.status !== 0) problems.push(`exit status ${run.status}: ${run.said}`);
  const why = traceDifference(run.trace, nativeTrace);
  if (why) problems.push(why);
  if (packed.length > 600) problems.push(`the link's recording is ${packed.length} characters for a short game`);
  // Play again is a game of the player's own, not the link's recording once more.
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#play-again')]);
  await page.waitForFunction(() => window.vantu6.started, { timeout: 20_000 }).catch(() => {});
  const again = await page.evaluate(() => ({ hash: location.hash, watching: Boolean(window.vantu6.watching),
                                             started: window.vantu6.started }));
  if (again.hash || again.watching || !again.started) problems.push(`Play again after a link: ${JSON.stringify(again)}`);
  if (seen.errors.length) problems.push(`console errors: ${seen.errors.join(' | ')}`);
  await page.close();
  return problems;
});

await h.check('a broken recording gets the message --input gives, and the page still plays', async () => {
  const bad = join(h.work, 'broken.keys');
  writeFileSync(bad, 'seed 3\nwait Enter\n+abc F\n');
  const native = h.nativeRun('broken', readFileSync(bad, 'utf8'), []);
  // The native run read it as keys.txt: the message names the file the player opened.
  const message = native.stderr.trim().replace('keys.txt', 'broken.keys').replace(/^vantu6: /, '');
  const { page } = await h.openPage(`${origin}/site/index.html`);
  await sleep(800);
  const problems = [];
  if (native.status !== 2 || !message) problems.push(`the native build ended with ${native.status}: ${native.stderr}`);
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open-recording')]);
  await chooser.accept([bad]);
  await page.waitForNavigation({ waitUntil: 'load' });
  const run = await ended(page);
  if (run.status !== 2) problems.push(`exit status ${run.status}`);
  if (!run.said.includes(message)) problems.push(`the page says "${run.said}", not "${message}"`);
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#play-again')]);
  await page.waitForFunction(() => window.vantu6.phases.length > 0, { timeout: 20_000 })
    .catch(() => problems.push('Play again did not start a game'));
  await page.close();
  return problems;
});

await h.finish();
