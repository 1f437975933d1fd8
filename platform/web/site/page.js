// The page around the game: URL parameters, the start card, the canvas scaled crisp to
// the window, the keys into the game's queue, sound through an AudioWorklet, full
// screen and mute, and the run's end (with its trace, for tests).
//
// URL parameters: seed=N, input=URL (a key script on this site, as --input),
// skip-opening (start at the menu), trace (keep the run's trace: window.vantu6.trace
// once the run has ended), autostart (start without waiting for a key or click; no
// sound then until one comes).
'use strict';

(() => {
  const params = new URLSearchParams(location.search);
  const stage = document.getElementById('stage');
  const screenCanvas = document.getElementById('screen');
  const screenContext = screenCanvas.getContext('2d', { alpha: false });
  const picture = document.createElement('canvas');  // the machine's picture, pixel for pixel
  const pictureContext = picture.getContext('2d', { alpha: false, willReadFrequently: true });
  const status = document.getElementById('status');
  const pausedCard = document.getElementById('paused');
  const muteButton = document.getElementById('mute');

  // What tests and the curious can read.
  const vantu6 = (window.vantu6 = { started: false, ended: false, status: null, trace: null, errors: [],
                                    firstFrameMs: null, samplesQueued: 0, loudest: 0,
                                    pictureCanvas: () => picture,
                                    volume: () => (sound.gain ? sound.gain.gain.value : null) });

  const say = (text, isError) => {
    status.textContent = text;
    status.style.color = isError ? '#ff5555' : '#55ff55';
  };

  // ---- the picture, enlarged by whole factors and smoothed to the 4:3 area ----
  let factorX = 1, factorY = 1;
  function layout() {
    // The largest 4:3 area of whole device pixels that fits the stage.
    const ratio = window.devicePixelRatio || 1;
    const boxW = Math.floor(stage.clientWidth * ratio), boxH = Math.floor(stage.clientHeight * ratio);
    const unit = Math.max(1, Math.floor(Math.min(boxW / 4, boxH / 3)));
    const areaW = 4 * unit, areaH = 3 * unit;
    factorX = Math.max(1, Math.floor(areaW / picture.width));
    factorY = Math.max(1, Math.floor(areaH / picture.height));
    screenCanvas.width = picture.width * factorX;
    screenCanvas.height = picture.height * factorY;
    screenCanvas.style.width = `${areaW / ratio}px`;
    screenCanvas.style.height = `${areaH / ratio}px`;
    screenContext.imageSmoothingEnabled = false;
    if (vantu6.started) screenContext.drawImage(picture, 0, 0, screenCanvas.width, screenCanvas.height);
    else drawStartCard();
  }
  picture.width = 640;
  picture.height = 480;

  function drawStartCard() {
    const c = screenContext, w = screenCanvas.width, h = screenCanvas.height;
    c.fillStyle = '#000';
    c.fillRect(0, 0, w, h);
    c.textAlign = 'center';
    c.textBaseline = 'middle';
    c.fillStyle = '#ffff55';
    c.font = `bold ${Math.round(h / 9)}px serif`;
    c.fillText('Vantu VI', w / 2, h * 0.38);
    c.fillStyle = '#55ffff';
    c.font = `${Math.round(h / 24)}px monospace`;
    c.fillText(ready ? 'press a key or click to start' : 'loading\u2026', w / 2, h * 0.6);
  }

  // ---- the game's side (platform/web/page_bridge.cpp calls these) ----
  let keyWaiter = null;
  const kShortWaitMs = 40;    // waits up to this long end on a frame of the browser's
  const kHalfFrameMs = 8;     // half of a 60 Hz display's frame
  const page = {
    width: 640,
    keys: [],
    pictureSize(width, height) {
      page.width = width;
      picture.width = width;
      picture.height = height;
      layout();
    },
    putRows(rgba, first, rows) {
      if (vantu6.firstFrameMs === null) vantu6.firstFrameMs = performance.now();
      const image = new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length), picture.width, rows);
      pictureContext.putImageData(image, 0, first);
      // At the picture's own size the rows go straight to the screen; larger, they are
      // enlarged there by the whole factors.
      if (factorX === 1 && factorY === 1) screenContext.putImageData(image, 0, first);
      else screenContext.drawImage(picture, 0, first, picture.width, rows, 0, first * factorY, picture.width * factorX,
                                   rows * factorY);
    },
    wait(ms, untilKey) {
      return new Promise((resolve) => {
        let timer = 0, frame = 0;
        const done = () => {
          clearTimeout(timer);
          cancelAnimationFrame(frame);
          keyWaiter = null;
          resolve();
        };
        if (!untilKey && ms < kShortWaitMs && document.visibilityState === 'visible') {
          // The game's pace between refreshes: the wait ends in the browser's frame that
          // begins nearest its end, so the rows drawn next are painted in that frame and
          // the page wakes once a frame, not for a timer and again for the frame.
          const end = performance.now() + ms;
          const onFrame = (t) => {
            if (t + kHalfFrameMs >= end) done();
            else frame = requestAnimationFrame(onFrame);
          };
          frame = requestAnimationFrame(onFrame);
          timer = setTimeout(done, ms + 50);  // the frames stop when the tab is hidden
        } else {
          timer = setTimeout(done, ms);
        }
        if (untilKey) keyWaiter = done;
      });
    },
    audioRate: () => (sound.node && sound.context.state === 'running' ? sound.context.sampleRate : 0),
    queueAudio(samples) {
      if (!sound.node) return;
      vantu6.samplesQueued += samples.length;
      for (let i = 0; i < samples.length; ++i) vantu6.loudest = Math.max(vantu6.loudest, Math.abs(samples[i]));
      sound.node.port.postMessage(samples, [samples.buffer]);
    },
    toggleFullscreen,
    ended: (code) => ended(code),
    showPaused(paused) {
      pausedCard.hidden = !paused;
    },
    offerPicture(png) {
      const link = document.createElement('a');
      const stamp = new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15);
      link.download = `vantu6-${stamp}.png`;
      link.href = URL.createObjectURL(new Blob([png], { type: 'image/png' }));
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    },
  };

  // ---- sound: started by the first key or click, as browsers ask ----
  const sound = { context: null, node: null, gain: null, muted: localStorage.getItem('vantu6-muted') === '1' };
  async function startSound() {
    if (sound.context) {
      sound.context.resume();
      return;
    }
    try {
      sound.context = new AudioContext({ sampleRate: 48000, latencyHint: 'interactive' });
      await sound.context.audioWorklet.addModule('speaker-worklet.js');
      sound.gain = sound.context.createGain();
      sound.gain.gain.value = sound.muted ? 0 : 1;
      sound.node = new AudioWorkletNode(sound.context, 'vantu6-speaker', { numberOfInputs: 0, outputChannelCount: [1] });
      sound.node.connect(sound.gain).connect(sound.context.destination);
      await sound.context.resume();
    } catch (e) {
      console.warn(`vantu6: playing without sound: ${e}`);
    }
  }
  function setMuted(muted) {
    sound.muted = muted;
    localStorage.setItem('vantu6-muted', muted ? '1' : '0');
    muteButton.setAttribute('aria-pressed', String(muted));
    muteButton.textContent = muted ? 'Sound off' : 'Mute';
    if (sound.gain) sound.gain.gain.value = muted ? 0 : 1;
  }
  muteButton.addEventListener('click', () => setMuted(!sound.muted));
  setMuted(sound.muted);

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else stage.requestFullscreen().catch((e) => console.warn(`vantu6: no full screen: ${e}`));
  }
  document.getElementById('fullscreen').addEventListener('click', () => {
    toggleFullscreen();
    screenCanvas.focus();
  });

  // ---- keys ----
  // Keys the browser keeps: reload, full screen, its tools, and its own shortcuts.
  const browserKeys = new Set(['F5', 'F11', 'F12']);
  const kMostQueued = 64;  // the PC's buffer holds 15; the rest is only a hand-over
  window.addEventListener('keydown', (e) => {
    if (e.metaKey || browserKeys.has(e.code) || (e.ctrlKey && /^Key[RWTNLQ]$/.test(e.code))) return;
    e.preventDefault();
    if (!vantu6.started) {
      if (!e.repeat) start(true);
      return;
    }
    if (vantu6.ended) return;
    if (page.keys.length < kMostQueued) {
      page.keys.push({ code: e.code, key: e.key, alt: e.altKey, ctrl: e.ctrlKey, shift: e.shiftKey, repeat: e.repeat });
    }
    if (keyWaiter) keyWaiter();
  }, true);
  screenCanvas.addEventListener('click', () => {
    if (!vantu6.started) start(true);
    else startSound();
    screenCanvas.focus();
  });

  // ---- the run ----
  let ready = false, startWanted = false, inputText = null;
  const args = [];
  if (params.has('seed')) args.push('--seed', params.get('seed'));
  if (params.has('skip-opening')) args.push('--skip-opening');
  if (params.has('trace')) args.push('--trace', '/trace.jsonl', '--trace-tones', '--trace-text');

  async function loadInput() {
    if (!params.has('input')) return true;
    const url = new URL(params.get('input'), location.href);
    if (url.origin !== location.origin) {
      say(`The key script must come from this site (${location.origin}), not ${url.origin}.`, true);
      return false;
    }
    const response = await fetch(url);
    if (!response.ok) {
      say(`Cannot load the key script ${url.pathname}: ${response.status} ${response.statusText}`, true);
      return false;
    }
    inputText = await response.text();
    return true;
  }

  function start(withSound) {
    if (withSound) startSound();
    if (!ready) {
      startWanted = true;
      return;
    }
    if (vantu6.started) return;
    vantu6.started = true;
    if (inputText !== null) {
      Module.FS.writeFile('/keys.txt', inputText);
      args.push('--input', '/keys.txt');
    }
    say('');
    Module.callMain(args);
  }

  function ended(code) {
    if (vantu6.ended) return;
    vantu6.status = code;
    if (params.has('trace')) {
      try {
        vantu6.trace = Module.FS.readFile('/trace.jsonl', { encoding: 'utf8' });
      } catch (e) {
        vantu6.trace = '';
      }
    }
    vantu6.ended = true;
    say(code === 0 ? 'The game has ended. Reload the page to play again.' : `The game stopped (status ${code}).`, code !== 0);
  }

  window.Module = {
    page,
    noInitialRun: true,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onExit: ended,  // a run that ended before its first wait (a bad key script)
    onAbort: (what) => {
      vantu6.errors.push(String(what));
      say(`The game failed: ${what}`, true);
    },
    onRuntimeInitialized: async () => {
      if (!(await loadInput())) return;
      ready = true;
      if (!vantu6.started) drawStartCard();
      if (startWanted || params.has('autostart')) start(false);
    },
  };

  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);
  layout();
  const script = document.createElement('script');
  script.src = 'vantu6.js';
  document.body.appendChild(script);
})();
