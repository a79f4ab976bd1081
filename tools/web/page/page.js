// The page around the game: canvas sizing, loading bar, touch, audio unlock, the data folder in
// IndexedDB, crash reports from the page's error handlers, frame statistics, offline support.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const fill = document.getElementById('fill');
  const status = document.getElementById('status');
  const DATA = '/data';  // the game's data folder lives under it (XDG_DATA_HOME)

  // Portrait from 9:19.5 to 9:16 fills the screen; anything wider or taller is letterboxed.
  function fit() {
    const w = window.innerWidth, h = window.innerHeight;
    let cw = Math.min(w, h * 9 / 16);
    let ch = Math.min(h, cw * 19.5 / 9);
    cw = Math.floor(cw); ch = Math.floor(ch);
    canvas.style.width = cw + 'px';
    canvas.style.height = ch + 'px';
    canvas.style.left = Math.floor((w - cw) / 2) + 'px';
    canvas.style.top = Math.floor((h - ch) / 2) + 'px';
  }
  fit();
  // Registered before the game's own handler, so that it reads the new size.
  window.addEventListener('resize', fit);

  // No scrolling, pull-to-refresh or pinch zoom while drawing.
  const stop = (e) => { if (e.cancelable) e.preventDefault(); };
  for (const type of ['touchmove', 'gesturestart', 'gesturechange', 'dblclick'])
    document.addEventListener(type, stop, { passive: false });

  const stats = { started: performance.now(), firstFrameMs: null, frameMs: [], intervalMs: [], errors: [] };
  window.inkStats = stats;
  let lastFrameAt = 0;

  // Write-backs of the data folder to IndexedDB: one at a time, and one more after a running one
  // when a write came in meanwhile, so that the last write always reaches the disk.
  let syncing = false, again = false;
  function persist() {
    if (!Module.FS || !Module.inkDataMounted) return;
    if (syncing) { again = true; return; }
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.warn('[web] warning: saving the data folder failed: ' + err);
      if (again) { again = false; persist(); }
      else if (Module.inkOnPersisted) Module.inkOnPersisted();
    });
  }

  function crashReport(kind, message, stack) {
    stats.errors.push(kind + ': ' + message);
    const path = Module.inkCrashReportPath;
    if (!path || !Module.FS) return;
    const text = 'inkshield crash report\nsignal: none (' + kind + ')\nmessage: ' + message +
      '\ntime: ' + Math.floor(Date.now() / 1000) + ' (seconds since the Unix epoch)\nbacktrace:\n' + (stack || '') + '\n';
    try { Module.FS.writeFile(path, text); persist(); } catch (e) { console.warn('[web] cannot write the crash report: ' + e); }
  }
  window.addEventListener('error', (e) => crashReport('page error', e.message, e.error && e.error.stack));
  window.addEventListener('unhandledrejection', (e) => crashReport('unhandled rejection', String(e.reason), e.reason && e.reason.stack));

  // Browsers start audio only after a gesture: the first touch resumes the game's audio context.
  function unlockAudio() {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state !== 'running') ctx.resume();
  }
  for (const type of ['touchstart', 'pointerdown', 'keydown'])
    document.addEventListener(type, unlockAudio, { capture: true, passive: true });

  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') persist(); });
  window.addEventListener('pagehide', persist);

  window.Module = {
    canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: (text) => {
      // "Downloading data... (loaded/total)" from the data package's loader.
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m) fill.style.width = Math.min(100, 100 * Number(m[1]) / Number(m[2])).toFixed(1) + '%';
      status.textContent = m ? 'Loading… ' + Math.round(Number(m[1]) / 1048576 * 10) / 10 + ' MB' : (text || '');
    },
    onAbort: (what) => crashReport('abort', String(what)),
    preRun: [function () {
      // The data folder is a copy of IndexedDB; the game starts only after it has been read back.
      const FS = Module.FS;
      FS.mkdir(DATA);
      FS.mount(Module.IDBFS, {}, DATA);
      Module.ENV.XDG_DATA_HOME = DATA;
      Module.addRunDependency('ink-data');
      FS.syncfs(true, (err) => {
        if (err) console.warn('[web] warning: the saved data could not be read: ' + err);
        Module.inkDataMounted = true;
        Module.removeRunDependency('ink-data');
      });
    }],
    inkPersist: persist,
    inkOnFrame: (ms, first) => {
      const now = performance.now();
      if (first) {
        stats.firstFrameMs = now;
        document.body.classList.add('done');
      } else {
        stats.intervalMs.push(now - lastFrameAt);
      }
      lastFrameAt = now;
      stats.frameMs.push(ms);
      if (stats.frameMs.length > 4000) { stats.frameMs.splice(0, 2000); stats.intervalMs.splice(0, 2000); }
    },
  };

  if ('serviceWorker' in navigator && window.isSecureContext)
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('[web] warning: no offline support: ' + e));
})();
