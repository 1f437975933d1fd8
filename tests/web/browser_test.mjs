// The page in a real headless Chromium, driven by puppeteer-core, served by python's
// http.server on 127.0.0.1: it loads with no console error and asks nothing of another
// host; a demo replays to its end with the native run's trace; the waiting menu, the
// about screen reached by typed keys, and the text-mode ending show on the canvas as
// the native headless snapshots show them, scaled into the canvas's device pixels as the
// window scales them (tests/harness/scale_png, which the window's test holds its
// screenshots against too).
//
// usage: node browser_test.mjs NATIVE_BINARY WEB_BUILD SOURCE_DIR   (exit 77: skipped)
import { spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join, resolve } from 'node:path';
import { launchChromium, missingTool, serveFolder } from './chromium.mjs';
import { decodePng, readPng, firstDifference } from './png.mjs';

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

// A snapshot scaled as the window shows it in a w x h area, by the native build's tool.
const scalePng = join(dirname(nativeBinary), '../../tests/scale_png');
if (!existsSync(scalePng)) skip(`${scalePng} is missing (the native tests' build makes it)`);
function scaled(png, mode, w, h) {
  const out = join(work, `${basename(png, '.png')}-${mode}-${w}x${h}.png`);
  if (!existsSync(out)) {
    const r = spawnSync(scalePng, [mode, `${w}x${h}`, png, out], { timeout: 60_000 });
    if (r.status !== 0) throw new Error(`scale_png ${mode} ${w}x${h} ${png}: ${r.stderr}`);
  }
  return readPng(out);
}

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

// The canvas as the browser shows it (a screenshot of its place, in device pixels), its
// size, and the device pixels it takes.
async function screenOf(page) {
  const g = await page.evaluate(() => {
    const s = document.getElementById('screen'), r = s.getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height, cw: s.width, ch: s.height };
  });
  const shot = decodePng(await page.screenshot({ clip: { x: g.x, y: g.y, width: g.w, height: g.h } }));
  return { g, shot };
}

