// A video of the game (--video) plays in a browser: headless Chromium opens the WebM and
// the MP4 of a few seconds at the menu, has their size and length, plays them with their
// sound decoded, and a frame of each, drawn on a canvas, is the snapshot of its moment up
// to the codec's small differences.
//
// usage: node video_play_test.mjs NATIVE_BINARY WEB_BUILD SOURCE_DIR   (exit 77: skipped)
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { launchChromium, missingTool, serveFolder } from './chromium.mjs';
import { decodePng } from './png.mjs';

const [native, , source] = process.argv.slice(2).map((p) => resolve(p));
const missing = await missingTool();
if (missing) {
  console.log(`skipped: ${missing}`);
  process.exit(77);
}
const work = mkdtempSync(join(tmpdir(), 'vantu6-video-'));
copyFileSync(join(source, 'aboutond.txt'), join(work, 'aboutond.txt'));
// The menu, drawn at the start and then still while it waits for its Esc at 3 s.
writeFileSync(join(work, 'menu.keys'), '3000 Esc\n');
const frameS = 1.5;
for (const file of ['run.webm', 'run.mp4']) {
  try {
    execFileSync(native, ['--headless', '--seed', '7', '--skip-opening', '--input', 'menu.keys', '--max-ms', '4000',
                          '--video', file, '--video-scale', '1', '--snap', `2000:${file}.png`],
                 { cwd: work, stdio: 'pipe' });
  } catch (e) {
    if (e.status !== 3) throw new Error(`the run for ${file} failed: ${e.stderr}`);
  }
}

const server = await serveFolder(work);
const browser = await launchChromium(join(work, 'profile'));
let failures = 0;
try {
  const page = await browser.newPage();
  await page.goto(`${server.origin}/aboutond.txt`);
  for (const file of ['run.webm', 'run.mp4']) {
    const got = await page.evaluate(async (src, at) => {
      const video = document.createElement('video');
      video.muted = true;
      video.src = src;
      document.body.append(video);
      const event = (name) => new Promise((resolve, reject) => {
        video.addEventListener(name, resolve, { once: true });
        video.addEventListener('error', () => reject(new Error(`error ${video.error?.code}: ${video.error?.message}`)),
                               { once: true });
      });
      await event('loadedmetadata');
      const shape = { width: video.videoWidth, height: video.videoHeight, duration: video.duration };
      // Played from the start (the test's server cannot serve parts of a file, so the
      // browser does not seek); the first frame presented at or after the moment is drawn.
      const canvas = document.createElement('canvas');
      canvas.width = video.videoWidth;
      canvas.height = video.videoHeight;
      const ctx = canvas.getContext('2d');
      const drawn = new Promise((resolve) => {
        const look = (now, frame) => {
          if (frame.mediaTime < at) {
            video.requestVideoFrameCallback(look);
            return;
          }
          ctx.drawImage(video, 0, 0);
          resolve(frame.mediaTime);
        };
        video.requestVideoFrameCallback(look);
      });
      await video.play();
      const drawnAt = await Promise.race([drawn, new Promise((resolve) => setTimeout(() => resolve(-1), 10_000))]);
      const pixels = Array.from(ctx.getImageData(0, 0, canvas.width, canvas.height).data);
      await new Promise((resolve) => setTimeout(resolve, 500));
      const played = video.currentTime;
      video.pause();
      return { ...shape, pixels, drawnAt, played, audioBytes: video.webkitAudioDecodedByteCount ?? -1 };
    }, `${server.origin}/${file}`, frameS);
    const problems = [];
    if (got.width !== 640 || got.height !== 480) problems.push(`size ${got.width} x ${got.height}`);
    if (Math.abs(got.duration - 4.0) > 0.05) problems.push(`duration ${got.duration} s for a run of 4 s`);
    if (got.drawnAt < 0) problems.push('no frame was presented after the moment');
    if (got.played < got.drawnAt + 0.2) problems.push(`stopped at ${got.played} s`);
    if (got.audioBytes === 0) problems.push('no sound decoded');
    // The frame against the snapshot: on average within a few levels, and three in four of
    // the snapshot's lit pixels within a quarter of the range (the codecs blur thin coloured lines).
    const shot = decodePng(readFileSync(join(work, `${file}.png`)));
    let sum = 0, lit = 0, close = 0, n = 0;
    for (let i = 0, p = 0; i < got.pixels.length; i += 4, p += 3) {
      let worst = 0;
      for (let c = 0; c < 3; c++) {
        const d = Math.abs(got.pixels[i + c] - shot.rgb[p + c]);
        sum += d;
        worst = Math.max(worst, d);
      }
      if (shot.rgb[p] + shot.rgb[p + 1] + shot.rgb[p + 2] > 0) {
        lit++;
        if (worst < 64) close++;
      }
      n++;
    }
    const mean = sum / (3 * n);
    if (mean > 4 || lit === 0 || close < 0.75 * lit)
      problems.push(`the frame is not the snapshot: mean difference ${mean.toFixed(2)}, ` +
                    `${(100 * close / Math.max(lit, 1)).toFixed(1)} % of its ${lit} lit pixels close`);
    console.log(`${problems.length ? 'FAIL' : 'ok'}: ${file} plays in Chromium (the frame at ${got.drawnAt} s: mean ` +
                `difference ${mean.toFixed(2)}, ${close} of ${lit} lit pixels close; sound ${got.audioBytes} bytes decoded)${problems.length ? ': ' + problems.join('; ') : ''}`);
    failures += problems.length ? 1 : 0;
  }
} finally {
  await browser.close();
  server.stop();
  rmSync(work, { recursive: true, force: true });
}
process.exit(failures ? 1 : 0);
