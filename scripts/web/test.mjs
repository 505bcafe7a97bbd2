// The browser tests of the web build (scripts/web.sh --test): headless Chromium, driven by puppeteer-core, at
// a phone's 390 x 844 viewport with touch. It serves the build itself (scripts/web/serve.mjs) and checks:
// the page loads without console errors; touch taps walk home, intro, menu and reach the chat; a question is
// shown at once and its answer a second later (read through the page's test hook, the driver's "dump");
// a call rings (sound reaches the page's audio output) and, answered, her voice is heard (a long sound,
// streamed by a thread of its own); a saved value survives a reload and a browser restart;
// the app starts from the service worker's copy with the server gone. Screenshots of every screen go to
// OUT. It prints the start-up and frame figures that docs/web.md quotes.
//   CALLSIM_WEB_NODE=<folder with node_modules> node scripts/web/test.mjs SITE OUT
import { createRequire } from 'node:module';
import { spawn, execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, mkdirSync, rmSync, readFileSync } from 'node:fs';
import os from 'node:os';
import { gzipSync } from 'node:zlib';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromiumCpu } from './chromium-cpu.mjs';

const require = createRequire(path.join(process.env.CALLSIM_WEB_NODE || '.', 'package.json'));
const puppeteer = require('puppeteer-core');

const [site, out] = process.argv.slice(2);
if (!site || !out) {
  console.error('usage: node scripts/web/test.mjs SITE OUT');
  process.exit(2);
}
const here = path.dirname(fileURLToPath(import.meta.url));
const viewport = { width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
const failures = [];
// URLs the tests expect the browser to refuse: its console errors about them are not the app's.
const expectedFailures = [];
const figures = {};

function check(ok, what) {
  console.log((ok ? 'ok    ' : 'FAIL  ') + what);
  if (!ok)
    failures.push(what);
  return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Chromium from PATH or CALLSIM_CHROMIUM; users' browsers may live elsewhere than Debian's.
function chromiumPath() {
  if (process.env.CALLSIM_CHROMIUM)
    return process.env.CALLSIM_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error('no chromium on PATH (set CALLSIM_CHROMIUM)');
}

function startServer(port) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(here, 'serve.mjs'), site, String(port)],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    child.stdout.on('data', (chunk) => {
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(chunk.toString());
      if (m)
        resolve({ child, url: m[0], port: Number(m[1]) });
    });
    child.on('exit', (code) => reject(new Error('the server ended: ' + code)));
  });
}

async function launch(profile) {
  const args = ['--headless=new', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run', '--disable-quic', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--window-size=390,844'];
  // Chromium refuses to start as root with its sandbox on; a user's run keeps it.
  if (process.getuid?.() === 0)
    args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromiumPath(), userDataDir: profile, args, headless: true,
    defaultViewport: viewport, protocolTimeout: 120000 });
}

// A page that records console errors and what reaches the audio output (an analyser beside the
// destination of every node connected to it).
async function openPage(browser, errors) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.on('console', (m) => {
    if (m.type() === 'error' && !expectedFailures.some((u) => (m.location()?.url || '').startsWith(u) || m.text().includes(u)))
      errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.evaluateOnNewDocument(() => {
    window.callsimAudio = { peak: 0, contexts: 0, running: false };
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function (target, ...rest) {
      const result = connect.call(this, target, ...rest);
      if (target instanceof AudioDestinationNode && !this.__callsimWatched) {
        this.__callsimWatched = true;
        const analyser = this.context.createAnalyser();
        analyser.fftSize = 2048;
        connect.call(this, analyser);
        const data = new Float32Array(analyser.fftSize);
        window.callsimAudio.contexts++;
        setInterval(() => {
          window.callsimAudio.running = this.context.state === 'running';
          analyser.getFloatTimeDomainData(data);
          for (const v of data)
            window.callsimAudio.peak = Math.max(window.callsimAudio.peak, Math.abs(v));
        }, 20);
      }
      return result;
    };
  });
  return page;
}

const hook = (page, command) => page.evaluate((c) => window.callsim(c), command);

async function waitFor(what, test, timeout = 20000) {
  const until = Date.now() + timeout;
  for (;;) {
    const value = await test();
    if (value)
      return value;
    if (Date.now() > until)
      throw new Error('timed out waiting for ' + what);
    await sleep(100);
  }
}

// Waits until the control at PATH is on screen and answers hits, then taps it with a finger where the app
// says its centre is.
async function tap(page, control) {
  const reply = await waitFor(control, async () => {
    const dump = await hook(page, 'dump');
    const name = control.split('/').pop();
    const shown = dump.split('\n').some((l) => l.includes(` ${name} [active, visible, takes hits]`));
    if (!shown)
      return null;
    const where = await hook(page, 'where ' + control);
    return /at \(/.test(where) ? where : null;
  });
  const m = /at \(([-\d.]+), ([-\d.]+)\) of ([\d.]+) x ([\d.]+)/.exec(reply);
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.x, y: r.y, w: r.width, h: r.height };
  });
  const [x, y, w, h] = m.slice(1).map(Number);
  await page.touchscreen.tap(box.x + (x * box.w) / w, box.y + ((h - y) * box.h) / h);
}

