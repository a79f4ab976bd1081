// The web build in headless Chromium, played by touch as on a phone: PLAY, level 1's hint stroke,
// the win kept across closing the page right after it, a second visit offline, and the time to
// the first frame and the frame times over 5 s of play, at normal speed and at 4x CPU throttle.
// Fails on any page error, an error line from the game, or a lost win; prints the timings.
// Usage: node browser_test.mjs --page build-web/page --plan build/tools/web_touch_plan
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const pageDir = path.resolve(arg('--page', path.join(root, 'build-web/page')));
const planTool = path.resolve(arg('--plan', path.join(root, 'build/tools/web_touch_plan')));
const chromium = arg('--chromium', '/usr/bin/chromium');
const VIEW = { width: 360, height: 640, deviceScaleFactor: 2 };
const DATA_DB = '/data/inkshield/prefs.db';

const problems = [];
const fail = (what) => { problems.push(what); console.error('browser test: ' + what); };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function withTimeout(promise, ms, what) {
  let timer;
  const limit = new Promise((_, reject) => { timer = setTimeout(() => reject(new Error(what + ' timed out')), ms); });
  try { return await Promise.race([promise, limit]); } finally { clearTimeout(timer); }
}

// The page server on a free port of 127.0.0.1.
function startServer() {
  const server = spawn('python3', [path.join(root, 'tools/web/serve.py'), '--dir', pageDir, '--port', '0', '--quiet'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (d) => {
      out += d;
      const m = /at (http:\/\/\S+)/.exec(out);
      if (m) resolve({ server, url: m[1] });
    });
    server.on('exit', (code) => reject(new Error('the page server stopped (' + code + ')')));
  });
}

function watch(page, label) {
  page.on('pageerror', (e) => fail(`${label}: page error: ${e.message}`));
  page.on('console', (m) => {
    const text = m.text();
    if (/^\[[\w-]+\] error:/.test(text)) fail(`${label}: the game logged: ${text}`);
    else if (process.env.INK_WEB_TEST_VERBOSE) console.log(`${label}: ${text}`);
  });
}

async function openPage(browser, url, label, throttle = 1) {
  const page = await browser.newPage();
  watch(page, label);
  await page.setViewport({ ...VIEW, isMobile: true, hasTouch: true });
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  if (throttle > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  await withTimeout(page.waitForFunction(() => window.inkStats && window.inkStats.firstFrameMs !== null,
    { polling: 100, timeout: 0 }), 120000, label + ': the first frame');
  const firstFrameMs = await page.evaluate(() => window.inkStats.firstFrameMs);
  return { page, cdp, firstFrameMs };
}

// Canvas pixels (the plan's) to page coordinates.
async function toPage(page, [x, y]) {
  const r = await page.evaluate(() => { const b = document.getElementById('canvas').getBoundingClientRect();
    return { left: b.left, top: b.top, scale: b.width / document.getElementById('canvas').width }; });
  return { x: r.left + x * r.scale, y: r.top + y * r.scale };
}

async function touch(cdp, type, at) {
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x: at.x, y: at.y, id: 0 }] });
}

async function tap(page, cdp, point) {
  const at = await toPage(page, point);
  await touch(cdp, 'touchStart', at);
  await sleep(80);
  await touch(cdp, 'touchEnd', at);
}

