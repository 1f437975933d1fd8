// The page on a phone and with a gamepad, in headless Chromium: a game played by touch
// alone at a phone's viewport (the on-screen controls, a tap on the picture for the
// lock-on, two fingers at once), the controls' places in portrait and landscape and
// their absence without a touch screen, and a gamepad through a stand-in for
// navigator.getGamepads (the browser offers tests no pad of its own): every button's
// key, a held direction's repeat, a pad plugged in mid-game and one pulled out.
//
// usage: node devices_test.mjs NATIVE_BINARY WEB_BUILD SOURCE_DIR   (exit 77: skipped)
import { symlinkSync } from 'node:fs';
import { join } from 'node:path';
import { keysByPhase, sleep, startHarness } from './site_harness.mjs';

const h = await startHarness('devices_test.mjs');
symlinkSync(h.site, join(h.root, 'site'));
const { origin } = await h.serve();
const phone = (width, height) => ({ width, height, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
const kControlKeys = ['Up', '4', '6', 'Down', 'F', 'r', 'Enter', 'Esc', 'y'];

const waitPhase = (page, name, ms = 30_000) =>
  page.waitForFunction((n) => window.vantu6.phase === n, { timeout: ms, polling: 50 }, name);
const waitEnd = async (page) => {
  await page.waitForFunction(() => window.vantu6.ended, { timeout: 60_000, polling: 200 });
  return page.evaluate(() => ({ status: window.vantu6.status, trace: window.vantu6.trace }));
};
// The middle of a control (by its data-key) or of the picture, in CSS pixels.
const centre = (page, selector) => page.evaluate((s) => {
  const r = document.querySelector(s).getBoundingClientRect();
  return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
}, selector);
const control = (key) => `button[data-key="${key}"]`;
async function tap(page, key, after = 250) {
  const c = await centre(page, control(key));
  await page.touchscreen.tap(c.x, c.y);
  await sleep(after);
}
// Esc at the menu, then the closing's two keys by Enter: the run's end.
async function quitByTouch(page) {
  await tap(page, 'Esc');
  await waitPhase(page, 'textmode', 60_000);
  await sleep(1500);
  await tap(page, 'Enter', 300);
  await tap(page, 'Enter', 0);
  return waitEnd(page);
}
// Where each control and the picture are, and what each says it does.
const geometry = (page) => page.evaluate(() => {
  const box = (e) => { const r = e.getBoundingClientRect(); return { l: r.left, t: r.top, r: r.right, b: r.bottom, w: r.width, h: r.height }; };
  return {
    screen: box(document.getElementById('screen')),
    header: box(document.querySelector('header')),
    viewport: { w: innerWidth, h: innerHeight },
    controls: [...document.querySelectorAll('button[data-key]')].map((b) => ({
      key: b.dataset.key, label: b.getAttribute('aria-label') ?? '', shown: b.offsetParent !== null, ...box(b) })),
  };
});

// What the controls must be wherever they show: every key once, a thumb's size, named,
// inside the viewport and off the picture. side(c, screen) says where they belong.
function controlProblems(g, side) {
  const problems = [];
  const keys = g.controls.map((c) => c.key).sort();
  if (keys.join() !== [...kControlKeys].sort().join()) problems.push(`the controls type ${keys.join(' ')}`);
  for (const c of g.controls) {
    if (!c.shown) problems.push(`${c.key} is not shown`);
    if (c.w < 48 || c.h < 48) problems.push(`${c.key} is ${c.w} x ${c.h} CSS px`);
    if (!/\w{3}/.test(c.label)) problems.push(`${c.key} has no name saying what it does ("${c.label}")`);
    if (c.l < 0 || c.t < 0 || c.r > g.viewport.w + 0.5 || c.b > g.viewport.h + 0.5) problems.push(`${c.key} leaves the viewport`);
    const s = g.screen;
    if (c.l < s.r && c.r > s.l && c.t < s.b && c.b > s.t) problems.push(`${c.key} covers the picture`);
    const where = side(c, s);
    if (where) problems.push(`${c.key}: ${where}`);
  }
  return problems;
}

await h.check('a whole game by touch alone at a phone\'s portrait viewport', async () => {
  const { page, seen } = await h.openPage(`${origin}/site/index.html?seed=5&trace`, { viewport: phone(390, 844) });
  await page.waitForFunction(() => window.Module.calledRun !== undefined || document.readyState === 'complete');
  const problems = [];
  if (!(await page.evaluate(() => window.vantu6.touch))) return ['the page does not take the phone for a touch screen'];
  problems.push(...controlProblems(await geometry(page), (c, s) => (c.t < s.b ? 'not under the picture' : null)));
  const g = await geometry(page);
  if (Math.abs(g.screen.w - 390) > 1) problems.push(`the picture is ${g.screen.w} CSS px wide in portrait, not the full 390`);
  // The start card, the opening, then taps on the picture until the lock-on is won.
  const picture = await centre(page, '#screen');
  await sleep(1500);
  await page.touchscreen.tap(picture.x, picture.y);
  await waitPhase(page, 'lockon', 20_000);
  for (let i = 0; i < 150 && (await page.evaluate(() => window.vantu6.phase)) === 'lockon'; ++i) {
    await page.touchscreen.tap(picture.x + 40, picture.y - 30);
    await sleep(230);
  }
  await waitPhase(page, 'menu', 30_000);
  // The taps after the lock (the quote is still the lock-on's) wait in the buffer; the
  // menu reads them first.
  await sleep(1000);
  await tap(page, 'Down');
  await tap(page, 'Up');
  await tap(page, 'Enter');
  await waitPhase(page, 'play', 20_000);
  // Steering right with one finger held while another taps fire, then a little left.
  const right = await centre(page, control('6')), fire = await centre(page, control('F'));
  const steer = await page.touchscreen.touchStart(right.x, right.y);
  for (let i = 0; i < 4; ++i) {
    await sleep(300);
    const shot = await page.touchscreen.touchStart(fire.x + i, fire.y);
    await sleep(60);
    await shot.end();
  }
  await sleep(400);
  await steer.end();
  await sleep(300);
  await tap(page, '4', 400);
  const scrolled = await page.evaluate(() => document.scrollingElement.scrollTop);
  if (scrolled !== 0) problems.push(`the page scrolled by ${scrolled} px while playing`);
  // A touch screen has no q: the stage ends by the keyboard's q here (a tablet's keyboard
  // works beside the controls); the rest is touch again.
  await page.keyboard.press('KeyQ');
  await waitPhase(page, 'summary', 20_000);
  await sleep(500);
  await tap(page, 'Esc');
  await waitPhase(page, 'menu', 20_000);
  const run = await quitByTouch(page);
  if (run.status !== 0) problems.push(`exit status ${run.status}`);
  const keys = keysByPhase(run.trace);
  const at = (phase) => keys.filter((k) => k.phase === phase).map((k) => k.byte);
  if (!at('lockon').includes(32)) problems.push(`no tap reached the lock-on game: ${at('lockon')}`);
  const menu = at('menu').filter((b) => b !== 32).join(' ');  // a last tap may land as the menu comes
  if (!menu.startsWith('0 80 0 72 13'))
    problems.push(`the menu read ${menu}, not Down Up Enter (${keys.map((k) => `${k.phase}:${k.byte}`).join(' ')})`);
  const play = at('play');
  const rights = play.filter((b) => b === 54).length, shots = play.filter((b) => b === 70).length;
  if (rights < 6) problems.push(`the held right arrow typed 6 only ${rights} times in 1.6 s (no repeat?)`);
  if (shots !== 4) problems.push(`four taps on fire typed F ${shots} times`);
  const firstShot = play.indexOf(70), lastRight = play.lastIndexOf(54);
  if (!(firstShot > play.indexOf(54) && firstShot < lastRight)) problems.push(`fire did not come while steering: ${play.join(' ')}`);
  if (!play.includes(52)) problems.push('the left arrow typed no 4');
  if (at('summary').join(' ') !== '27') problems.push(`the continue prompt read ${at('summary')}`);
  if (at('textmode').join(' ') !== '13 13') problems.push(`the closing read ${at('textmode')}`);
  if (seen.errors.length) problems.push(`console errors: ${seen.errors.join(' | ')}`);
  if (seen.foreign.length) problems.push(`requests beyond 127.0.0.1: ${seen.foreign.join(' ')}`);
  await page.close();
  return problems;
});

await h.check('in landscape the controls are at the picture\'s sides, and a finger neither scrolls nor selects', async () => {
  const { page, seen } = await h.openPage(`${origin}/site/index.html?skip-opening&seed=1&trace`, { viewport: phone(844, 390) });
  await sleep(1500);
  const g = await geometry(page);
  const dpad = new Set(['Up', '4', '6', 'Down']);
  const problems = controlProblems(g, (c, s) =>
    dpad.has(c.key) ? (c.r > s.l ? 'not left of the picture' : null) : (c.l < s.r ? 'not right of the picture' : null));
  // As large as it fits: as high as the room under the header, or as wide as the room
  // between the controls.
  const free = g.viewport.h - g.header.b, inner = Math.min(...g.controls.filter((c) => !dpad.has(c.key)).map((c) => c.l)) -
    Math.max(...g.controls.filter((c) => dpad.has(c.key)).map((c) => c.r));
  if (g.screen.h < free - 16 && g.screen.w < inner - 24)
    problems.push(`the picture is ${g.screen.w} x ${g.screen.h} CSS px in ${inner} x ${free}`);
  const style = await page.evaluate(() => ({
    play: getComputedStyle(document.getElementById('play')).touchAction,
    select: getComputedStyle(document.body).userSelect,
    viewport: document.querySelector('meta[name=viewport]').content }));
  if (style.play !== 'none') problems.push(`the play area's touch-action is ${style.play}`);
  if (style.select !== 'none') problems.push(`text can be selected (user-select ${style.select})`);
  if (!/user-scalable=no/.test(style.viewport)) problems.push(`the viewport ${style.viewport} lets a pinch zoom`);
  const picture = await centre(page, '#screen');
  await page.touchscreen.tap(picture.x, picture.y);
  await waitPhase(page, 'menu', 20_000);
  // A swipe across the d-pad and a long press on fire: no scroll, no selection, no menu.
  const left = await centre(page, control('4'));
  const swipe = await page.touchscreen.touchStart(left.x, left.y);
  await swipe.move(left.x, left.y - 150);
  await swipe.end();
  const press = await page.touchscreen.touchStart(...Object.values(await centre(page, control('F'))));
  await sleep(900);
  await press.end();
  const after = await page.evaluate(() => ({ scrolled: document.scrollingElement.scrollTop,
                                             selected: String(getSelection()) }));
  if (after.scrolled !== 0) problems.push(`a swipe scrolled the page by ${after.scrolled} px`);
  if (after.selected) problems.push(`a long press selected "${after.selected}"`);
  const run = await quitByTouch(page);
  const menu = keysByPhase(run.trace).filter((k) => k.phase === 'menu').map((k) => k.byte);
  if (menu.join(' ') !== '52 70 27') problems.push(`the menu read ${menu.join(' ')}, not the swipe's 4, fire and Esc`);
  if (seen.errors.length) problems.push(`console errors: ${seen.errors.join(' | ')}`);
  await page.close();
  return problems;
});

await h.check('without a touch screen the page shows no controls', async () => {
  const { page } = await h.openPage(`${origin}/site/index.html?skip-opening`);
  const shown = await page.evaluate(() => [...document.querySelectorAll('button[data-key]')].filter((b) => b.offsetParent).length);
  await page.close();
  return shown ? [`${shown} controls shown on a desktop`] : [];
});

// The stand-in pad: index 0, the standard mapping's 17 buttons and 4 axes, set by the test.
async function standInPads(page) {
  await page.evaluateOnNewDocument(() => {
    const pads = [null, null, null, null];
    window.padCalls = 0;
    navigator.getGamepads = () => {
      ++window.padCalls;
      return pads;
    };
    window.setPad = (buttons, axes, connected) => {
      const pressed = new Set(buttons);
      pads[0] = connected === false ? null : {
        index: 0, id: 'stand-in pad', connected: true, mapping: 'standard', timestamp: performance.now(),
        buttons: Array.from({ length: 17 }, (_, i) => ({ pressed: pressed.has(i), touched: pressed.has(i), value: pressed.has(i) ? 1 : 0 })),
        axes: axes ?? [0, 0, 0, 0] };
      window.dispatchEvent(new Event(connected === false ? 'gamepaddisconnected' : 'gamepadconnected'));
    };
  });
}

await h.check('a gamepad plugged in mid-game: every button\'s key, a held direction repeats, pulled out it stops', async () => {
  const { page, seen } = await h.openPage(`${origin}/site/index.html?skip-opening&seed=1&trace`, { beforeLoad: standInPads });
  await sleep(1000);
  await page.click('#screen');
  await waitPhase(page, 'menu', 20_000);
  const set = (buttons, axes, connected) => page.evaluate((b, a, c) => window.setPad(b, a, c), buttons, axes, connected);
  await set([]);  // plugged in at the menu
  await sleep(200);
  // A (fire), B (nothing), X (reload), Y (y), the d-pad's up and down, the stick down.
  for (const b of [0, 1, 2, 3, 12, 13]) {
    await set([b]);
    await sleep(150);
    await set([]);
    await sleep(150);
  }
  await set([], [0, 0.9, 0, 0]);
  await sleep(150);
  await set([], [0, 0, 0, 0]);
  await sleep(150);
  // The d-pad's right held 1.3 s, then the pad pulled out while it is still held.
  await set([15]);
  await sleep(1300);
  await set([15], null, false);
  await sleep(300);
  const polls = await page.evaluate(() => window.padCalls);
  await sleep(700);
  const problems = [];
  const idle = (await page.evaluate(() => window.padCalls)) - polls;
  if (idle > 0) problems.push(`the page asked for the pads ${idle} times in 0.7 s with none connected`);
  await set([]);  // plugged in again: Back quits the menu, Start gives the closing its keys
  await sleep(200);
  await set([8]);
  await sleep(150);
  await set([]);
  await waitPhase(page, 'textmode', 60_000);
  await sleep(1500);
  for (let i = 0; i < 2; ++i) {
    await set([9]);
    await sleep(150);
    await set([]);
    await sleep(150);
  }
  const run = await waitEnd(page);
  const keys = keysByPhase(run.trace);
  const menu = keys.filter((k) => k.phase === 'menu');
  const bytes = menu.map((k) => k.byte).join(' ');
  const expected = '70 114 121 0 72 0 80 0 80 ';
  if (!bytes.startsWith(expected)) problems.push(`the buttons typed ${bytes}, not ${expected}then 54s`);
  const rights = menu.filter((k) => k.byte === 54);
  // Pressed at once, the first repeat 500 ms later, then one every 100 ms: 1 + 1 + 8.
  if (rights.length < 8 || rights.length > 11) problems.push(`1.3 s of right typed 6 ${rights.length} times`);
  else {
    const gaps = rights.slice(1).map((k, i) => k.t - rights[i].t);
    if (Math.abs(gaps[0] - 500) > 100) problems.push(`the first repeat came ${gaps[0]} ms after the press`);
    if (gaps.slice(1).some((g) => Math.abs(g - 100) > 60)) problems.push(`the repeats came ${gaps.slice(1).map(Math.round).join(' ')} ms apart`);
  }
  if (!bytes.endsWith('54 27')) problems.push(`after the pad was pulled out and in again the menu read ...${bytes.slice(-20)}`);
  const closing = keys.filter((k) => k.phase === 'textmode').map((k) => k.byte).join(' ');
  if (closing !== '13 13') problems.push(`Start at the closing typed ${closing}`);
  if (seen.errors.length) problems.push(`console errors: ${seen.errors.join(' | ')}`);
  await page.close();
  return problems;
});

await h.finish();
