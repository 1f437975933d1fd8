// The page in a real headless Chromium, driven by puppeteer-core, served by python's
// http.server on 127.0.0.1: it loads with no console error and asks nothing of another
// host; a demo replays to its end with the native run's trace; the waiting menu, the
// about screen reached by typed keys, and the text-mode ending show on the canvas as
// the native headless snapshots show them.
//
// usage: node browser_test.mjs NATIVE_BINARY WEB_BUILD SOURCE_DIR   (exit 77: skipped)
import { spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { launchChromium, missingTool, serveFolder } from './chromium.mjs';
import { readPng, firstDifference } from './png.mjs';

if (process.argv.length !== 5) {
  console.error('usage: node browser_test.mjs NATIVE_BINARY WEB_BUILD SOURCE_DIR');
  process.exit(2);
}
const [nativeBinary, webBuild, sourceDir] = process.argv.slice(2).map((p) => resolve(p));
const skip = (why) => {
  console.log(`skipped: ${why}`);
  process.exit(77);
};
const site = join(webBuild, 'site');
if (!existsSync(join(site, 'index.html'))) skip(`${site}/index.html is missing (make web builds it)`);
const why = await missingTool();
if (why) skip(why);

const work = mkdtempSync(join(tmpdir(), 'vantu6-browser-'));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---- the native headless runs the page is held against ----
function nativeRun(name, keys, args) {
  const dir = join(work, `native-${name}`);
  mkdirSync(dir);
  copyFileSync(join(sourceDir, 'aboutond.txt'), join(dir, 'aboutond.txt'));
  writeFileSync(join(dir, 'keys.txt'), keys);
  const r = spawnSync(nativeBinary, ['--headless', '--input', 'keys.txt', '--trace', 'trace.jsonl', ...args],
                      { cwd: dir, input: '', timeout: 120_000 });
  if (r.status !== 0) throw new Error(`the native run ${name} ended with ${r.status}: ${r.stderr}`);
  return dir;
}

// ---- the server and the browser ----
const root = join(work, 'root');
mkdirSync(join(root, 'keys'), { recursive: true });
symlinkSync(site, join(root, 'site'));
const server = await serveFolder(root);
const { origin, port } = server;
const browser = await launchChromium(join(work, 'profile'));

// A page of the site, with what it says on its console and every request it makes.
async function openPage(query) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 800 });
  const seen = { errors: [], foreign: [] };
  page.on('console', (m) => {
    if (m.type() === 'error') seen.errors.push(m.text());
  });
  page.on('pageerror', (e) => seen.errors.push(e.message));
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    const url = new URL(request.url());
    if (url.protocol === 'data:' || url.protocol === 'blob:' || url.host === `127.0.0.1:${port}`) {
      request.continue();
    } else {
      seen.foreign.push(request.url());
      request.abort();
    }
  });
  await page.goto(`${origin}/site/index.html${query}`, { waitUntil: 'load' });
  return { page, seen };
}

// The machine's picture as the page holds it (before any scaling), as RGB.
async function pictureOf(page) {
  const p = await page.evaluate(() => {
    const c = window.vantu6.pictureCanvas();
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < data.length; i += 4) s += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
    return { width: c.width, height: c.height, rgb: btoa(s) };
  });
  return { width: p.width, height: p.height, rgb: new Uint8Array(Buffer.from(p.rgb, 'base64')) };
}

// Waits until the page's picture is the expected one (accept(difference) says whether
// what still differs is allowed); the last difference when it never is.
async function waitForPicture(page, expected, ms, accept = (d) => d === null) {
  const until = Date.now() + ms;
  let why = 'never looked';
  while (Date.now() < until) {
    const shown = await pictureOf(page);
    why = firstDifference(shown, expected);
    if (accept(why, shown)) return null;
    await sleep(200);
  }
  return why;
}

let passed = 0, failed = 0;
async function check(name, body) {
  try {
    const problems = await body();
    if (problems.length) throw new Error(problems.join('\n  '));
    ++passed;
    console.log(`ok   ${name}`);
  } catch (e) {
    ++failed;
    console.log(`FAIL ${name}:\n  ${e.stack || e}`);
  }
}

await check('the page loads with no console error and asks no other host', async () => {
  const { page, seen } = await openPage('');
  await page.waitForFunction(() => document.title.length > 0 && window.Module && window.Module.calledRun !== undefined,
                             { timeout: 20_000 }).catch(() => {});
  await sleep(1500);
  const problems = [];
  const title = await page.title();
  if (!/Vantu VI/.test(title)) problems.push(`title "${title}"`);
  const icon = await page.evaluate(() => document.querySelector('link[rel=icon]')?.href ?? '');
  if (!icon) problems.push('no icon');
  const keysListed = await page.evaluate(() => document.querySelectorAll('#keys tr').length);
  if (keysListed < 4) problems.push(`${keysListed} rows of keys listed`);
  if (await page.evaluate(() => window.vantu6.started)) problems.push('the game started before a key or click');
  if (seen.errors.length) problems.push(`console errors: ${seen.errors.join(' | ')}`);
  if (seen.foreign.length) problems.push(`requests beyond 127.0.0.1: ${seen.foreign.join(' ')}`);
  await page.close();
  return problems;
});

