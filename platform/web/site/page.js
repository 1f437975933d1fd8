// The page around the game: URL parameters, the start card, the canvas scaled crisp to
// the window, the keys into the game's queue, the on-screen controls of a touch screen
// and the browser's gamepads (through the window's gamepad table, in the game), sound
// through an AudioWorklet, full screen and mute, the settings (kept in localStorage),
// recordings (every game recorded; one opened from a file, a drop or a #rec= link is
// watched), and the run's end (with its trace, for tests) with "Play again", "Save
// recording" and "Copy link".
//
// URL parameters: seed=N, input=URL (a key script on this site, as --input),
// skip-opening (start at the menu), trace (keep the run's trace: window.vantu6.trace
// once the run has ended), autostart (start without waiting for a key or click; no
// sound then until one comes), scaling=sharp|integer|nearest (as the window's; else the
// settings'); #rec=... (a recording to watch, see below).
'use strict';

(() => {
  const params = new URLSearchParams(location.search);
  const stage = document.getElementById('stage');
  const screenCanvas = document.getElementById('screen');
  const screenContext = screenCanvas.getContext('2d', { alpha: false });
  const status = document.getElementById('status');
  const pausedCard = document.getElementById('paused');
  const muteButton = document.getElementById('mute');
  // A touch screen gets the on-screen controls (a keyboard beside them keeps working).
  const touch = navigator.maxTouchPoints > 0 || 'ontouchstart' in window;

  // What tests and the curious can read.
  const vantu6 = (window.vantu6 = { started: false, ended: false, status: null, trace: null, errors: [], wanted: '', phase: '', phases: [], touch,
                                    firstFrameMs: null, samplesQueued: 0, loudest: 0,
                                    frames: 0, frameMs: 0, frameMaxMs: 0, puts: 0, rowsPut: 0,
                                    pictureCanvas: () => pictureCanvas(),
                                    setScaling: (name) => setScaling(name),
                                    volume: () => (sound.gain ? sound.gain.gain.value : null) });

  const say = (text, isError) => {
    status.textContent = text;
    status.style.color = isError ? '#ff5555' : '#55ff55';
  };

  // ---- the picture: the canvas in device pixels, the game scales into it ----
  // The game scales the picture into the canvas itself, with the window's scaler, so the
  // browser shows the canvas's pixels as they are. The area is the largest 4:3 one of
  // whole device pixels in the stage (integer: 640 x 480 times the largest whole factor
  // that fits), and the canvas is made exactly as large as the browser lays it out in
  // device pixels.
  const scalings = ['sharp', 'integer', 'nearest'];
  let scaling = Math.max(0, scalings.indexOf(params.get('scaling') ?? 'sharp'));
  const area = { width: 0, height: 0, scaling };
  let shownAt = '';  // the canvas's CSS size and the device pixel ratio it was set for
  let laidOut = { width: 0, height: 0 };  // the area in device pixels it was set for
  let devicePixels = null;  // the canvas's size as laid out there, in device pixels, when the browser says it
  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const boxW = Math.floor(stage.clientWidth * ratio), boxH = Math.floor(stage.clientHeight * ratio);
    const k = Math.floor(Math.min(boxW / 640, boxH / 480));
    let areaW, areaH;
    if (scalings[scaling] === 'integer' && k >= 1) {
      areaW = 640 * k;
      areaH = 480 * k;
    } else {
      const unit = Math.max(1, Math.floor(Math.min(boxW / 4, boxH / 3)));
      areaW = 4 * unit;
      areaH = 3 * unit;
    }
    const place = `${areaW / ratio}px ${areaH / ratio}px at ${ratio}`;
    if (devicePixels && devicePixels.place === place) {
      // The same place (another scaling that gives the same area): the size it is shown at.
      setCanvasSize(devicePixels.width, devicePixels.height);
      return;
    }
    screenCanvas.style.width = `${areaW / ratio}px`;
    screenCanvas.style.height = `${areaH / ratio}px`;
    shownAt = place;
    devicePixels = null;
    laidOut = { width: areaW, height: areaH };
    setCanvasSize(areaW, areaH);
  }
  function setCanvasSize(width, height) {
    if (screenCanvas.width !== width || screenCanvas.height !== height) {
      // Until the game draws for the new size (at its next refresh, or now if it waits),
      // the old picture stretched.
      const old = vantu6.started ? copyOf(screenCanvas) : null;
      screenCanvas.width = width;
      screenCanvas.height = height;
      if (old) screenContext.drawImage(old, 0, 0, width, height);
    }
    area.width = width;
    area.height = height;
    area.scaling = scaling;
    if (!vantu6.started) drawStartCard();
    else if (keyWaiter) keyWaiter();
  }
  function copyOf(canvas) {
    const c = document.createElement('canvas');
    c.width = canvas.width;
    c.height = canvas.height;
    c.getContext('2d').drawImage(canvas, 0, 0);
    return c;
  }
  // Where the CSS size is no whole number of device pixels, the browser rounds it: the
  // canvas takes the size it is shown at. (Only a rounding: an emulated device pixel
  // ratio, as in a browser's device mode, gives the box in CSS pixels.)
  if (typeof ResizeObserver === 'function') {
    new ResizeObserver((entries) => {
      const box = entries[0].devicePixelContentBoxSize?.[0];
      if (!box || Math.abs(box.inlineSize - laidOut.width) > 2 || Math.abs(box.blockSize - laidOut.height) > 2) return;
      devicePixels = { width: box.inlineSize, height: box.blockSize, place: shownAt };
      setCanvasSize(devicePixels.width, devicePixels.height);
    }).observe(screenCanvas, { box: 'device-pixel-content-box' });
  }
  function setScaling(name) {
    const n = scalings.indexOf(name);
    if (n < 0) throw new Error(`no scaling "${name}": ${scalings.join(', ')}`);
    scaling = n;
    layout();
  }

  // The machine's picture as shown, pixel for pixel, read from the game's memory.
  const picture = document.createElement('canvas');
  let pictureIndices = null, pictureColours = null;
  function pictureCanvas() {
    if (!pictureIndices) return picture;
    const indices = pictureIndices(), colours = pictureColours();
    const image = new ImageData(picture.width, picture.height);
    const pixels = new Uint32Array(image.data.buffer);
    for (let i = 0; i < pixels.length; ++i) pixels[i] = colours[indices[i] & 15];
    picture.getContext('2d').putImageData(image, 0, 0);
    return picture;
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
    const hint = cannotStart ? 'cannot start: the line above says why' : !ready ? 'loading\u2026'
      : `${touch ? 'tap' : 'press a key or click'} to ${vantu6.watching ? 'watch the recording' : 'start'}`;
    c.fillText(hint, w / 2, h * 0.6);
  }

  // ---- the game's side (platform/web/page_bridge.cpp calls these) ----
  let keyWaiter = null;
  const kShortWaitMs = 40;    // waits up to this long end on a frame of the browser's
  const kHalfFrameMs = 8;     // half of a 60 Hz display's frame
  const page = {
    keys: [],
    padEvents: [],  // [device (0 the controls, 1 the pads), kind (0 button, 1 stick), index, value]
    phase(name) {
      vantu6.phase = name;
      if (vantu6.phases.length < 1000) vantu6.phases.push(name);
    },
    holdWanted: () => document.hidden && holdWhenHidden(),
    area,
    pictureSize(width, height, indices, colours) {
      picture.width = width;
      picture.height = height;
      pictureIndices = indices;
      pictureColours = colours;
    },
    putPart(rgba, pitch, x, y, w, h) {
      if (vantu6.firstFrameMs === null) vantu6.firstFrameMs = performance.now();
      const image = new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length), pitch, h);
      screenContext.putImageData(image, 0, y, x, 0, w, h);
      ++vantu6.puts;
      vantu6.rowsPut += (w * h) / pitch;  // in whole rows' worth of pixels
    },
    frameCost(ms) {
      ++vantu6.frames;
      vantu6.frameMs += ms;
      vantu6.frameMaxMs = Math.max(vantu6.frameMaxMs, ms);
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
    // What the game waits for, where its picture does not say it (the lock-on game, the
    // text screen's two keys); an error or the run's end keeps the line.
    showWanted(text) {
      if (vantu6.ended || vantu6.errors.length) return;
      vantu6.wanted = text;
      // On a touch screen the lock-on's key is a tap on the picture.
      say(touch ? text.replace(/^press any key to lock on$/, 'tap the picture to lock on') : text);
    },
    offerPicture: (png) => offerDownload('png', new Blob([png], { type: 'image/png' })),
  };
  // A download named vantu6-DATE-TIME.EXTENSION.
  function offerDownload(extension, blob) {
    const link = document.createElement('a');
    const stamp = new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15);
    link.download = `vantu6-${stamp}.${extension}`;
    link.href = URL.createObjectURL(blob);
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  // ---- sound: started by the first key or click, as browsers ask ----
  const sound = { context: null, node: null, gain: null, muted: localStorage.getItem('vantu6-muted') === '1' };
  // Fetched with the page, not at the first key: a newer site taking over meanwhile
  // must not give this page its files.
  const workletSource = fetch('speaker-worklet.js').then((r) => (r.ok ? r.text() : null), () => null);
  async function startSound() {
    if (sound.context) {
      sound.context.resume();
      return;
    }
    try {
      sound.context = new AudioContext({ sampleRate: 48000, latencyHint: 'interactive' });
      const source = await workletSource;
      if (source === null) throw new Error('speaker-worklet.js could not be loaded');
      const worklet = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
      await sound.context.audioWorklet.addModule(worklet);
      URL.revokeObjectURL(worklet);
      sound.gain = sound.context.createGain();
      sound.gain.gain.value = soundGain();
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
    if (sound.gain) sound.gain.gain.value = soundGain();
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
    if (vantu6.ended) return;  // the page's own buttons take the keys now
    if (e.target instanceof Element && e.target.closest('dialog')) return;  // typed into the settings
    e.preventDefault();
    if (!vantu6.started) {
      if (!e.repeat) start(true);
      return;
    }
    if (vantu6.ended) return;
    if (!e.repeat) startSound();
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
  // The lock-on game takes a tap (or a click) anywhere on the picture as its key.
  screenCanvas.addEventListener('pointerdown', (e) => {
    if (!vantu6.started || vantu6.ended || vantu6.phase !== 'lockon') return;
    e.preventDefault();
    typeKey({ code: 'Space', key: ' ', alt: false, ctrl: false, shift: false, repeat: false });
  });
  function typeKey(event) {
    if (page.keys.length < kMostQueued) page.keys.push(event);
    if (keyWaiter) keyWaiter();
  }

  // ---- the on-screen controls and the pads: changes for the game's gamepad table ----
  function padEvent(device, kind, index, value) {
    if (!vantu6.started || vantu6.ended) return;
    if (page.padEvents.length < 4 * kMostQueued) page.padEvents.push([device, kind, index, value]);
    if (keyWaiter) keyWaiter();
  }
  // Each control is a button of the standard pad: the key-script name of the key it
  // types (its data-key) to the button that types it.
  const kControlButton = { Up: 12, Down: 13, 4: 14, 6: 15, F: 0, r: 2, y: 3, Enter: 9, Esc: 8 };
  const controls = [document.getElementById('dpad'), document.getElementById('buttons')];
  const heldBy = new Map();  // pointer id -> the control it holds
  function hold(pointer, button) {
    const was = heldBy.get(pointer);
    if (was === button) return;
    if (was) {
      was.classList.remove('held');
      padEvent(0, 0, kControlButton[was.dataset.key], 0);
    }
    if (button) {
      heldBy.set(pointer, button);
      button.classList.add('held');
      padEvent(0, 0, kControlButton[button.dataset.key], 1);
    } else {
      heldBy.delete(pointer);
    }
  }
  if (touch) {
    document.body.classList.add('touch');
    for (const group of controls) {
      group.hidden = false;
      group.addEventListener('contextmenu', (e) => e.preventDefault());
      group.addEventListener('pointerdown', (e) => {
        const button = e.target.closest('button[data-key]');
        if (!button) return;
        e.preventDefault();
        if (!vantu6.started) start(true);
        else startSound();
        hold(e.pointerId, button);
      });
    }
    // A finger slid from one arrow to the next presses the next; lifted, it lets go.
    window.addEventListener('pointermove', (e) => {
      if (!heldBy.has(e.pointerId)) return;
      const under = document.elementFromPoint(e.clientX, e.clientY)?.closest('#dpad button[data-key]');
      if (under && heldBy.get(e.pointerId).parentElement.id === 'dpad') hold(e.pointerId, under);
    });
    for (const type of ['pointerup', 'pointercancel']) window.addEventListener(type, (e) => hold(e.pointerId, null));
  }

  // The browser's pads as one (as the window's), looked at once a frame while one is
  // connected: the standard mapping's first sixteen buttons (pressed on any pad) and the
  // left stick (the pad's pushed furthest), as changes. A pad pulled out with a direction
  // held lets it go, unless another pad holds it.
  const padsShown = { buttons: new Array(16).fill(false), axes: [0, 0] };
  let padFrame = 0;
  function pollPads() {
    padFrame = 0;
    const pads = [...(navigator.getGamepads ? navigator.getGamepads() : [])].filter((p) => p && p.connected !== false);
    const buttons = new Array(16).fill(false), axes = [0, 0];
    for (const pad of pads) {
      for (let i = 0; i < 16 && i < pad.buttons.length; ++i) buttons[i] ||= Boolean(pad.buttons[i].pressed);
      for (let i = 0; i < 2 && i < pad.axes.length; ++i) {
        const value = Math.max(-32768, Math.min(32767, Math.round(pad.axes[i] * 32767)));
        if (Math.abs(value) > Math.abs(axes[i])) axes[i] = value;
      }
    }
    for (let i = 0; i < 16; ++i) {
      if (buttons[i] !== padsShown.buttons[i]) padEvent(1, 0, i, buttons[i] ? 1 : 0);
      padsShown.buttons[i] = buttons[i];
    }
    for (let i = 0; i < 2; ++i) {
      if (Math.abs(axes[i] - padsShown.axes[i]) >= 1024 || (axes[i] === 0 && padsShown.axes[i] !== 0)) {
        padEvent(1, 1, i, axes[i]);
        padsShown.axes[i] = axes[i];
      }
    }
    if (!vantu6.started && buttons.some((b) => b)) start(false);
    if (pads.length > 0) padFrame = requestAnimationFrame(pollPads);
  }
  window.addEventListener('gamepadconnected', () => {
    if (!padFrame) padFrame = requestAnimationFrame(pollPads);
  });
  window.addEventListener('gamepaddisconnected', () => {
    if (!padFrame) pollPads();
  });
  document.addEventListener('visibilitychange', () => {
    if (keyWaiter) keyWaiter();
  });

  let ready = false, startWanted = false, inputText = null;
  let cannotStart = false;  // the key script could not be loaded

  // ---- the settings, kept in localStorage ----
  const settingsDialog = document.getElementById('settings');
  const volumeInput = document.getElementById('volume'), scalingInput = document.getElementById('scaling');
  const holdInput = document.getElementById('hold-hidden'), keysRefused = document.getElementById('keys-refused');
  const keyInputs = [...settingsDialog.querySelectorAll('input[data-setting]')];
  const storedNumber = (name, fallback) => {
    const n = Number(localStorage.getItem(name));
    return localStorage.getItem(name) !== null && Number.isFinite(n) ? n : fallback;
  };
  // The window's volume curve (its square): half way is a quarter of the power.
  function soundGain() {
    const v = Math.max(0, Math.min(100, storedNumber('vantu6-volume', 100))) / 100;
    return sound.muted ? 0 : v * v;
  }
  const holdWhenHidden = () => localStorage.getItem('vantu6-hold-hidden') !== '0';
  let chosenKeys = {};
  try {
    chosenKeys = JSON.parse(localStorage.getItem('vantu6-keys') ?? '{}') ?? {};
  } catch (e) {
    chosenKeys = {};
  }
  volumeInput.value = String(storedNumber('vantu6-volume', 100));
  document.getElementById('volume-shown').value = volumeInput.value;
  volumeInput.addEventListener('input', () => {
    localStorage.setItem('vantu6-volume', volumeInput.value);
    document.getElementById('volume-shown').value = volumeInput.value;
    if (sound.gain) sound.gain.gain.value = soundGain();
  });
  const storedScaling = localStorage.getItem('vantu6-scaling');
  if (!params.has('scaling') && scalings.includes(storedScaling)) setScaling(storedScaling);
  scalingInput.value = scalings[scaling];
  scalingInput.addEventListener('change', () => {
    localStorage.setItem('vantu6-scaling', scalingInput.value);
    setScaling(scalingInput.value);
  });
  holdInput.checked = holdWhenHidden();
  holdInput.addEventListener('change', () => localStorage.setItem('vantu6-hold-hidden', holdInput.checked ? '1' : '0'));
  // The chosen keys are checked by the game's own rules (the option table, in the
  // game's build) and kept only when it takes them all; a run gets them as options.
  function checkSettings(lines) {
    const text = Module.allocateUTF8(lines);
    const answer = Module._vantu6_check_settings(text);
    Module._free(text);
    const said = answer ? Module.UTF8ToString(answer) : 'no memory to check the keys';
    if (answer) Module._free(answer);
    return said;
  }
  function keysChanged() {
    const wanted = {};
    for (const input of keyInputs) if (input.value.trim()) wanted[input.dataset.setting] = input.value.trim();
    const refusal = checkSettings(Object.entries(wanted).map(([k, v]) => `${k} = ${v}`).join('\n'));
    keysRefused.textContent = refusal;
    vantu6.keysRefused = refusal;
    if (refusal) return;
    chosenKeys = wanted;
    localStorage.setItem('vantu6-keys', JSON.stringify(wanted));
  }
  for (const input of keyInputs) {
    input.value = chosenKeys[input.dataset.setting] ?? '';
    input.disabled = true;  // until the game's rules are loaded
    input.addEventListener('change', keysChanged);
  }
  function settingsReady() {
    for (const input of keyInputs) {
      const name = Module.allocateUTF8(input.dataset.setting);
      input.placeholder = Module.UTF8ToString(Module._vantu6_setting_default(name));
      Module._free(name);
      input.disabled = false;
    }
  }
  document.getElementById('open-settings').addEventListener('click', () => settingsDialog.showModal());
  settingsDialog.addEventListener('close', () => screenCanvas.focus());

  // ---- recordings: every game played here is recorded; one opened is watched ----
  // A recording (a key script) to watch comes from a file opened or dropped (kept over
  // the reload that starts it afresh), or from the address: #rec= and the script,
  // compressed (deflate) and base64url-encoded.
  const kRecordingPath = '/recording.keys';
  const toBase64Url = (bytes) => btoa(String.fromCharCode(...bytes)).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  const fromBase64Url = (text) => Uint8Array.from(atob(text.replace(/-/g, '+').replace(/_/g, '/')), (c) => c.charCodeAt(0));
  async function through(stream, bytes) {
    return new Uint8Array(await new Response(new Blob([bytes]).stream().pipeThrough(stream)).arrayBuffer());
  }
  const packRecording = async (text) => toBase64Url(await through(new CompressionStream('deflate-raw'), new TextEncoder().encode(text)));
  const unpackRecording = async (packed) => new TextDecoder().decode(await through(new DecompressionStream('deflate-raw'), fromBase64Url(packed)));
  vantu6.packRecording = packRecording;
  // The file's own name (letters, digits, . _ -), so that a bad one is named as --input names it.
  let inputName = '/keys.txt';
  const safeName = (name) => (/^[A-Za-z0-9._-]{1,80}$/.test(name) && !/^\.+$/.test(name) ? name : 'recording.keys');
  function watch(text, name) {
    sessionStorage.setItem('vantu6-watch', text);
    sessionStorage.setItem('vantu6-watch-name', safeName(name));
    sessionStorage.setItem('vantu6-play-again', '1');
    location.replace(location.href.replace(/#.*$/, ''));
  }
  const fileInput = document.getElementById('recording-file');
  document.getElementById('open-recording').addEventListener('click', () => fileInput.click());
  fileInput.addEventListener('change', async () => {
    if (fileInput.files.length) watch(await fileInput.files[0].text(), fileInput.files[0].name);
  });
  window.addEventListener('dragover', (e) => {
    e.preventDefault();
    document.body.classList.add('dragging');
  });
  window.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  window.addEventListener('drop', async (e) => {
    e.preventDefault();
    document.body.classList.remove('dragging');
    const file = e.dataTransfer?.files?.[0];
    if (file) watch(await file.text(), file.name);
  });
  async function takeRecording() {
    const kept = sessionStorage.getItem('vantu6-watch');
    const name = sessionStorage.getItem('vantu6-watch-name') ?? '';
    sessionStorage.removeItem('vantu6-watch');
    sessionStorage.removeItem('vantu6-watch-name');
    if (kept !== null) {
      inputName = safeName(name);
      return kept;
    }
    const m = /#rec=([A-Za-z0-9_-]+)/.exec(location.hash);
    if (!m) return null;
    inputName = 'link.keys';
    try {
      return await unpackRecording(m[1]);
    } catch (e) {
      say(`The link's recording cannot be read (${e.message}): is the link whole?`, true);
      return undefined;
    }
  }
  // After the game: the recording as a file, and as a link that carries it.
  function offerRecording() {
    let text;
    try {
      text = Module.FS.readFile(kRecordingPath, { encoding: 'utf8' });
    } catch (e) {
      return;
    }
    vantu6.recording = text;
    const save = document.createElement('button');
    save.type = 'button';
    save.id = 'save-recording';
    save.textContent = 'Save recording';
    save.addEventListener('click', () => offerDownload('keys', new Blob([text], { type: 'text/plain' })));
    const copy = document.createElement('button');
    copy.type = 'button';
    copy.id = 'copy-link';
    copy.textContent = 'Copy link';
    copy.addEventListener('click', async () => {
      const url = new URL(location.href);
      url.search = '';
      url.hash = `rec=${await packRecording(text)}`;
      vantu6.link = url.href;
      try {
        await navigator.clipboard.writeText(url.href);
        say('The link to this game is copied.');
      } catch (e) {
        say(`The link to this game: ${url.href}`);
      }
    });
    document.getElementById('play-again').after(save, copy);
  }

  // ---- the run ----
  let lastMessage = '';  // the program's last line on stderr
  const args = [];
  if (params.has('trace')) args.push('--trace', '/trace.jsonl', '--trace-tones', '--trace-text');

  async function loadInput() {
    const recording = await takeRecording();
    if (recording === undefined) return false;
    if (recording !== null) {
      // A recording names its seed, machine and start: it replays with no other option.
      inputText = recording;
      vantu6.watching = true;
      return true;
    }
    if (params.has('seed')) args.push('--seed', params.get('seed'));
    if (params.has('skip-opening')) args.push('--skip-opening');
    if (!params.has('input')) {
      args.push('--record', kRecordingPath);
      return true;
    }
    const url = new URL(params.get('input'), location.href);
    if (url.origin !== location.origin) {
      say(`The key script must come from this site (${location.origin}), not ${url.origin}.`, true);
      return false;
    }
    // A fetch that fails at the network level (a blob gone, the server gone) rejects:
    // the page says so instead of waiting on its card for ever.
    try {
      const response = await fetch(url);
      if (!response.ok) {
        say(`Cannot load the key script ${url.pathname}: ${response.status} ${response.statusText}`, true);
        return false;
      }
      inputText = await response.text();
    } catch (e) {
      vantu6.errors.push(String(e));
      say(`Cannot load the key script ${url.href}: ${e.message || e}`, true);
      return false;
    }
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
      Module.FS.writeFile(inputName, inputText);
      args.push('--input', inputName);
    } else {
      for (const [name, value] of Object.entries(chosenKeys)) args.push(`--${name}`, value);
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
    // A run that stopped says why on the page as the program said it on stderr (a bad
    // seed, a bad key script), as text: the message may quote the key script's bytes.
    const why = code !== 0 && lastMessage ? `: ${lastMessage.replace(/^vantu6: /, '')}` : '.';
    say(code === 0 ? 'The game has ended.' : `The game stopped (status ${code})${why}`, code !== 0);
    for (const group of controls) group.hidden = true;
    const again = document.createElement('button');
    again.id = 'play-again';
    again.type = 'button';
    again.textContent = 'Play again';
    again.addEventListener('click', () => {
      sessionStorage.setItem('vantu6-play-again', '1');
      // A new game of the player's own, not the link's recording again.
      history.replaceState(null, '', location.href.replace(/#.*$/, ''));
      location.reload();
    });
    status.after(again);
    again.focus();
    offerRecording();
  }

  window.Module = {
    page,
    noInitialRun: true,
    print: (text) => console.log(text),
    printErr: (text) => {
      if (text.startsWith('vantu6: ')) lastMessage = text.slice(0, 400);
      console.warn(text);
    },
    onExit: ended,  // a run that ended before its first wait (a bad key script)
    onAbort: (what) => {
      vantu6.errors.push(String(what));
      say(`The game failed: ${what}`, true);
    },
    onRuntimeInitialized: async () => {
      settingsReady();
      if (!(await loadInput())) {
        cannotStart = true;
        drawStartCard();
        return;
      }
      ready = true;
      if (!vantu6.started) drawStartCard();
      const again = sessionStorage.getItem('vantu6-play-again') === '1';
      sessionStorage.removeItem('vantu6-play-again');
      if (startWanted || again || params.has('autostart')) start(again);
    },
  };

  // The site kept for playing offline (sw.js); a page opened from a file has none.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    // A newer site found now is kept whole and plays from the next load.
    navigator.serviceWorker.register('sw.js').then((r) => r.update()).catch((e) => console.warn(`vantu6: not kept for offline play: ${e}`));
  }

  // On a touch screen the play area fills the window under the header, whose height
  // depends on how its buttons wrap.
  const header = document.querySelector('header');
  const headerHeight = () => document.documentElement.style.setProperty('--header', `${header.offsetHeight + 4}px`);
  if (touch) {
    new ResizeObserver(headerHeight).observe(header);
    new ResizeObserver(() => layout()).observe(stage);
    headerHeight();
  }
  window.addEventListener('resize', layout);
  // A new device pixel ratio (the page dragged to another screen, the browser zoomed)
  // may leave the page's size as it was.
  (function watchRatio() {
    matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`).addEventListener('change', () => {
      layout();
      watchRatio();
    }, { once: true });
  })();
  document.addEventListener('fullscreenchange', layout);
  layout();
  const script = document.createElement('script');
  script.src = 'vantu6.js';
  document.body.appendChild(script);
})();