// Waits until the screen shows `expected(width, height)` for its size; the last
// difference when it never does.
async function waitForScreen(page, expected, ms) {
  const until = Date.now() + ms;
  let why = 'never looked';
  while (Date.now() < until) {
    const { g, shot } = await screenOf(page);
    why = firstDifference(shot, expected(g.cw, g.ch));
    if (why === null) return null;
    why = `${why} (the canvas ${g.cw} x ${g.ch}, shown as ${g.w} x ${g.h})`;
    await sleep(200);
  }
  return why;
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

await check('a key script that cannot be fetched, or a usage error, is said on the page, as text', async () => {
  const problems = [];
  // At the network level (a blob of this site that is gone): no rejection left unhandled.
  {
    const { page, seen } = await openPage(`?input=${encodeURIComponent(`blob:${origin}/00000000-0000-0000-0000-000000000000`)}&autostart`);
    const said = await page.waitForFunction(() => /Cannot load the key script/.test(document.getElementById('status').textContent),
                                            { timeout: 20_000, polling: 200 }).then(() => '', () => 'nothing');
    if (said) problems.push(`a blob gone: the page said ${JSON.stringify(await page.$eval('#status', (e) => e.textContent))}`);
    if (await page.evaluate(() => window.vantu6.started)) problems.push('a blob gone: the game started');
    const unhandled = seen.errors.filter((e) => /Uncaught|unhandled/i.test(e));
    if (unhandled.length) problems.push(`a blob gone: ${unhandled.join(' | ')}`);
    await page.close();
  }
  // A bad key script: the program's own message, its bytes as text (never as HTML).
  writeFileSync(join(root, 'keys/bad.keys'), '0 x\n+100 <img/src=x/onerror=alert(1)>\n');
  {
    const { page } = await openPage('?input=/keys/bad.keys&autostart');
    await page.waitForFunction(() => window.vantu6.ended, { timeout: 60_000, polling: 200 });
    const shown = await page.evaluate(() => ({ text: document.getElementById('status').textContent,
                                               images: document.querySelectorAll('#status img').length,
                                               status: window.vantu6.status }));
    if (shown.status !== 2) problems.push(`a bad key script ended with ${shown.status}`);
    if (!shown.text.includes("The game stopped (status 2): /keys.txt:2: unknown key '<img/src=x/onerror=alert(1)>'"))
      problems.push(`a bad key script: the page said ${JSON.stringify(shown.text)}`);
    if (shown.images) problems.push('the message became HTML');
    await page.close();
  }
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
  if (why) return [`the about screen never showed as natively: ${why}`];
  // Drawn over the menu part by part, the screen is the about screen scaled as a whole.
  const shown = await waitForScreen(player, (cw, ch) => scaled(join(menuRun, 'about.png'), 'sharp', cw, ch), 5000);
  return shown ? [`the screen is not the about screen scaled sharp: ${shown}`] : [];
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
  // The status line says what the text screen waits for.
  const said = await player.evaluate(() => document.getElementById('status').textContent);
  if (said !== 'press two keys to end') problems.push(`at the text screen the status line says "${said}"`);
  // On the screen, the text screen scaled as the window scales it: only the cursor's
  // cell, scaled, may differ (once the blinking X shows as in the snapshot again).
  let box = null;
  for (const until = Date.now() + 10_000; Date.now() < until; await sleep(100)) {
    const { g, shot } = await screenOf(player);
    box = differingBox(shot, scaled(join(menuRun, 'text.png'), 'sharp', g.cw, g.ch));
    if (!box || (box.w <= Math.ceil((9 * g.cw) / 720) + 2 && box.h <= Math.ceil((16 * g.ch) / 400) + 2)) {
      box = null;
      break;
    }
    box.size = `${g.cw} x ${g.ch}`;
  }
  if (box) problems.push(`the screen differs from the text screen scaled to ${box.size} in ${JSON.stringify(box)}`);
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

// A second player, at the menu, for what the page does around the game.
const { page: host, seen: hostSeen } = await openPage('?skip-opening&seed=1');
const menuPicture = readPng(join(menuRun, 'menu.png'));

await check('before a key or click the page shows its start card, and the game waits for one', async () => {
  await host.waitForFunction(() => window.Module.calledRun !== undefined || window.vantu6.started === false,
                             { timeout: 20_000 });
  await sleep(1500);
  // The card's line in the page's cyan, on black, in the middle of the screen.
  const card = await host.evaluate(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let cyan = 0, other = 0;
    for (let i = 0; i < d.length; i += 4) {
      if (d[i] === 0 && d[i + 1] === 0 && d[i + 2] === 0) continue;
      if (d[i] < 0x80 && d[i + 1] > 0xc0 && d[i + 2] > 0xc0) ++cyan;
      else ++other;
    }
    return { cyan, other, started: window.vantu6.started };
  });
  const problems = [];
  if (card.started) problems.push('the game started by itself');
  if (card.cyan < 200) problems.push(`no start card on the canvas (${card.cyan} cyan pixels, ${card.other} others)`);
  await host.keyboard.press('Space');  // the key that starts the game is not the game's
  const why = await waitForPicture(host, menuPicture, 20_000);
  if (why) problems.push(`the menu never showed after the starting key: ${why}`);
  return problems;
});

// The screen's place and size at each window: the largest 4:3 area of whole device
// pixels in the stage, the canvas that area's device pixels, and every pixel of the
// screenshot the menu scaled sharp to it, as the window shows it: nothing is smoothed on
// the way.
const menuPng = join(menuRun, 'menu.png');
const windows = [
  { width: 1024, height: 800, ratio: 1 },
  { width: 1400, height: 1032, ratio: 1 },  // 1280 x 960: twice, exactly
  { width: 1401, height: 1033, ratio: 1 },  // the same at half-pixel offsets
  { width: 1024, height: 552, ratio: 1 },   // 640 x 480: the picture as it is
  { width: 700, height: 552, ratio: 2 },    // 640 x 480 page pixels, twice in device pixels
  { width: 1280, height: 800, ratio: 1 },   // a laptop: 1.51 times, keys beside
  { width: 1920, height: 1080, ratio: 1 },  // keys beside; 2.1 times
  { width: 800, height: 600, ratio: 1 },
];
await check('the screen is the menu scaled sharp into the canvas\'s device pixels at each window', async () => {
  const problems = [];
  for (const w of windows) {
    const name = `${w.width}x${w.height}@${w.ratio}`;
    await host.setViewport({ width: w.width, height: w.height, deviceScaleFactor: w.ratio });
    await sleep(400);
    const g = await host.evaluate(() => {
      const s = document.getElementById('screen'), r = s.getBoundingClientRect();
      const t = document.getElementById('stage').getBoundingClientRect();
      return { x: r.left, y: r.top, w: r.width, h: r.height, cw: s.width, ch: s.height,
               sx: t.left, sy: t.top, sw: t.width, sh: t.height };
    });
    const dw = Math.round(g.w * w.ratio), dh = Math.round(g.h * w.ratio);
    if (dw * 3 !== dh * 4) problems.push(`${name}: the screen is ${dw} x ${dh} device pixels, not 4:3`);
    if (g.x < g.sx - 0.5 || g.y < g.sy - 0.5 || g.x + g.w > g.sx + g.sw + 0.5 || g.y + g.h > g.sy + g.sh + 0.5)
      problems.push(`${name}: the screen ${JSON.stringify(g)} leaves the stage`);
    if (Math.min(g.sw * w.ratio - dw, g.sh * w.ratio - dh) >= 4)
      problems.push(`${name}: a larger 4:3 area fits: ${dw} x ${dh} in ${g.sw} x ${g.sh}`);
    if (g.cw !== dw || g.ch !== dh) problems.push(`${name}: the canvas is ${g.cw} x ${g.ch} for a ${dw} x ${dh} area`);
    const why = await waitForScreen(host, (cw, ch) => scaled(menuPng, 'sharp', cw, ch), 5000);
    if (why) problems.push(`${name}: not the menu scaled sharp: ${why}`);
  }
  await host.setViewport({ width: 1024, height: 800 });
  return problems;
});

// A laptop's screen: the page at 1366 x 768 shows the menu as a window of its area
// (928 x 696) does, and in full screen as the window's full screen (1024 x 768), in each
// scaling (integer: the picture as it is; the window's test holds its screenshots
// against the same scaled pictures).
await check('at 1366 x 768 the page shows the window\'s pixels, in sharp, nearest and integer', async () => {
  const problems = [];
  await host.setViewport({ width: 1366, height: 768 });
  const cases = [
    { mode: 'sharp', full: false, w: 928, h: 696 },
    { mode: 'nearest', full: false, w: 928, h: 696 },
    { mode: 'integer', full: false, w: 640, h: 480 },
    { mode: 'sharp', full: true, w: 1024, h: 768 },
  ];
  for (const c of cases) {
    const name = `${c.mode}${c.full ? ', full screen' : ''}`;
    await host.evaluate((mode) => window.vantu6.setScaling(mode), c.mode);
    if (c.full) {
      await host.click('#fullscreen');
      await sleep(600);
    }
    const expected = c.mode === 'integer' ? menuPicture : scaled(menuPng, c.mode, c.w, c.h);
    const why = await waitForScreen(host, () => expected, 5000);
    if (why) problems.push(`${name}: not the menu as the window shows it in ${c.w} x ${c.h}: ${why}`);
    if (c.full) {
      await host.evaluate(() => document.exitFullscreen());
      await sleep(600);
    }
  }
  await host.evaluate(() => window.vantu6.setScaling('sharp'));
  await host.setViewport({ width: 1024, height: 800 });
  return problems;
});

// A laptop's screen at 150 %: a device pixel ratio the page's CSS sizes cannot hit in
// whole device pixels. The browser's own ratio (not an emulated one, which lays the page
// out in CSS pixels): the canvas takes the device pixels it is shown at, and they are the
// menu scaled sharp to that size.
await check('at a device pixel ratio of 1.5 the canvas is the device pixels it takes, the menu scaled into them', async () => {
  const wide = await launchChromium(join(work, 'profile-150'), ['--force-device-scale-factor=1.5', '--window-size=1280,800']);
  const problems = [];
  try {
    const page = await wide.newPage();
    await page.setViewport(null);
    await page.goto(`${origin}/site/index.html?skip-opening&seed=1&autostart`, { waitUntil: 'load' });
    await page.waitForFunction(() => window.vantu6.firstFrameMs !== null, { timeout: 20_000 });
    const expected = (cw, ch) => scaled(menuPng, 'sharp', cw, ch);
    let why = 'never looked';
    for (const until = Date.now() + 5000; why !== null && Date.now() < until; await sleep(200)) {
      const g = await page.evaluate(() => {
        const s = document.getElementById('screen'), r = s.getBoundingClientRect();
        return { x: r.left, y: r.top, w: r.width, h: r.height, cw: s.width, ch: s.height, ratio: devicePixelRatio };
      });
      if (g.ratio !== 1.5) return [`the device pixel ratio is ${g.ratio}`];
      if (Math.abs(g.cw - g.w * 1.5) > 1 || Math.abs(g.ch - g.h * 1.5) > 1) {
        why = `the canvas is ${g.cw} x ${g.ch} shown as ${g.w} x ${g.h} CSS pixels`;
        continue;
      }
      const shot = decodePng(await page.screenshot());
      why = firstDifference(cropOf(shot, Math.round(g.x * 1.5), Math.round(g.y * 1.5), g.cw, g.ch), expected(g.cw, g.ch));
    }
    if (why) problems.push(why);
  } finally {
    await wide.close();
  }
  return problems;
});

await check('full screen on Alt+Enter and on the button, and the game never sees Alt+Enter', async () => {
  const problems = [];
  const fullscreen = () => host.evaluate(() => document.fullscreenElement?.id ?? null);
  const altEnter = async () => {
    await host.keyboard.down('Alt');
    await host.keyboard.press('Enter');
    await host.keyboard.up('Alt');
    await sleep(600);
  };
  await altEnter();
  if ((await fullscreen()) !== 'stage') problems.push(`Alt+Enter: ${await fullscreen()} in full screen`);
  else {
    const g = await host.evaluate(() => document.getElementById('screen').getBoundingClientRect().height);
    if (Math.abs(g - 768) > 1) problems.push(`in full screen the screen is ${g} high in a 1024 x 800 window`);
  }
  await altEnter();
  if ((await fullscreen()) !== null) problems.push('the second Alt+Enter left full screen on');
  await host.click('#fullscreen');
  await sleep(600);
  if ((await fullscreen()) !== 'stage') problems.push(`the button: ${await fullscreen()} in full screen`);
  await altEnter();
  if ((await fullscreen()) !== null) problems.push('Alt+Enter did not leave the full screen the button gave');
  // An Enter reaching the game would have chosen "Start a New Game".
  const why = await waitForPicture(host, menuPicture, 2000);
  if (why) problems.push(`the menu changed: ${why}`);
  return problems;
});

await check('Pause holds the game until a key, which the game never sees', async () => {
  const problems = [];
  await host.keyboard.press('Pause');
  await sleep(300);
  if (await host.evaluate(() => document.getElementById('paused').hidden)) problems.push('no pause card');
  // The window's card says the same.
  const card = await host.evaluate(() => document.getElementById('paused').textContent);
  if (card !== 'Paused: press a key') problems.push(`the card says "${card}", not the window's "Paused: press a key"`);
  await host.keyboard.press('Shift');  // a modifier alone does not end the pause
  await sleep(300);
  if (await host.evaluate(() => document.getElementById('paused').hidden)) problems.push('Shift ended the pause');
  await host.keyboard.press('Enter');  // ends the pause; chosen, it would start a stage
  await sleep(300);
  if (!(await host.evaluate(() => document.getElementById('paused').hidden))) problems.push('Enter did not end the pause');
  const why = await waitForPicture(host, menuPicture, 2000);
  if (why) problems.push(`the key that ended the pause reached the game: ${why}`);
  return problems;
});

await check('the mute button silences the speaker and the page remembers it', async () => {
  const problems = [];
  const state = () => host.evaluate(() => ({ volume: window.vantu6.volume(),
                                             pressed: document.getElementById('mute').getAttribute('aria-pressed') }));
  const before = await state();
  if (before.volume !== 1 || before.pressed !== 'false') problems.push(`at first: ${JSON.stringify(before)}`);
  await host.click('#mute');
  const muted = await state();
  if (muted.volume !== 0 || muted.pressed !== 'true') problems.push(`muted: ${JSON.stringify(muted)}`);
  await host.reload({ waitUntil: 'load' });
  await host.click('#screen');
  await host.waitForFunction(() => window.vantu6.volume() !== null, { timeout: 20_000 }).catch(() => {});
  const again = await state();
  if (again.volume !== 0 || again.pressed !== 'true') problems.push(`after a reload: ${JSON.stringify(again)}`);
  await host.click('#mute');
  const back = await state();
  if (back.volume !== 1 || back.pressed !== 'false') problems.push(`unmuted: ${JSON.stringify(back)}`);
  if (hostSeen.errors.length) problems.push(`console errors: ${hostSeen.errors.join(' | ')}`);
  if (hostSeen.foreign.length) problems.push(`requests beyond 127.0.0.1: ${hostSeen.foreign.join(' ')}`);
  return problems;
});

// The opening moves all the time: while paused its picture stays, after the pause it
// moves on.
await check('Pause stops the game\'s time: the opening stands still until a key', async () => {
  const { page, seen } = await openPage('?seed=1&autostart');
  const picture = () => page.evaluate(() => window.vantu6.pictureCanvas().toDataURL());
  await sleep(6000);
  // The lock-on game by now, and the status line says what it wants.
  const lockon = await page.evaluate(() => document.getElementById('status').textContent);
  await page.keyboard.press('Pause');
  await sleep(300);
  const problems = [];
  if (lockon !== 'press any key to lock on') problems.push(`in the lock-on game the status line says "${lockon}"`);
  const held = await picture();
  for (let i = 0; i < 8; ++i) {
    await sleep(250);
    if ((await picture()) !== held) {
      problems.push(`the picture changed ${250 * (i + 1)} ms into the pause`);
      break;
    }
  }
  await page.keyboard.press('KeyA');
  let changes = 0;
  for (let i = 0, last = held; i < 8; ++i) {
    await sleep(250);
    const now = await picture();
    if (now !== last) ++changes;
    last = now;
  }
  if (changes < 3) problems.push(`after the pause the opening changed only ${changes} times in 2 s`);
  if (seen.errors.length) problems.push(`console errors: ${seen.errors.join(' | ')}`);
  await page.close();
  return problems;
});

// The stage played with the keys a player reaches for: in the page Left and Right steer
// and Space fires by default, and the stage reads the game's own 4, 6 and F from them.
// The trace reaches the page's file whole when the game waits (the summary's prompt).
await check('Left, Right and Space play the stage as 4, 6 and F', async () => {
  const { page, seen } = await openPage('?skip-opening&seed=1&trace');
  await page.click('#screen');
  const problems = [];
  const why = await waitForPicture(page, menuPicture, 20_000);
  if (why) return [`no menu: ${why}`];
  await page.keyboard.press('Enter');
  await sleep(2500);  // the banner and its scrolling
  for (const key of ['ArrowLeft', 'ArrowRight', 'ArrowRight', 'Space']) {
    await page.keyboard.press(key);
    await sleep(400);
  }
  await sleep(1500);  // the rocket's launch and climb
  await page.keyboard.press('KeyQ');
  await sleep(2000);  // the end of the stage run, then its prompt waits
  const trace = (await page.evaluate(() => window.Module.FS.readFile('/trace.jsonl', { encoding: 'utf8' })))
    .split('\n').filter((l) => l).map((l) => JSON.parse(l));
  const play = trace.findIndex((e) => e.ev === 'phase' && e.name === 'play');
  const summary = trace.findIndex((e) => e.ev === 'phase' && e.name === 'summary');
  if (play < 0 || summary < 0) return [`no stage played: ${trace.length} trace lines`];
  const inPlay = trace.slice(play, summary);
  const bytes = inPlay.filter((e) => e.ev === 'key').map((e) => e.byte);
  if (bytes.join(' ') !== '52 54 54 70 113') problems.push(`the stage read ${bytes.join(' ')}, not 4 6 6 F q`);
  const places = inPlay.filter((e) => e.ev === 'frame').map((e) => e.tank_x).filter((x, i, all) => x !== all[i - 1]);
  if (places.join(' ') !== '320 300 320 340') problems.push(`the XIA stood at ${places.join(' ')}, not 320 300 320 340`);
  const climbed = inPlay.filter((e) => e.ev === 'frame' && e.bullet_y[0] < 395).length;
  if (climbed < 3) problems.push(`the rocket climbed in ${climbed} frames`);
  if (seen.errors.length) problems.push(`console errors: ${seen.errors.join(' | ')}`);
  await page.close();
  return problems;
});

// The w x h part of a picture at (x, y).
function cropOf(p, x, y, w, h) {
  const rgb = new Uint8Array(w * h * 3);
  for (let j = 0; j < h && y + j < p.height; ++j)
    rgb.set(p.rgb.subarray(3 * ((y + j) * p.width + x), 3 * ((y + j) * p.width + Math.min(x + w, p.width))), 3 * j * w);
  return { width: w, height: h, rgb };
}

// The box around every pixel where two pictures of one size differ, or null.
function differingBox(a, b) {
  if (a.width !== b.width || a.height !== b.height) return { w: Infinity, h: Infinity };
  let x0 = Infinity, y0 = Infinity, x1 = -1, y1 = -1;
  for (let i = 0; i < a.rgb.length; i += 3) {
    if (a.rgb[i] === b.rgb[i] && a.rgb[i + 1] === b.rgb[i + 1] && a.rgb[i + 2] === b.rgb[i + 2]) continue;
    const p = i / 3, x = p % a.width, y = Math.floor(p / a.width);
    x0 = Math.min(x0, x), y0 = Math.min(y0, y), x1 = Math.max(x1, x), y1 = Math.max(y1, y);
  }
  return x1 < 0 ? null : { x: x0, y: y0, w: x1 - x0 + 1, h: y1 - y0 + 1 };
}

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