await check('a demo replays to its end with the native run\'s trace', async () => {
  const demo = readFileSync(join(sourceDir, 'tests/demos/opening_menu_about.keys'), 'utf8');
  const native = nativeRun('demo', demo, ['--trace-tones', '--trace-text']);
  writeFileSync(join(root, 'keys/demo.keys'), demo);
  const { page, seen } = await openPage('?input=/keys/demo.keys&trace&autostart');
  await page.waitForFunction(() => window.vantu6.ended, { timeout: 120_000, polling: 500 });
  const run = await page.evaluate(() => ({ status: window.vantu6.status, trace: window.vantu6.trace }));
  const expected = readFileSync(join(native, 'trace.jsonl'), 'utf8');
  const problems = [];
  if (run.status !== 0) problems.push(`exit status ${run.status}`);
  if (run.trace !== expected) {
    const a = run.trace.split('\n'), b = expected.split('\n');
    const n = a.findIndex((line, i) => line !== b[i]);
    problems.push(`the trace differs at line ${n + 1}:\n    page:   ${a[n]}\n    native: ${b[n]}`);
  }
  if (seen.errors.length) problems.push(`console errors: ${seen.errors.join(' | ')}`);
  await page.close();
  return problems;
});

// One page for the menu, the about screen and the text-mode ending, as a player goes.
const menuRun = nativeRun('menu', 'wait snap:menu.png Down Down Enter\nwait snap:about.png x\nwait snap:menu2.png Esc\nwait snap:text.png Space Enter\n',
                          ['--skip-opening', '--seed', '1']);
const { page: player, seen: playerSeen } = await openPage('?skip-opening&seed=1');

await check('the waiting menu on the canvas is the native snapshot, pixel for pixel', async () => {
  await player.click('#screen');  // the gesture that starts the game and its sound
  const why = await waitForPicture(player, readPng(join(menuRun, 'menu.png')), 20_000);
  return why ? [`the menu never showed as natively: ${why}`] : [];
});

await check('typed keys (Down Down Enter) reach the about screen', async () => {
  for (const key of ['ArrowDown', 'ArrowDown', 'Enter']) {
    await player.keyboard.press(key);
    await sleep(100);
  }
  const why = await waitForPicture(player, readPng(join(menuRun, 'about.png')), 20_000);
  return why ? [`the about screen never showed as natively: ${why}`] : [];
});

await check('the text-mode ending appears on the canvas', async () => {
  await player.keyboard.press('x');
  const back = await waitForPicture(player, readPng(join(menuRun, 'menu2.png')), 20_000);
  if (back) return [`x did not bring the menu back: ${back}`];
  await player.keyboard.press('Escape');
  // The cursor blinks with virtual time: only its own cell may differ from the snapshot.
  const expected = readPng(join(menuRun, 'text.png'));
  const cursorOnly = (why, shown) => why === null || (shown.width === 720 && onlyCursorDiffers(shown, expected));
  const why = await waitForPicture(player, expected, 30_000, cursorOnly);
  const problems = why ? [`the text screen never showed as natively: ${why}`] : [];
  // The closing's credits sound on the way: the synthesiser's samples reached the AudioWorklet.
  const sound = await player.evaluate(() => ({ rate: window.Module.page.audioRate(), queued: window.vantu6.samplesQueued,
                                               loudest: window.vantu6.loudest }));
  if (sound.rate === 0) problems.push('no AudioWorklet ran after the click');
  else if (sound.queued < sound.rate || sound.loudest < 0.01)
    problems.push(`the speaker was not heard: ${sound.queued} samples queued, the loudest ${sound.loudest}`);
  if (playerSeen.errors.length) problems.push(`console errors: ${playerSeen.errors.join(' | ')}`);
  if (playerSeen.foreign.length) problems.push(`requests beyond 127.0.0.1: ${playerSeen.foreign.join(' ')}`);
  return problems;
});

// True when every differing pixel lies in one 9 x 16 cell (the cursor's).
function onlyCursorDiffers(a, b) {
  let cell = null;
  for (let i = 0; i < a.rgb.length; i += 3) {
    if (a.rgb[i] === b.rgb[i] && a.rgb[i + 1] === b.rgb[i + 1] && a.rgb[i + 2] === b.rgb[i + 2]) continue;
    const p = i / 3, x = p % a.width, y = Math.floor(p / a.width);
    const here = `${Math.floor(x / 9)},${Math.floor(y / 16)}`;
    if (cell === null) cell = here;
    else if (cell !== here) return false;
  }
  return true;
}

await browser.close();
server.stop();
console.log(`${passed} passed, ${failed} failed`);
if (failed === 0) rmSync(work, { recursive: true, force: true });
else console.log(`(kept: ${work})`);
process.exit(failed ? 1 : 0);
