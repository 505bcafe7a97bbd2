// The offline copy: every file of the app is cached when this worker installs, and served from the cache
// first, so the app starts without a network once it has been opened. A new build changes BUILD below
// (scripts/web.sh writes it), which installs a fresh cache and drops the old one.
const BUILD = '@BUILD@';
const CACHE = 'callsim-' + BUILD;
const FILES = ['./', 'index.html', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'callsim.js',
  'callsim.wasm', 'callsim.data', 'callsim.worker.js'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(FILES); })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) { return name.startsWith('callsim-') && name !== CACHE; })
      .map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET')
    return;
  event.respondWith(caches.match(event.request, { ignoreSearch: true }).then(function (hit) {
    return hit || fetch(event.request);
  }));
});
