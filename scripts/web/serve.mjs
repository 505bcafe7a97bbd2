// Serves the browser build on 127.0.0.1 with the headers it needs: cross-origin isolation (the app's threads
// share memory, which browsers allow only to isolated pages) and the right types; compresses what the
// browser accepts compressed (gzip, made once per file and kept). Files are read only from the build folder.
//   node scripts/web/serve.mjs FOLDER [PORT]     (PORT 0 picks a free one; the address is printed)
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { gzipSync } from 'node:zlib';
import path from 'node:path';

const root = path.resolve(process.argv[2] || '.');
const port = Number(process.argv[3] || 8080);
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.json': 'application/json',
};
const compressed = new Map();  // path -> { mtimeMs, body }

async function answer(request, response) {
  const url = new URL(request.url, 'http://127.0.0.1');
  let rel = decodeURIComponent(url.pathname);
  if (rel.endsWith('/'))
    rel += 'index.html';
  const file = path.join(root, path.normalize(rel));
  if (file !== root && !file.startsWith(root + path.sep))
    return end(response, 403, 'outside the build folder');
  let info;
  try {
    info = await stat(file);
  } catch {
    return end(response, 404, 'not found');
  }
  if (!info.isFile())
    return end(response, 404, 'not found');
  const headers = {
    'Content-Type': types[path.extname(file)] || 'application/octet-stream',
    'Cross-Origin-Opener-Policy': 'same-origin',
    'Cross-Origin-Embedder-Policy': 'require-corp',
    'Cross-Origin-Resource-Policy': 'same-origin',
    // The service worker keeps the offline copy; the browser's own cache asks each time.
    'Cache-Control': 'no-cache',
    'Vary': 'Accept-Encoding',
  };
  let body;
  if (/\bgzip\b/.test(request.headers['accept-encoding'] || '') && path.extname(file) !== '.png') {
    let hit = compressed.get(file);
    if (!hit || hit.mtimeMs !== info.mtimeMs) {
      hit = { mtimeMs: info.mtimeMs, body: gzipSync(await readFile(file), { level: 9 }) };
      compressed.set(file, hit);
    }
    body = hit.body;
    headers['Content-Encoding'] = 'gzip';
  } else {
    body = await readFile(file);
  }
  headers['Content-Length'] = body.length;
  response.writeHead(200, headers);
  response.end(request.method === 'HEAD' ? undefined : body);
}

function end(response, code, text) {
  response.writeHead(code, { 'Content-Type': 'text/plain; charset=utf-8' });
  response.end(text + '\n');
}

const server = createServer((request, response) => {
  answer(request, response).catch((e) => end(response, 500, String(e)));
});
server.listen(port, '127.0.0.1', () => {
  console.log(`callsim web: serving ${root} at http://127.0.0.1:${server.address().port}/`);
});
