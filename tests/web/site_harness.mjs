// What the page's device, offline and recording tests share: the arguments, a served
// copy of the site, one headless Chromium, pages that note their console errors and any
// request beyond 127.0.0.1, native headless runs to hold the page against, and the
// named checks with their summary.
import { spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve } from 'node:path';
import { launchChromium, missingTool, serveFolder } from './chromium.mjs';

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Parses the arguments and sets up the folder, the server and the browser (exits 77
// when the web build or a tool is missing). root/site is the site, root/ the server's.
export async function startHarness(testName) {
  if (process.argv.length !== 5) {
    console.error(`usage: node ${testName} NATIVE_BINARY WEB_BUILD SOURCE_DIR`);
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
  const work = mkdtempSync(join(tmpdir(), 'vantu6-page-'));
  const root = join(work, 'root');
  mkdirSync(root, { recursive: true });
  const h = { nativeBinary, webBuild, sourceDir, site, work, root, passed: 0, failed: 0, servers: [] };

  h.serve = async (folder = root) => {
    const server = await serveFolder(folder);
    h.servers.push(server);
    return server;
  };
  // A server of our own for what python's cannot do: serve another folder on the same
  // origin (a new build of the site) and go down (the network gone) and up again.
  h.switchableServer = async (folder) => {
    const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.json': 'application/json',
                    '.wasm': 'application/wasm', '.png': 'image/png', '.keys': 'text/plain' };
    const state = { root: folder, down: false, requests: 0 };
    const server = createServer((request, response) => {
      if (state.down) {
        request.socket.destroy();
        return;
      }
      ++state.requests;
      let path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
      if (path.endsWith('/')) path += 'index.html';
      const file = join(state.root, path);
      if (!file.startsWith(state.root) || !existsSync(file) || !statSync(file).isFile()) {
        response.writeHead(404, { 'Content-Type': 'text/plain' });
        response.end('not found');
        return;
      }
      response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream', 'Cache-Control': 'no-cache' });
      response.end(readFileSync(file));
    });
    await new Promise((r) => server.listen(0, '127.0.0.1', r));
    const handle = { origin: `http://127.0.0.1:${server.address().port}`, state, stop: () => { server.closeAllConnections(); server.close(); } };
    h.servers.push(handle);
    return handle;
  };
  h.browser = await launchChromium(join(work, 'profile'));

  // A page of a server, with what it says on its console and every request it makes.
  h.openPage = async (url, { viewport = { width: 1024, height: 800 }, beforeLoad = null, context = null } = {}) => {
    const page = await (context ?? h.browser).newPage();
    await page.setViewport(viewport);
    const seen = { errors: [], foreign: [] };
    page.on('console', (m) => {
      if (m.type() === 'error') seen.errors.push(m.text());
    });
    page.on('pageerror', (e) => seen.errors.push(e.message));
    page.on('request', (request) => {
      const u = new URL(request.url());
      if (!['data:', 'blob:'].includes(u.protocol) && u.hostname !== '127.0.0.1') seen.foreign.push(request.url());
    });
    if (beforeLoad) await beforeLoad(page);
    await page.goto(url, { waitUntil: 'load' });
    return { page, seen };
  };

  // Runs the native headless build with a key script in a folder of its own.
  h.nativeRun = (name, keys, args) => {
    const dir = join(work, `native-${name}`);
    mkdirSync(dir);
    copyFileSync(join(sourceDir, 'aboutond.txt'), join(dir, 'aboutond.txt'));
    writeFileSync(join(dir, 'keys.txt'), keys);
    const r = spawnSync(nativeBinary, ['--headless', '--input', 'keys.txt', '--trace', 'trace.jsonl', ...args],
                        { cwd: dir, input: '', timeout: 120_000 });
    return { dir, status: r.status, stderr: String(r.stderr) };
  };

  h.check = async (name, body) => {
    try {
      const problems = await body();
      if (problems.length) throw new Error(problems.join('\n  '));
      ++h.passed;
      console.log(`ok   ${name}`);
    } catch (e) {
      ++h.failed;
      console.log(`FAIL ${name}:\n  ${e.stack || e}`);
    }
  };

  h.finish = async () => {
    await h.browser.close();
    for (const s of h.servers) s.stop();
    console.log(`${h.passed} passed, ${h.failed} failed`);
    if (h.failed === 0) rmSync(work, { recursive: true, force: true });
    else console.log(`(kept: ${work})`);
    process.exit(h.failed ? 1 : 0);
  };
  return h;
}

// The key bytes the game read, with the phase it was in, from a trace's lines.
export function keysByPhase(trace) {
  const out = [];
  let phase = '';
  for (const line of trace.split('\n')) {
    if (!line) continue;
    const e = JSON.parse(line);
    if (e.ev === 'phase') phase = e.name;
    else if (e.ev === 'key') out.push({ phase, byte: e.byte, t: e.t });
  }
  return out;
}
