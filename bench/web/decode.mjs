// The app's 720 x 1280 clip decoded in headless Chromium by the two decoders a browser build could use:
// FFmpeg built for the browser (bench/web/FfmpegDecode.cpp, on one thread, as the app's decoder runs on one
// of its threads) and the browser's own WebCodecs VideoDecoder (fed by a small MP4 reader in decode.html).
// For each: pictures a second, and the time per picture on the page's main thread and in all of Chromium's
// processes, decoding only and with each picture copied out as RGBA (what the renderer uploads).
//   node bench/web/decode.mjs LIBS NODE_MODULES_DIR CLIP      (scripts/web.sh --decode-bench runs it)
import { createRequire } from 'node:module';
import { spawn, execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromiumCpu } from '../../scripts/web/chromium-cpu.mjs';

const [libs, nodeDir, clip] = process.argv.slice(2);
if (!libs || !nodeDir || !clip) {
  console.error('usage: node bench/web/decode.mjs LIBS NODE_MODULES_DIR CLIP');
  process.exit(2);
}
const require = createRequire(path.join(nodeDir, 'package.json'));
const puppeteer = require('puppeteer-core');
const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '../..');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function build(site) {
  copyFileSync(clip, path.join(site, 'clip.mp4'));
  copyFileSync(path.join(here, 'decode.html'), path.join(site, 'index.html'));
  const lib = (name) => path.join(libs, 'lib', name);
  execFileSync('em++', ['-std=c++20', '-O3', '-pthread', `-I${repo}`, `-I${path.join(libs, 'include')}`,
    path.join(here, 'FfmpegDecode.cpp'), path.join(repo, 'engine/backend/ffmpeg/PictureConverter.cpp'),
    ...['libavformat.a', 'libavcodec.a', 'libswscale.a', 'libswresample.a', 'libavutil.a', 'libyuv.a', 'libz.a'].map(lib),
    '-sALLOW_MEMORY_GROWTH=1', '-sINITIAL_MEMORY=128MB', '--preload-file', `${path.join(site, 'clip.mp4')}@/clip.mp4`,
    '-Wno-pthreads-mem-growth', '-o', path.join(site, 'ffmpeg-decode.js')],
  { stdio: 'inherit', env: { ...process.env, NODE_PATH: process.env.NODE_PATH || '/usr/share/nodejs' } });
}

function serve(site) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(repo, 'scripts/web/serve.mjs'), site, '0'],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    child.stdout.on('data', (chunk) => {
      const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(chunk.toString());
      if (m)
        resolve({ child, url: m[0] });
    });
    child.on('exit', (code) => reject(new Error('the server ended: ' + code)));
  });
}

async function measure(browser, url, decoder) {
  const page = await browser.newPage();
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  await page.goto(url + '?decoder=' + decoder, { waitUntil: 'load' });
  const t0 = await task();
  const cpu0 = chromiumCpu(browser);
  let results = null;
  for (let waited = 0; !results && waited < 300000; waited += 100) {
    await sleep(100);
    results = await page.evaluate(() => window.decodeResults);
  }
  const mainMs = ((await task()) - t0) * 1000;
  const cpuMs = (chromiumCpu(browser) - cpu0) * 1000;
  await page.close();
  return { ...(results || { supported: false, why: 'timed out' }), mainMs, cpuMs };
}

async function main() {
  const site = mkdtempSync(path.join(os.tmpdir(), 'callsim-decode-'));
  let server;
  let browser;
  try {
    build(site);
    server = await serve(site);
    const args = ['--headless=new', '--no-first-run', '--disable-background-networking', '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader'];
    if (process.getuid?.() === 0)
      args.push('--no-sandbox');
    const executablePath = process.env.CALLSIM_CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium']).toString().trim();
    browser = await puppeteer.launch({ executablePath, args, headless: true });
    console.log(`${path.basename(clip)} in ${(await browser.version())}`);
    for (const decoder of ['ffmpeg', 'webcodecs']) {
      const r = await measure(browser, server.url, decoder);
      if (!r.supported) {
        console.log(`${decoder}: not available (${r.why || r.runs?.[0]?.codec || 'unsupported'})`);
        continue;
      }
      // Both passes ran in one page: the main-thread and CPU figures are for the two together.
      const frames = r.runs.reduce((n, run) => n + run.frames, 0);
      for (const run of r.runs) {
        const copying = run.convert ?? run.copy;
        console.log(`${decoder.padEnd(10)} ${copying ? 'with RGBA' : 'decode   '}: ${run.frames} pictures, ` +
          `${((run.frames * 1000) / run.ms).toFixed(1)} a second` +
          (run.convertMs !== undefined ? `, conversion ${(run.convertMs / run.frames).toFixed(2)} ms each` : '') +
          (run.callbackMs !== undefined ? `, output callbacks ${(run.callbackMs / run.frames).toFixed(2)} ms each` : '') +
          (run.copyFormat ? `, copied as ${run.copyFormat}` : ''));
      }
      console.log(`${decoder.padEnd(10)} both passes: main thread ${(r.mainMs / frames).toFixed(2)} ms a picture, ` +
        `all of Chromium ${(r.cpuMs / frames).toFixed(2)} ms of CPU a picture`);
    }
  } finally {
    await browser?.close().catch(() => {});
    server?.child.kill();
    rmSync(site, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error('decode bench: ' + (e.stack || e));
  process.exit(1);
});
