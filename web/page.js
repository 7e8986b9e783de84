// The page around the game: the options from the address, the loading bar, the portrait
// notice, no scrolling or zooming, and window.mikiri for tests and QA.
(function () {
  'use strict';

  // index.html?battle=11&difficulty=1&seed=3&floor=2&mute stands for the command line
  // "--battle 11 --difficulty 1 --seed 3 --floor 2 --mute". The game checks the values.
  var valued = ['battle', 'difficulty', 'floor', 'seed'];
  var args = [];
  var query = new URLSearchParams(window.location.search);
  query.forEach(function (value, name) {
    if (valued.indexOf(name) >= 0) {
      args.push('--' + name, value);
    } else if (name === 'mute') {
      if (value !== '0' && value !== 'false') args.push('--mute');
    } else {
      console.warn('mikiri: unknown page option "' + name + '" ignored');
    }
  });

  var loading = document.getElementById('loading');
  var bar = document.querySelector('#bar > div');
  var statusText = document.getElementById('status');
  var canvas = document.getElementById('canvas');

  function showError(text) {
    document.getElementById('error-text').textContent = text;
    document.getElementById('error').classList.remove('hidden');
    loading.classList.add('hidden');
  }

  var errors = [];
  window.mikiri = {
    // One automation line in, its answer line out (see the automation protocol).
    automation: function (line) {
      if (!window.mikiri.ready) return '{"ok":false,"error":"the game has not started yet"}';
      return Module.ccall('mikiri_automation', 'string', ['string'], [String(line)]);
    },
    ready: false,
    firstFrameMs: null, // milliseconds from navigation to the first frame on screen
    savesPending: 0,    // write-backs of the saves not yet in IndexedDB
    savesWritten: 0,    // write-backs done since the page loaded
    saveError: null,    // the last write-back that failed, until one succeeds
    errors: errors,     // what the game printed to standard error
    frameWorkMs: [],    // the game's work in each of the last 600 frames (ms)
  };

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: function (text) { console.log(text); },
    printErr: function (text) { errors.push(text); console.warn(text); },
    // Emscripten reports the download as "Downloading data... (done/total)".
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) {
        bar.style.width = Math.min(100, (100 * parseFloat(m[1])) / parseFloat(m[2])) + '%';
      } else if (text) {
        statusText.textContent = '準備中…';
      }
    },
    onRuntimeInitialized: function () { window.mikiri.ready = true; },
    onAbort: function (what) {
      showError(String(what) + (errors.length ? '\n' + errors.slice(-5).join('\n') : ''));
    },
    // The game could not start: why, from what it printed.
    mikiriFailed: function (code) {
      showError(errors.slice(-5).join('\n') || 'exit ' + code);
    },
    mikiriFrameWork: function (ms) {
      var list = window.mikiri.frameWorkMs;
      list.push(ms);
      if (list.length > 600) list.shift();
    },
    // Called by the game when its first frame is on the canvas.
    mikiriFirstFrame: function () {
      window.mikiri.firstFrameMs = performance.now();
      loading.classList.add('hidden');
      started = true;
      cover();
    },
  };

  // Upright, the notice covers the game, which stops and pauses until turned back.
  var started = false;
  var covered = false;
  var portrait = window.matchMedia('(orientation: portrait)');
  function cover() {
    if (!started || portrait.matches === covered) return;
    covered = portrait.matches;
    Module.ccall('mikiri_set_covered', null, ['number'], [covered ? 1 : 0]);
  }
  if (portrait.addEventListener) portrait.addEventListener('change', cover);
  else portrait.addListener(cover);

  window.addEventListener('error', function (e) {
    if (!window.mikiri.ready) showError(String(e.message));
  });

  // No scrolling, pinching, double-tap zoom or long-press menu anywhere on the page.
  var stop = function (e) { e.preventDefault(); };
  ['touchmove', 'gesturestart', 'gesturechange', 'dblclick', 'contextmenu'].forEach(function (t) {
    document.addEventListener(t, stop, { passive: false });
  });
  document.addEventListener('touchstart', function (e) {
    if (e.touches.length > 1) e.preventDefault();
  }, { passive: false });
  document.addEventListener('wheel', function (e) { if (e.ctrlKey) e.preventDefault(); },
    { passive: false });
  canvas.addEventListener('webglcontextlost', function (e) {
    e.preventDefault();
    showError('WebGL の表示が失われました。ページを再読み込みしてください。');
  });
})();