async function shot(page, name) {
  mkdirSync(out, { recursive: true });
  await sleep(150);  // the frame after the last change is on screen
  await page.screenshot({ path: path.join(out, name + '.png') });
}

// Taps the control, then waits until the screen `to` is shown, closing what advertisement comes first as
// the viewer's cross would (with a picture of it when `adShot` names one).
async function go(page, control, to, adShot) {
  await tap(page, control);
  let shotTaken = false;
  await waitFor(to, async () => {
    if (/: showing/.test(await hook(page, 'ad status'))) {
      if (adShot && !shotTaken) {
        shotTaken = true;
        await shot(page, adShot);
      }
      await hook(page, 'ad close');
      return false;
    }
    return (await dumpOf(page)).includes(`${to} [active`);
  });
}

async function dumpOf(page) {
  return hook(page, 'dump');
}

// Another origin, as a download's server is: one small file open to every origin (CORS and CORP), and one
// without CORS, which a page may not read.
const downloadBody = 'callsim download check: a small text file \u2713\n';
function startFileServer() {
  return new Promise((resolve) => {
    const server = createServer((request, response) => {
      const open = { 'Access-Control-Allow-Origin': '*', 'Cross-Origin-Resource-Policy': 'cross-origin' };
      if (request.url === '/hello.txt')
        response.writeHead(200, { 'Content-Type': 'text/plain; charset=utf-8', ...open });
      else if (request.url === '/closed.txt')
        response.writeHead(200, { 'Content-Type': 'text/plain; charset=utf-8' });
      else
        response.writeHead(404, open);
      response.end(request.url === '/missing' ? '' : downloadBody);
    });
    server.listen(0, '127.0.0.1', () => resolve({ server, url: `http://127.0.0.1:${server.address().port}` }));
  });
}

// A port with nothing listening on it.
async function closedPort() {
  const probe = createServer();
  await new Promise((r) => probe.listen(0, '127.0.0.1', r));
  const port = probe.address().port;
  await new Promise((r) => probe.close(r));
  return port;
}

// Downloads through the app's download component, which the browser build backs with fetch: the file comes
// whole, and what the browser refuses (no CORS, nothing listening) is reported as a failure.
async function checkDownloads(page) {
  const files = await startFileServer();
  try {
    const cases = [
      { url: files.url + '/hello.txt', ok: true },
      { url: files.url + '/closed.txt', ok: false, why: 'a server of another origin without CORS' },
      { url: `http://127.0.0.1:${await closedPort()}/gone.txt`, ok: false, why: 'nothing listening' },
    ];
    expectedFailures.push(...cases.filter((c) => !c.ok).map((c) => c.url));
    const seen = new Set();
    const onRequest = (r) => seen.add(r.url());
    page.on('request', onRequest);
    const numbers = [];
    for (const c of cases)
      numbers.push(/download (\d+) started/.exec(await hook(page, 'download get ' + c.url))?.[1]);
    const lines = await waitFor('the downloads', async () => {
      const status = (await hook(page, 'download status')).split('\n').filter((l) => l.startsWith('> '));
      return status.some((l) => l.endsWith(': running')) ? null : status;
    }, 15000);
    page.off('request', onRequest);
    const bytes = Buffer.byteLength(downloadBody);
    cases.forEach((c, i) => {
      const line = lines.find((l) => l.startsWith(`> ${numbers[i]}: `)) || '(no status)';
      if (c.ok)
        check(line.startsWith(`> ${numbers[i]}: done, ${bytes} bytes: "callsim download check`) && seen.has(c.url),
          `download: a file of another origin comes whole through the browser's fetch (${line})`);
      else
        check(line.startsWith(`> ${numbers[i]}: failed: `), `download: ${c.why} is a failure (${line})`);
    });
  } finally {
    files.server.close();
  }
}

