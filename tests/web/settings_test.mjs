// The page's settings in headless Chromium: each changes what it should (the sound's
// gain, the scaling's pixels, a chosen key in the stage, the hidden tab's pause) and
// survives a reload; a refused key says why in the words the settings file gets from
// the native build, and is not kept.
//
// usage: node settings_test.mjs NATIVE_BINARY WEB_BUILD SOURCE_DIR   (exit 77: skipped)
import { spawnSync } from 'node:child_process';
import { mkdirSync, symlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { keysByPhase, sleep, startHarness } from './site_harness.mjs';

const h = await startHarness('settings_test.mjs');
symlinkSync(h.site, join(h.root, 'site'));
const { origin } = await h.serve();

const ready = (page) => page.waitForFunction(() => !document.querySelector('input[data-setting]').disabled,
                                             { timeout: 20_000, polling: 100 });
const phase = (page, name, ms = 30_000) =>
  page.waitForFunction((n) => window.vantu6.phase === n, { timeout: ms, polling: 50 }, name).catch(async () => {
    const at = await page.evaluate(() => `${window.vantu6.phase}, "${document.getElementById('status').textContent}"`);
    throw new Error(`never at ${name} (at ${at})`);
  });
// Types the keys into the settings' fields (an empty one: the default) as a player does.
async function chooseKeys(page, keys) {
  await page.click('#open-settings');
  for (const name of ['key-left', 'key-right', 'key-fire', 'key-stop-rocket']) {
    const field = `input[data-setting="${name}"]`;
    await page.$eval(field, (e) => { e.value = ''; });
    if (keys[name]) await page.type(field, keys[name]);
    await page.$eval(field, (e) => e.dispatchEvent(new Event('change')));
  }
  const said = await page.$eval('#keys-refused', (e) => e.textContent);
  await page.keyboard.press('Escape');  // closes the settings
  return said;
}
// What the native build says of the same lines in a settings file.
function nativeSays(lines) {
  const dir = join(h.work, `ini-${Math.random().toString(36).slice(2)}`);
  mkdirSync(dir);
  writeFileSync(join(dir, 'keys.ini'), lines);
  const r = spawnSync(h.nativeBinary, ['--headless', '--config', 'keys.ini', '--max-ms', '1'], { cwd: dir, input: '' });
  return String(r.stderr);
}

const { page, seen } = await h.openPage(`${origin}/site/index.html?skip-opening&seed=1&trace`);
await ready(page);

await h.check('a refused key says why as the settings file is told, and is not kept', async () => {
  const problems = [];
  const placeholders = await page.$$eval('input[data-setting]', (l) => l.map((e) => e.placeholder).join(' '));
  if (placeholders !== 'Left Right Space none') problems.push(`the fields show the defaults ${placeholders}`);
  const cases = [
    { keys: { 'key-fire': 'q' }, lines: 'key-fire = q\n' },
    { keys: { 'key-left': 'a', 'key-right': 'A' }, lines: 'key-left = a\nkey-right = A\n' },
    { keys: { 'key-stop-rocket': 'Bogus' }, lines: 'key-stop-rocket = Bogus\n' },
  ];
  for (const c of cases) {
    const said = await chooseKeys(page, c.keys);
    const refused = Object.keys(c.keys).at(-1);
    const native = nativeSays(c.lines);
    if (!said || !native.includes(`: ${said}`)) problems.push(`${JSON.stringify(c.keys)}: the page says "${said}", the native build "${native.trim()}"`);
    const kept = JSON.parse(await page.evaluate(() => localStorage.getItem('vantu6-keys')) ?? '{}');
    if (refused in kept) problems.push(`${JSON.stringify(c.keys)}: kept as ${JSON.stringify(kept)}`);
  }
  return problems;
});

await h.check('the volume, the scaling and a chosen key change what they should and survive a reload', async () => {
  const problems = [];
  const said = await chooseKeys(page, { 'key-left': 'a' });
  if (said) problems.push(`key-left = a refused: ${said}`);
  await page.click('#open-settings');
  await page.$eval('#volume', (e) => { e.value = '50'; e.dispatchEvent(new Event('input')); });
  await page.select('#scaling', 'integer');
  await page.keyboard.press('Escape');
  await page.reload({ waitUntil: 'load' });
  await ready(page);
  const shown = await page.evaluate(() => ({
    volume: document.getElementById('volume').value, scaling: document.getElementById('scaling').value,
    left: document.querySelector('input[data-setting="key-left"]').value }));
  if (JSON.stringify(shown) !== '{"volume":"50","scaling":"integer","left":"a"}') problems.push(`after a reload: ${JSON.stringify(shown)}`);
  await page.click('#screen');
  await page.waitForFunction(() => window.vantu6.volume() !== null, { timeout: 20_000 }).catch(() => {});
  const gain = await page.evaluate(() => window.vantu6.volume());
  if (Math.abs(gain - 0.25) > 1e-6) problems.push(`volume 50 gives the gain ${gain}, not the window's 0.25`);
  // At 1024 x 800 integer scaling shows the picture at its own size, sharp fills the stage.
  const width = () => page.evaluate(() => document.getElementById('screen').getBoundingClientRect().width);
  const integer = await width();
  await page.click('#open-settings');
  await page.select('#scaling', 'sharp');
  await page.keyboard.press('Escape');
  await sleep(300);
  const sharp = await width();
  if (integer !== 640 || !(sharp > 900)) problems.push(`the picture is ${integer} px wide with integer, ${sharp} with sharp`);
  // In the stage a steers left (types 4), Left no longer does.
  await phase(page, 'menu');
  await page.keyboard.press('Enter');
  await phase(page, 'play');
  for (const key of ['KeyA', 'KeyA', 'ArrowLeft']) {
    await page.keyboard.press(key);
    await sleep(200);
  }
  await page.keyboard.press('KeyQ');
  await phase(page, 'summary');
  await sleep(300);
  await page.keyboard.press('Escape');
  await phase(page, 'menu');
  await page.keyboard.press('Escape');
  await phase(page, 'textmode', 60_000);
  await sleep(1500);
  await page.keyboard.press('Space');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.vantu6.ended, { timeout: 30_000 });
  const play = keysByPhase(await page.evaluate(() => window.vantu6.trace)).filter((k) => k.phase === 'play').map((k) => k.byte);
  if (play.join(' ') !== '52 52 0 75 113') problems.push(`the stage read ${play.join(' ')}, not a a (4 4), Left (0 75), q`);
  if (seen.errors.length) problems.push(`console errors: ${seen.errors.join(' | ')}`);
  await page.close();
  return problems;
});

