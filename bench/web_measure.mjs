// The web build's figures: the site's size (raw and gzipped), load to first frame, and
// the renderer's CPU at the waiting menu and in play against an empty page's, in
// headless Chromium on 127.0.0.1. A fourth page, a bare canvas of the size and place of
// the game's screen in that window, given as many rows as often as the page put in play
// (counted there), by turns near its top and its bottom, shows what the browser itself
// spends on taking and showing such a picture; play less it is the page's own share.
// Each figure is the median of the runs; the
// CPU of the whole browser (every process of its profile) is given beside the
// renderer's, and in play what a frame costs the page (the game's scaling of its changed
// rows into the canvas and their putting there). The first frame is also timed on a load
// from the site kept by the service worker (a second visit). Prints a table and, last,
// one JSON line.
//
// usage: node bench/web_measure.mjs WEB_BUILD [seconds per CPU figure, default 10]
//                                   [window WxH[@RATIO][t], default 1024x800] [runs, default 1]
// (@RATIO: device pixels per CSS pixel; t: a touch screen, as a phone: 390x844@3t)
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launchChromium, missingTool, serveFolder } from '../tests/web/chromium.mjs';

const site = join(resolve(process.argv[2] ?? 'build-web'), 'site');
const seconds = Number(process.argv[3] ?? 10);
const windowArg = /^(\d+)x(\d+)(?:@(\d+(?:\.\d+)?))?(t?)$/.exec(process.argv[4] ?? '1024x800') ?? [];
const [viewWidth, viewHeight, viewRatio] = [Number(windowArg[1]), Number(windowArg[2]), Number(windowArg[3] ?? 1)];
const viewTouch = windowArg[4] === 't';
const viewport = { width: viewWidth, height: viewHeight, deviceScaleFactor: viewRatio, hasTouch: viewTouch, isMobile: viewTouch };
const runs = Number(process.argv[5] ?? 1);
if (!(seconds > 0) || !(viewWidth > 0) || !(viewHeight > 0) || !(runs >= 1)) {
  console.error('usage: node bench/web_measure.mjs WEB_BUILD [seconds] [WxH] [runs]');
  process.exit(2);
}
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
// canvas.html?w=&h=&x=&y=&cw=&ch=&puts=&rows=: the canvas (cw x ch) shown as w x h page
// pixels at (x, y), given `puts` times a second a band of `rows` rows, by turns near its
// top and near its bottom: the rate and the rows the game's page put in play, so that
// what it costs the browser to take and show them is measured without the game.
writeFileSync(join(root, 'canvas.html'), `<!doctype html><title>a changing canvas</title>
<body style="margin:0;background:#101018"><canvas></canvas><script>
const q = Object.fromEntries(new URLSearchParams(location.search));
const canvas = document.querySelector('canvas');
canvas.width = q.cw;
canvas.height = q.ch;
canvas.style = \`position:absolute;left:\${q.x}px;top:\${q.y}px;width:\${q.w}px;height:\${q.h}px\`;
const c = canvas.getContext('2d', { alpha: false });
const rows = Math.max(1, Math.min(canvas.height, Math.round(Number(q.rows))));
const band = new ImageData(canvas.width, rows);
const start = performance.now();
let n = 0;
(function frame(now) {
  // The puts due by now, as the page's would have come.
  while (n < ((now - start) / 1000) * Number(q.puts)) {
    new Uint32Array(band.data.buffer).fill(0xff000000 | ((++n * 2654435761) & 0xffffff));
    const room = canvas.height - rows;
    c.putImageData(band, 0, n % 2 ? (n * 7) % (room / 4 + 1) : room - ((n * 7) % (room / 4 + 1)));
  }
  requestAnimationFrame(frame);
})(start);
</script>
`);
// A stage played by a player who steps the XIA now and then and fires.
let play = 'wait Enter\n';
for (let i = 0; i < 4 * (seconds + 10); ++i) play += `+250 ${['4', '6', 'F', '6', '4', 'r'][i % 6]}\n`;
writeFileSync(join(root, 'keys/play.keys'), play);
const server = await serveFolder(root);