async function firstFrame(page) {
  await waitFor('the first frame', () => page.evaluate(() => window.callsimPage && callsimPage.firstFrameAt > 0),
    60000);
  return page.evaluate(() => callsimPage.firstFrameAt);
}

// Over `seconds`: the main thread's busy time per frame the app ran, the app's frames run and drawn per
// second, and the share of a core that all of Chromium's processes used meanwhile. Nothing of the test's own
// asks the page for frames, so an app at rest is measured at rest.
async function frameCost(page, browser, seconds) {
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const metric = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
  };
  const frames = () => page.evaluate(() => ({ run: Module._callsim_frames(0), drawn: Module._callsim_frames(1) }));
  const cpu0 = chromiumCpu(browser);
  const before = await metric();
  const f0 = await frames();
  await sleep(seconds * 1000);
  const after = await metric();
  const f1 = await frames();
  const cpu1 = chromiumCpu(browser);
  const run = Math.max(f1.run - f0.run, 1);
  return {
    msPerFrame: ((after.TaskDuration - before.TaskDuration) * 1000) / run,
    mainShare: (after.TaskDuration - before.TaskDuration) / seconds,
    fps: run / seconds,
    drawnFps: (f1.drawn - f0.drawn) / seconds,
    cpuShare: (cpu1 - cpu0) / seconds,
  };
}

// The desktop benchmarks' figures that web.sh ran on the same machine (none when they are not built).
function desktopFigures() {
  const read = (name) => {
    try {
      const file = path.join(process.env.CALLSIM_DESKTOP_FIGURES || '', name + '.json');
      return JSON.parse(readFileSync(file, 'utf8')).benchmarks[0];
    } catch {
      return null;
    }
  };
  const menu = read('bench_menu_frame_drawn');
  const idle = read('bench_idle_chat');
  return { menuMs: menu?.main_ms, idleShare: idle ? idle.process_percent / 100 : undefined };
}

// The targets' figures, the browser's beside the desktop build's.
function printBesideDesktop() {
  const desktop = desktopFigures();
  const size = siteDownloadBytes();
  check(size <= 15e6, `download: ${(size / 1e6).toFixed(2)} MB compressed, at most 15 MB`);
  const fmt = (v, unit, digits = 2) => (v === undefined ? '-' : v.toFixed(digits) + ' ' + unit);
  const rows = [
    ['start to first frame, warm cache', fmt(figures.firstFrameWarmMs / 1000, 's'), '-', '<= 1.5 s'],
    ['download, compressed (wasm + data + js)', fmt(size / 1e6, 'MB'), '-', '<= 15 MB'],
    ['menu with video: main thread per frame', fmt(figures.menuMsPerFrame, 'ms'), fmt(desktop.menuMs, 'ms'),
      '<= 8 ms and <= 2x desktop'],
    ['chat at rest: share of a core', fmt(figures.chatIdleCpuShare * 100, '%', 1),
      fmt(desktop.idleShare === undefined ? undefined : desktop.idleShare * 100, '%', 1), '<= 5 %'],
  ];
  console.log('\n' + ['', 'browser', 'desktop', 'target'].map((h, i) => h.padEnd(i ? 12 : 42)).join(''));
  for (const r of rows)
    console.log(r.map((c, i) => String(c).padEnd(i ? 12 : 42)).join(''));
}

// What a first visit downloads, compressed as the server sends it.
function siteDownloadBytes() {
  let total = 0;
  for (const name of ['callsim.wasm', 'callsim.data', 'callsim.js', 'callsim.worker.js'])
    total += gzipSync(readFileSync(path.join(site, name)), { level: 9 }).length;
  return total;
}

