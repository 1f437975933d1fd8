// The machine's Chromium through puppeteer-core, and a folder served on 127.0.0.1 by
// python's http.server: what the browser tests and the web measurements share.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';

// Why Chromium or puppeteer-core cannot be had here, or null.
export async function missingTool() {
  if (!findChromium()) return 'Chromium is not installed (scripts/web-deps installs it)';
  try {
    await import('puppeteer-core');
  } catch (e) {
    return `puppeteer-core is not installed in tests/web/node_modules (scripts/web-deps installs it): ${e.message}`;
  }
  return null;
}

function findChromium() {
  return ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find((p) => existsSync(p)) ?? null;
}

// Serves root on a free port of 127.0.0.1: { origin, port, stop() }.
export async function serveFolder(root) {
  const server = spawn('python3', ['-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', root],
                       { stdio: ['ignore', 'pipe', 'pipe'] });
  const port = await new Promise((resolvePort, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error(`http.server did not start: ${text}`)), 10_000);
    server.stdout.on('data', (d) => {
      text += d;
      const m = /port (\d+)/.exec(text);
      if (m) {
        clearTimeout(timer);
        resolvePort(Number(m[1]));
      }
    });
    server.on('exit', (code) => reject(new Error(`http.server exited with ${code}: ${text}`)));
  });
  return { origin: `http://127.0.0.1:${port}`, port, stop: () => server.kill() };
}

// A headless Chromium with a fresh profile in profileDir; the network is closed here,
// so everything that would reach out on its own is off. extraArgs go on its command line.
export async function launchChromium(profileDir, extraArgs = []) {
  const puppeteer = (await import('puppeteer-core')).default;
  // The sandbox needs a user other than root; as root Chromium refuses to start with it.
  const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;
  return puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    args: [...(asRoot ? ['--no-sandbox'] : []), '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--autoplay-policy=no-user-gesture-required', `--user-data-dir=${join(profileDir)}`, ...extraArgs],
  });
}