// User + system ticks of the browser's processes of this profile: the renderers only,
// or every one of them.
function browserTicks(profile, renderersOnly) {
  let ticks = 0;
  for (const pid of readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    let cmdline;
    try {
      cmdline = readFileSync(`/proc/${pid}/cmdline`, 'latin1');
    } catch {
      continue;
    }
    if (!cmdline.includes(profile) || (renderersOnly && !cmdline.includes('--type=renderer'))) continue;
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

// Every run's value of each figure, for the medians.
const samples = {};
const note = (name, value) => (samples[name] ??= []).push(value);
const median = (values) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};

// Opens path in a fresh browser, waits for ready(page), then the renderer's and the
// whole browser's share of a core over `seconds`, in per cent.
async function cpuOf(run, name, path, ready, after = async () => {}) {
  const profile = join(work, `profile-${name}-${run}`);
  const browser = await launchChromium(profile);
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const t0 = Date.now();
  await page.goto(`${server.origin}${path}`, { waitUntil: 'load' });
  await ready(page, t0);
  await sleep(1000);
  const before = browserTicks(profile, true), beforeAll = browserTicks(profile, false), wallBefore = Date.now();
  await sleep(seconds * 1000);
  const used = browserTicks(profile, true) - before, usedAll = browserTicks(profile, false) - beforeAll;
  const wall = (Date.now() - wallBefore) / 1000;
  await after(page);
  await browser.close();
  note(`cpu_${name}_percent`, (100 * used) / kTicksPerSecond / wall);
  note(`cpu_${name}_browser_percent`, (100 * usedAll) / kTicksPerSecond / wall);
}

for (let run = 0; run < runs; ++run) {
  let screen = null;
  await cpuOf(run, 'empty', '/empty.html', async () => {});
  await cpuOf(run, 'menu', '/site/index.html?skip-opening&autostart', async (page, t0) => {
    await page.waitForFunction(() => window.vantu6.firstFrameMs !== null, { timeout: 30_000 });
    note('first_frame_ms', await page.evaluate(() => window.vantu6.firstFrameMs));
    note('load_to_first_frame_ms', Date.now() - t0);
    await sleep(2000);  // the menu is drawn and waits
    screen = await page.evaluate(() => {
      const s = document.getElementById('screen'), r = s.getBoundingClientRect();
      return { w: r.width, h: r.height, x: r.left, y: r.top, cw: s.width, ch: s.height };
    });
  });
  figures.screen = `${screen.cw}x${screen.ch} shown as ${screen.w}x${screen.h}`;
  let counted = null, rates = null;
  await cpuOf(run, 'play', '/site/index.html?skip-opening&autostart&seed=7&input=/keys/play.keys', async (page) => {
    await sleep(4000);  // the stage's start
    counted = await page.evaluate(() => ({ puts: window.vantu6.puts, rows: window.vantu6.rowsPut, t: performance.now() }));
  }, async (page) => {
    // What the game's frames cost the page: scaling the changed rows and putting them.
    const f = await page.evaluate(() => ({ frames: window.vantu6.frames, ms: window.vantu6.frameMs,
                                           max: window.vantu6.frameMaxMs, puts: window.vantu6.puts,
                                           rows: window.vantu6.rowsPut, t: performance.now() }));
    if (f.frames > 0) {
      note('frame_cost_us', (1000 * f.ms) / f.frames);
      note('frame_cost_max_us', 1000 * f.max);
    }
    // The rows the page put over the measured seconds, and how often.
    const puts = f.puts - counted.puts, s = (f.t - counted.t) / 1000;
    if (puts > 0 && s > 0) {
      rates = { puts: puts / s, rows: (f.rows - counted.rows) / puts };
      note('play_puts_per_s', rates.puts);
      note('play_rows_per_put', rates.rows);
    }
  });
  // A bare canvas given the same rows at the same rate: the browser's share of play.
  const same = rates ?? { puts: 60, rows: 2 };
  await cpuOf(run, 'canvas', `/canvas.html?${new URLSearchParams({ ...screen, ...same })}`, async () => {});
  note('cpu_page_own_percent', samples.cpu_play_percent.at(-1) - samples.cpu_canvas_percent.at(-1));
}
// A second visit: the site as the service worker kept it at the first, with the server's
// files not asked for (the network gone), to the first frame.
for (let run = 0; run < runs; ++run) {
  const browser = await launchChromium(join(work, `profile-cached-${run}`));
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const url = `${server.origin}/site/index.html?skip-opening&autostart`;
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null && window.vantu6.firstFrameMs !== null,
                             { timeout: 30_000 });
  await page.setOfflineMode(true);
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => window.vantu6.firstFrameMs !== null, { timeout: 30_000 });
  note('first_frame_cached_ms', await page.evaluate(() => window.vantu6.firstFrameMs));
  await browser.close();
}
server.stop();
rmSync(work, { recursive: true, force: true });

for (const [name, values] of Object.entries(samples)) {
  figures[name] = name.endsWith('_ms') ? Math.round(median(values)) : Math.round(10 * median(values)) / 10;
}
figures.runs = runs;
figures.seconds = seconds;
figures.window = `${viewWidth}x${viewHeight}${viewRatio !== 1 ? `@${viewRatio}` : ''}${viewTouch ? ' touch' : ''}`;

const cpu = (name) => `${figures[`cpu_${name}_percent`]} % of a core (the whole browser ${figures[`cpu_${name}_browser_percent`]} %)`;
const rows = [
  ['site, raw', `${figures.site_kb} KB (wasm ${figures.wasm_kb} KB)`],
  ['site, gzipped', `${figures.site_gzip_kb} KB (wasm ${figures.wasm_gzip_kb} KB)`],
  ['load to first frame', `${figures.first_frame_ms} ms after navigation start (page's clock), ` +
                          `${figures.load_to_first_frame_ms} ms from the request (test's clock)`],
  ['first frame from the cache', `${figures.first_frame_cached_ms} ms after navigation start, offline, ` +
                                 'from the service worker\'s copy'],
  ['renderer CPU, empty page', cpu('empty')],
  ['renderer CPU, waiting menu', cpu('menu')],
  ['renderer CPU, in play', cpu('play')],
  [`renderer CPU, a bare canvas given the same rows`, `${cpu('canvas')} (${figures.screen}, ` +
   `${figures.play_puts_per_s} puts a second of ${figures.play_rows_per_put} rows)`],
  ['the page\'s own share of play', `${figures.cpu_page_own_percent} % of a core (play less the bare canvas)`],
];
if (figures.frame_cost_us !== undefined)
  rows.push(['a frame in play', `${figures.frame_cost_us} us on average to scale and put its rows ` +
                                `(the longest ${figures.frame_cost_max_us} us)`]);
console.log(`median of ${runs} run(s), ${seconds} s each, window ${figures.window}`);
for (const [k, v] of rows) console.log(`${k.padEnd(30)} ${v}`);
console.log(JSON.stringify(figures));