// The progress store as the page holds it: read with the host's SQLite from a copy.
async function storedInt(page, key) {
  const files = await page.evaluate((db) => {
    const out = {};
    for (const suffix of ['', '-wal', '-journal']) {
      try { out[suffix] = Array.from(Module.FS.readFile(db + suffix)); } catch (e) { /* not there */ }
    }
    return out;
  }, DATA_DB);
  if (!files['']) return null;
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'inkshield-db-'));
  try {
    for (const [suffix, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, 'prefs.db' + suffix), Buffer.from(bytes));
    const value = execFileSync('python3', ['-c',
      'import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); r=c.execute("select value from prefs where key=?",(sys.argv[2],)).fetchone(); print(r[0] if r else "")',
      path.join(dir, 'prefs.db'), key]).toString().trim();
    return value === '' ? null : Number(value);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

async function frameTimes(page, seconds) {
  await page.evaluate(() => { window.inkStats.frameMs.length = 0; window.inkStats.intervalMs.length = 0; });
  await sleep(seconds * 1000);
  const s = await page.evaluate(() => ({ frame: window.inkStats.frameMs.slice(), interval: window.inkStats.intervalMs.slice() }));
  const pct = (a, p) => { const b = a.slice().sort((x, y) => x - y); return b.length ? b[Math.min(b.length - 1, Math.floor(p * b.length))] : NaN; };
  const mean = (a) => a.reduce((x, y) => x + y, 0) / Math.max(1, a.length);
  return { frames: s.frame.length, cpuMean: mean(s.frame), cpuP95: pct(s.frame, 0.95), cpuMax: Math.max(...s.frame),
    intervalMean: mean(s.interval), intervalP95: pct(s.interval, 0.95) };
}

const fmt = (t) => `${t.frames} frames; frame work mean ${t.cpuMean.toFixed(2)} ms, p95 ${t.cpuP95.toFixed(2)} ms, ` +
  `max ${t.cpuMax.toFixed(2)} ms; frame interval mean ${t.intervalMean.toFixed(1)} ms, p95 ${t.intervalP95.toFixed(1)} ms`;

async function main() {
  for (const f of ['index.html', 'inkshield.wasm', 'inkshield.data'])
    if (!fs.existsSync(path.join(pageDir, f))) throw new Error(`no ${f} in ${pageDir} (make web)`);
  const plan = JSON.parse(execFileSync(planTool, [String(VIEW.width * VIEW.deviceScaleFactor),
    String(VIEW.height * VIEW.deviceScaleFactor)], { stdio: ['ignore', 'pipe', 'pipe'] }).toString());
  const { server, url } = await startServer();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'inkshield-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
    // WebGL on the CPU: no GPU here.
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args, userDataDir: profile });
  const report = [];
  try {
    // First visit: a new player wins level 1 by touch.
    const first = await openPage(browser, url, 'first visit');
    report.push(`time to first frame: ${first.firstFrameMs.toFixed(0)} ms`);
    await sleep(500);
    await tap(first.page, first.cdp, plan.play);
    await sleep(1500);
    const points = [];
    for (const p of plan.stroke) points.push(await toPage(first.page, p));
    await touch(first.cdp, 'touchStart', points[0]);
    for (const p of points.slice(1)) { await sleep(20); await touch(first.cdp, 'touchMove', p); }
    await sleep(20);
    await touch(first.cdp, 'touchEnd', points[points.length - 1]);
    // The verdict comes five seconds after the release; the win unlocks the next level, stored at
    // the latest when the victory panel's NEXT is tapped.
    let maxLevel = null;
    const released = Date.now();
    let tappedNext = 0;
    while (Date.now() - released < 30000 && !(maxLevel >= 2)) {
      await sleep(100);
      maxLevel = await storedInt(first.page, 'MaxLevel');
      if (!(maxLevel >= 2) && Date.now() - released > 7500 && Date.now() - tappedNext > 3000) {
        await tap(first.page, first.cdp, plan.next);
        tappedNext = Date.now();
      }
    }
    if (!(maxLevel >= 2)) {
      await first.page.screenshot({ path: path.join(os.tmpdir(), 'inkshield-web-lost.png') });
      throw new Error(`level 1 was not won by touch (MaxLevel ${maxLevel}); screenshot in ${os.tmpdir()}/inkshield-web-lost.png`);
    }
    await first.page.evaluate(() => navigator.serviceWorker && navigator.serviceWorker.ready);
    // Closed right after the win, with no time for a timed save.
    await first.page.close();

    // Second visit: the win is there, then 5 s of a level for the frame times.
    const second = await openPage(browser, url, 'second visit');
    await sleep(300);
    const kept = await storedInt(second.page, 'MaxLevel');
    if (!(kept >= 2)) fail(`the win was lost on reopening (MaxLevel ${kept})`);
    else report.push(`win kept across closing the page: level ${kept} unlocked`);
    await tap(second.page, second.cdp, plan.play);
    await sleep(1000);
    report.push(`second visit, time to first frame: ${second.firstFrameMs.toFixed(0)} ms (cached)`);
    report.push('5 s of a level, normal speed: ' + fmt(await frameTimes(second.page, 5)));

    // Offline: the service worker serves the whole page.
    await second.page.setOfflineMode(true);
    await second.page.reload({ waitUntil: 'domcontentloaded' });
    await withTimeout(second.page.waitForFunction(() => window.inkStats && window.inkStats.firstFrameMs !== null,
      { polling: 100, timeout: 0 }), 60000, 'the offline visit\'s first frame');
    report.push('offline visit: the page started from the service worker cache');
    await second.page.close();

    // The same at 4x CPU throttle, as on a slower phone.
    const slow = await openPage(browser, url, '4x throttle', 4);
    report.push(`4x CPU throttle, time to first frame: ${slow.firstFrameMs.toFixed(0)} ms (cached)`);
    await tap(slow.page, slow.cdp, plan.play);
    await sleep(1000);
    report.push('5 s of a level, 4x CPU throttle: ' + fmt(await frameTimes(slow.page, 5)));
    await slow.page.close();
  } catch (e) {
    fail(e.message);
  } finally {
    await browser.close().catch(() => {});
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  for (const line of report) console.log('browser test: ' + line);
  const passed = problems.length === 0 ? 1 : 0;
  console.log(`${passed} passed, ${1 - passed} failed`);
  process.exit(passed ? 0 : 1);
}

main().catch((e) => { console.error(e); process.exit(1); });