async function main() {
  const server = await startServer(0);
  const profile = mkdtempSync(path.join(os.tmpdir(), 'callsim-web-profile-'));
  let browser = await launch(profile);
  const errors = [];
  try {
    let page = await openPage(browser, errors);
    const response = await page.goto(server.url, { waitUntil: 'load' });
    check(response.ok(), 'the page loads');
    const cold = await firstFrame(page);
    check(await page.evaluate(() => window.crossOriginIsolated), 'the page is cross-origin isolated (threads)');
    figures.firstFrameColdMs = Math.round(cold);
    await hook(page, 'ad watch-seconds 1');

    // Loading, home, the intro pages and the menu, by finger; each gated change shows its advertisement.
    await shot(page, 'loading');
    await waitFor('home', async () => (await dumpOf(page)).includes('JOVHomeView [active'));
    await sleep(300);
    await shot(page, 'home');
    await go(page, 'startBtn', 'JVONextView', 'ad-interstitial');
    check(true, 'home: the start button takes a touch tap');
    await sleep(300);
    await shot(page, 'intro');
    await go(page, 'nextBtn', 'JVONextView');
    await sleep(300);
    await shot(page, 'intro-2');
    await go(page, 'nextBtn', 'JOVMenuView');
    await sleep(500);
    await shot(page, 'menu');
    const menu = await frameCost(page, browser, 5);
    figures.menuMsPerFrame = +menu.msPerFrame.toFixed(2);
    figures.menuFps = +menu.fps.toFixed(1);
    figures.menuDrawnFps = +menu.drawnFps.toFixed(1);
    figures.menuCpuShare = +menu.cpuShare.toFixed(3);

    // The chat: a question at once, its answer a second later.
    await go(page, 'chatBtn', 'JVOChatView', 'ad-rewarded');
    await sleep(300);
    await shot(page, 'chat-empty');
    await tap(page, 'Questions/0');
    const asked = Date.now();
    // The touch reaches the app in its next frame.
    const first = await waitFor('the question', async () => {
      const dump = await dumpOf(page);
      return /ItemPrefab2 \[active/.test(dump) ? dump : null;
    }, 1000);
    check(!/ItemPrefab1 \[active/.test(first),
      `chat: the question shows at once (${((Date.now() - asked) / 1000).toFixed(2)} s), the answer not yet`);
    await waitFor('the answer', async () => /ItemPrefab1 \[active/.test(await dumpOf(page)), 5000);
    const answeredAfter = (Date.now() - asked) / 1000;
    check(answeredAfter >= 0.8 && answeredAfter < 2.5, `chat: the answer follows ${answeredAfter.toFixed(2)} s later`);
    await tap(page, 'Questions/1');
    await sleep(1300);
    await shot(page, 'chat');
    await sleep(1500);
    const idle = await frameCost(page, browser, 5);
    figures.chatIdleMainMsPerFrame = +idle.msPerFrame.toFixed(3);
    figures.chatIdleMainShare = +idle.mainShare.toFixed(3);
    figures.chatIdleFps = +idle.fps.toFixed(1);
    figures.chatIdleDrawnFps = +idle.drawnFps.toFixed(1);
    figures.chatIdleCpuShare = +idle.cpuShare.toFixed(3);

    // Nothing plays at rest, so the page's audio output is suspended (BrowserLoop).
    const restingAudio = await page.evaluate(() => Module.SDL2?.audioContext?.state ?? 'none');
    figures.chatIdleAudio = restingAudio;
    check(restingAudio === 'suspended', `chat at rest: the audio output is suspended (${restingAudio})`);
    check(idle.cpuShare <= 0.05, `chat at rest: ${(idle.cpuShare * 100).toFixed(1)} % of a core for all of Chromium ` +
      `(main thread ${(idle.mainShare * 100).toFixed(1)} %, ${idle.fps.toFixed(1)} frames run and ` +
      `${idle.drawnFps.toFixed(1)} drawn a second), at most 5 %`);

    await checkDownloads(page);

    // The audio call rings: sound reaches the output once a finger has touched the page.
    await go(page, 'TopBar/callAudioBtn', 'JOVCallAudioView');
    await page.evaluate(() => { window.callsimAudio.peak = 0; });
    await sleep(1200);
    const audio = await page.evaluate(() => window.callsimAudio);
    check(audio.running && audio.peak > 0.05,
      `audio call: the ring is heard (audio ${audio.running ? 'running' : 'not running'}, peak ${audio.peak.toFixed(3)})`);
    await shot(page, 'call-audio-incoming');
    await tap(page, 'startCallBtn');
    // Once the ring has stopped.
    await sleep(400);
    await page.evaluate(() => { window.callsimAudio.peak = 0; });
    await sleep(2100);
    // Her voice is a long sound, streamed to the mixer by the feeder's thread.
    const voice = await page.evaluate(() => window.callsimAudio.peak);
    check(voice > 0.05, `audio call: her voice is heard once answered (peak ${voice.toFixed(3)})`);
    await shot(page, 'call-audio');
    await go(page, 'stopCallBtn', 'JOVMenuView');

    // The video call with the caller's picture.
    await go(page, 'callVideoBtn', 'JVOCallVideoView');
    await sleep(500);
    await shot(page, 'call-video-incoming');
    await tap(page, 'startCallBtn');
    // Once the ring has stopped.
    await sleep(400);
    await page.evaluate(() => { window.callsimAudio.peak = 0; });
    await sleep(2100);
    const track = await page.evaluate(() => window.callsimAudio.peak);
    check(track > 0.05, `video call: her voice, the clip's sound track, is heard (peak ${track.toFixed(3)})`);
    await shot(page, 'call-video');
    await go(page, 'stopCallBtn', 'JOVMenuView');

    // The caller's settings: the tapped field focuses the page's hidden input (a phone's keyboard), what is
    // typed into it reaches the field, and a tap elsewhere blurs it; the name is kept in the store.
    await go(page, 'settingsBtn', 'JOVCallerSettingsView');
    await tap(page, 'JOVCallerSettingsView/Name');
    const focusedInput = () => page.evaluate(() => document.activeElement && document.activeElement.id);
    check(await focusedInput() === 'callsim-text-input',
      `settings: the tapped field focuses the hidden input (${await focusedInput()})`);
    await page.keyboard.type('Anna Leex');
    await page.keyboard.press('Backspace');
    const typed = await waitFor('the name in the field', async () => {
      const value = await hook(page, 'dump');
      return /"Anna Lee"/.test(value) ? value : null;
    }, 5000).catch(() => 'no "Anna Lee" in the dump');
    check(/"Anna Lee"/.test(typed), `settings: text typed into the hidden input is the field's (${(/.*"Anna Lee".*/.exec(typed) || [typed])[0].trim()})`);
    await page.touchscreen.tap(viewport.width / 2, 20);
    await waitFor('the hidden input blurred', async () => (await focusedInput()) !== 'callsim-text-input' || null, 3000)
      .catch(() => null);
    check(await focusedInput() !== 'callsim-text-input', 'settings: a tap elsewhere blurs the hidden input');
    const name = await waitFor('the typed name', async () => {
      const value = await hook(page, 'prefs get CallerName');
      return /"Anna Lee"/.test(value) ? value : null;
    }, 5000).catch(() => hook(page, 'prefs get CallerName'));
    check(/"Anna Lee"/.test(name), `settings: a name typed into the tapped field is kept (${name.trim().split('\n').pop()})`);
    await sleep(300);
    await shot(page, 'settings');
    await go(page, 'JOVCallerSettingsView/backBtn', 'JOVMenuView');

    // A saved value survives a reload and a browser restart, once its save has completed.
    const stamp = String(Date.now());
    const saved = await hook(page, `prefs set web_test_value ${stamp}`);
    check(!/error/.test(saved), 'preferences: a value is set through the app\'s store');
    await waitFor('the save to IndexedDB', () => page.evaluate(() => Module.callsimStorage.isSaved()), 5000);
    await page.reload({ waitUntil: 'load' });
    const warm = await firstFrame(page);
    figures.firstFrameWarmMs = Math.round(warm);
    check((await hook(page, 'prefs get web_test_value')).includes(stamp), 'preferences: the value survives a reload');
    await browser.close();
    browser = await launch(profile);
    page = await openPage(browser, errors);
    await page.goto(server.url, { waitUntil: 'load' });
    await firstFrame(page);
    check((await hook(page, 'prefs get web_test_value')).includes(stamp),
      'preferences: the value survives a browser restart');

    // Offline: the service worker's copy starts the app with the server gone.
    server.child.kill();
    await sleep(300);
    await page.reload({ waitUntil: 'load' });
    await firstFrame(page);
    check(true, 'offline: the app starts from the service worker\'s cache with the server gone');

    check(errors.length === 0, 'no console errors' + (errors.length ? ': ' + errors.slice(0, 5).join(' | ') : ''));
  } finally {
    await browser.close().catch(() => {});
    server.child.kill();
    rmSync(profile, { recursive: true, force: true });
  }
  console.log('figures ' + JSON.stringify(figures));
  printBesideDesktop();
  if (failures.length) {
    console.error(`web tests: ${failures.length} failed`);
    process.exit(1);
  }
  console.log('web tests: all passed');
}

main().catch((e) => {
  console.error('web tests: ' + (e.stack || e));
  process.exit(1);
});
