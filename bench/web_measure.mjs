// The web build's figures: the site's size (raw and gzipped), load to first frame, and
// the renderer's CPU at the waiting menu and in play against an empty page's, in
// headless Chromium on 127.0.0.1. Prints a table and, last, one JSON line.
//
// usage: node bench/web_measure.mjs WEB_BUILD [seconds per CPU figure, default 10]
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launchChromium, missingTool, serveFolder } from '../tests/web/chromium.mjs';

const site = join(resolve(process.argv[2] ?? 'build-web'), 'site');
const seconds = Number(process.argv[3] ?? 10);
const why = await missingTool();
if (why) {
  console.log(`skipped: ${why}`);
  process.exit(77);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const figures = {};

// The site as a server sends it: every file, raw and gzipped at level 9.
let raw = 0, gzipped = 0;
for (const f of readdirSync(site).filter((f) => statSync(join(site, f)).isFile())) {
  const bytes = readFileSync(join(site, f));
  raw += bytes.length;
  gzipped += gzipSync(bytes, { level: 9 }).length;
  if (f === 'vantu6.wasm') {
    figures.wasm_kb = Math.round(bytes.length / 1024);
    figures.wasm_gzip_kb = Math.round(gzipSync(bytes, { level: 9 }).length / 1024);
  }
}
figures.site_kb = Math.round(raw / 1024);
figures.site_gzip_kb = Math.round(gzipped / 1024);

const work = mkdtempSync(join(tmpdir(), 'vantu6-web-measure-'));
const root = join(work, 'root');
mkdirSync(join(root, 'keys'), { recursive: true });
symlinkSync(site, join(root, 'site'));
writeFileSync(join(root, 'empty.html'), '<!doctype html><title>empty</title>\n');
// A stage played by a player who steps the XIA now and then and fires.
let play = 'wait Enter\n';
for (let i = 0; i < 4 * (seconds + 10); ++i) play += `+250 ${['4', '6', 'F', '6', '4', 'r'][i % 6]}\n`;
writeFileSync(join(root, 'keys/play.keys'), play);
const server = await serveFolder(root);

// User + system ticks of the browser's renderer processes (the page's own work).
function rendererTicks(profile) {
  let ticks = 0;
  for (const pid of readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    let cmdline;
    try {
      cmdline = readFileSync(`/proc/${pid}/cmdline`, 'latin1');
    } catch {
      continue;
    }
    if (!cmdline.includes('--type=renderer') || !cmdline.includes(profile)) continue;
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'latin1');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);  // utime, stime
    } catch {
      // the process ended meanwhile
    }
  }
  return ticks;
}
const kTicksPerSecond = 100;

// Opens path in a fresh browser, waits for ready(page), then the renderer's share of a
// core over `seconds`, in per cent.
async function cpuOf(name, path, ready) {
  const profile = join(work, `profile-${name}`);
  const browser = await launchChromium(profile);
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 800 });
  const t0 = Date.now();
  await page.goto(`${server.origin}${path}`, { waitUntil: 'load' });
  const extra = await ready(page, t0);
  await sleep(1000);
  const before = rendererTicks(profile), wallBefore = Date.now();
  await sleep(seconds * 1000);
  const used = rendererTicks(profile) - before, wall = (Date.now() - wallBefore) / 1000;
  await browser.close();
  figures[`cpu_${name}_percent`] = Math.round((1000 * used) / kTicksPerSecond / wall) / 10;
  return extra;
}

await cpuOf('empty', '/empty.html', async () => {});
await cpuOf('menu', '/site/index.html?skip-opening&autostart', async (page, t0) => {
  await page.waitForFunction(() => window.vantu6.firstFrameMs !== null, { timeout: 30_000 });
  figures.first_frame_ms = Math.round(await page.evaluate(() => window.vantu6.firstFrameMs));
  figures.load_to_first_frame_ms = Date.now() - t0;
  await sleep(2000);  // the menu is drawn and waits
});
await cpuOf('play', '/site/index.html?skip-opening&autostart&seed=7&input=/keys/play.keys', async (page) => {
  await sleep(4000);  // the stage's start
});
server.stop();
rmSync(work, { recursive: true, force: true });

const rows = [
  ['site, raw', `${figures.site_kb} KB (wasm ${figures.wasm_kb} KB)`],
  ['site, gzipped', `${figures.site_gzip_kb} KB (wasm ${figures.wasm_gzip_kb} KB)`],
  ['load to first frame', `${figures.first_frame_ms} ms after navigation start (page's clock)`],
  ['renderer CPU, empty page', `${figures.cpu_empty_percent} % of a core`],
  ['renderer CPU, waiting menu', `${figures.cpu_menu_percent} % of a core`],
  ['renderer CPU, in play', `${figures.cpu_play_percent} % of a core`],
];
for (const [k, v] of rows) console.log(`${k.padEnd(28)} ${v}`);
console.log(JSON.stringify(figures));