await h.check('a hidden tab holds the game, unless the setting says not to', async () => {
  const problems = [];
  const { page: p } = await h.openPage(`${origin}/site/index.html?seed=1&autostart`);
  const picture = () => p.evaluate(() => window.vantu6.pictureCanvas().toDataURL());
  const hide = (hidden) => p.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: hidden ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  // The opening moves all the time.
  const changes = async (ms) => {
    let n = 0;
    for (let i = 0, last = await picture(); i < ms / 250; ++i) {
      await sleep(250);
      const now = await picture();
      if (now !== last) ++n;
      last = now;
    }
    return n;
  };
  await sleep(4000);
  await hide(true);
  await sleep(400);
  const held = await changes(1500);
  if (held !== 0) problems.push(`hidden, the opening changed ${held} times in 1.5 s`);
  await hide(false);
  if ((await changes(1500)) < 3) problems.push('shown again, the opening did not go on');
  await p.evaluate(() => { document.getElementById('hold-hidden').click(); });
  if ((await p.evaluate(() => localStorage.getItem('vantu6-hold-hidden'))) !== '0') problems.push('the setting was not kept');
  await hide(true);
  if ((await changes(1500)) < 3) problems.push('with the setting off, a hidden tab still held the game');
  await p.close();
  return problems;
});

await h.finish();
