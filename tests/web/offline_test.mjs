// The page kept for playing offline and installable, in headless Chromium: Chromium
// finds no installability error in its manifest; once loaded, with the network gone
// (the DevTools protocol's offline mode, and the server down) a reload starts the game
// and plays typed keys; a new build of the site on the same origin replaces the kept
// one whole at the next load, and is the one kept then.
//
// usage: node offline_test.mjs NATIVE_BINARY WEB_BUILD SOURCE_DIR   (exit 77: skipped)
import { cpSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { sleep, startHarness } from './site_harness.mjs';

const h = await startHarness('offline_test.mjs');
const v1 = join(h.work, 'v1'), v2 = join(h.work, 'v2');
cpSync(h.site, v1, { recursive: true });
const server = await h.switchableServer(v1);
const url = `${server.origin}/index.html?skip-opening&seed=1&trace`;

// The page's own kept state: the worker in control, the caches, the page's build mark.
const kept = (page) => page.evaluate(async () => ({
  controlled: Boolean(navigator.serviceWorker.controller),
  caches: await caches.keys(),
  build: document.querySelector('meta[name=site-build]')?.content ?? 'v1',
  css: [...document.styleSheets].some((s) => [...s.cssRules].some((r) => r.selectorText === '#site-build-v2')) ? 'v2' : 'v1',
}));
const waitControlled = (page) =>
  page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30_000, polling: 100 });

// Down Down Enter at the menu shows the about screen: the game plays from what was kept.
async function playsTypedKeys(page) {
  await page.waitForFunction(() => window.Module?.calledRun !== undefined || document.readyState === 'complete');
  await sleep(800);
  await page.click('#screen');
  await page.waitForFunction(() => window.vantu6.phase === 'menu', { timeout: 20_000, polling: 50 });
  for (const key of ['ArrowDown', 'ArrowDown', 'Enter']) {
    await page.keyboard.press(key);
    await sleep(150);
  }
  return page.waitForFunction(() => window.vantu6.phases.includes('about'), { timeout: 20_000, polling: 50 })
    .then(() => null, async () => `the about screen never came (${await page.evaluate(() =>
      JSON.stringify({ phase: window.vantu6?.phase, started: window.vantu6?.started, status: document.getElementById('status').textContent }))})`);
}

const { page, seen } = await h.openPage(url);

await h.check('Chromium finds the page installable: a manifest with its icons, standalone, a worker', async () => {
  await waitControlled(page);
  const client = await page.createCDPSession();
  const { installabilityErrors } = await client.send('Page.getInstallabilityErrors');
  const problems = installabilityErrors.map((e) => `installability: ${e.errorId} ${JSON.stringify(e.errorArguments)}`);
  const manifest = JSON.parse(readFileSync(join(h.site, 'manifest.json'), 'utf8'));
  if (manifest.display !== 'standalone') problems.push(`display ${manifest.display}`);
  for (const size of ['192x192', '512x512']) {
    const icon = manifest.icons.find((i) => i.sizes === size);
    if (!icon) problems.push(`no ${size} icon`);
    else {
      const png = readFileSync(join(h.site, icon.src));
      const w = png.readUInt32BE(16), ht = png.readUInt32BE(20);
      if (`${w}x${ht}` !== size) problems.push(`${icon.src} is ${w} x ${ht}`);
    }
  }
  if (!/^#[0-9a-f]{6}$/i.test(manifest.theme_color ?? '') || !/^#[0-9a-f]{6}$/i.test(manifest.background_color ?? ''))
    problems.push('the manifest has no colours');
  await client.detach();
  return problems;
});

await h.check('with the network gone, a reload starts the game from what was kept and plays typed keys', async () => {
  const problems = [];
  const before = await kept(page);
  if (before.caches.length !== 1) problems.push(`kept in ${before.caches.length} caches: ${before.caches}`);
  await page.setOfflineMode(true);
  server.state.down = true;
  await page.reload({ waitUntil: 'load' });
  const why = await playsTypedKeys(page);
  if (why) problems.push(why);
  await page.setOfflineMode(false);
  server.state.down = false;
  if (seen.errors.length) problems.push(`console errors: ${seen.errors.join(' | ')}`);
  return problems;
});

await h.check('a new build of the site replaces the kept one whole at the next load', async () => {
  // The new build: a mark in the page and its style, and the worker's new version.
  cpSync(h.site, v2, { recursive: true });
  const mark = (file, from, to) => writeFileSync(join(v2, file), readFileSync(join(v2, file), 'utf8').replace(from, to));
  mark('index.html', '<head>', '<head>\n<meta name="site-build" content="v2">');
  mark('page.css', /$/, '\n#site-build-v2 { order: 2; }\n');
  const version = /const kVersion = '([^']*)'/.exec(readFileSync(join(v2, 'sw.js'), 'utf8'))[1];
  mark('sw.js', `'${version}'`, `'${version}-v2'`);
  server.state.root = v2;
  // The load that finds the new build still plays the kept one; the new one is kept
  // whole meanwhile, the old one let go, and the next load is the new build's.
  await page.reload({ waitUntil: 'load' });
  const problems = [];
  const found = await kept(page);
  if (found.build !== found.css) problems.push(`one load mixed the page of ${found.build} with the style of ${found.css}`);
  await page.waitForFunction((v) => caches.keys().then((k) => k.join() === `vantu6-${v}-v2`), { timeout: 30_000, polling: 200 },
                             version).catch(() => problems.push('the new build was never kept alone'));
  await page.reload({ waitUntil: 'load' });
  await waitControlled(page);
  const now = await kept(page);
  if (now.build !== 'v2' || now.css !== 'v2') problems.push(`the next load shows the page of ${now.build} with the style of ${now.css}`);
  if (now.caches.join() !== `vantu6-${version}-v2`) problems.push(`kept after the update: ${now.caches.join(' ')}`);
  // And what is kept now is the new build: offline again, it plays.
  await page.setOfflineMode(true);
  server.state.down = true;
  await page.reload({ waitUntil: 'load' });
  const offline = await kept(page);
  if (offline.build !== 'v2' || offline.css !== 'v2') problems.push(`offline after the update: ${JSON.stringify(offline)}`);
  const why = await playsTypedKeys(page);
  if (why) problems.push(`offline after the update: ${why}`);
  if (seen.errors.length) problems.push(`console errors: ${seen.errors.join(' | ')}`);
  return problems;
});

await page.close();
await h.finish();
